// An empty Qt dialog, shown and run until it is closed: what any window of
// the toolkit costs to start, against which the benchmark holds the
// directory window's start.
#include <QApplication>
#include <QDialog>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Empty"));
  dialog.show();
  return application.exec();
}
