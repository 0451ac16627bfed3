// The program's entry: the toolkit, then the one application object.
#include <QApplication>

#include "CWinApp.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  return AfxRunApplication();
}
