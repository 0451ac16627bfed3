// The application object and the end of the process.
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

CWinApp* g_application = nullptr;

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

CWinApp::CWinApp(const char* /*appName*/) {
  // Exactly one object exists; should a second be made, the first stays the
  // application.
  if (!g_application) g_application = this;
}

CWinApp::~CWinApp() {
  if (g_application == this) g_application = nullptr;
}

bool CWinApp::InitInstance() { return false; }

bool CWinApp::Enable3dControls() { return true; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_application; }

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

void AfxEnableControlContainer() {}
