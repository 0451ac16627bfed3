// The entry point of the application object over the toolkit.
#include "CWinApp.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QString>
#include <QTranslator>

#include <cstdio>

#include "FatalError.h"
#include "MessageBox.h"
#include "WinResources.h"

namespace {

// The toolkit's own texts in the language of the application's resources,
// when the toolkit has a translation for it; otherwise they stay as they are.
void LoadToolkitTexts() {
  const ResourceTable* resources = AfxGetResources();
  if (!resources || !resources->language || !QCoreApplication::instance()) return;
  static QTranslator translator;
  if (translator.load(QLocale(QString::fromUtf8(resources->language)), QStringLiteral("qtbase"),
                      QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
}

}  // namespace

int AfxRunApplication() {
  SetFatalBox(&ShowFatalBox);
  LoadToolkitTexts();
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fputs("No application object\n", stderr);
    return 1;
  }
  app->InitInstance();
  return 0;
}
