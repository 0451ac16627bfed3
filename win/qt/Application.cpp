// What the window layer over the toolkit does before any window: the
// toolkit's own texts in the language of the application's resources.
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include "win/WinResources.h"
#include "win/WindowLayer.h"

void PrepareWindowSystem() {
  // When the toolkit has no translation for the language, its texts stay as
  // they are.
  const ResourceTable* resources = AfxGetResources();
  if (!resources || !resources->language || !QCoreApplication::instance()) return;
  static QTranslator translator;
  if (translator.load(QLocale(QString::fromUtf8(resources->language)), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
}
