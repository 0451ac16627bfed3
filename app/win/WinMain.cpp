// The program's entry: the toolkit, the fatal error box, then the one
// application object.
#include <QApplication>

#include <cstdio>

#include "CWinApp.h"
#include "FatalError.h"
#include "MessageBoxes.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  SetFatalBox(&ShowFatalBox);
  CWinApp* app = AfxGetApp();
  if (!app) {
    std::fputs("No application object\n", stderr);
    return 1;
  }
  app->InitInstance();
  return 0;
}
