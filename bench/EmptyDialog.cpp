// The floor of the window's start: an empty dialog of the same toolkit, of
// the main window's size, shown at once; its close box ends it. With
// --label it holds one line of text, the floor of any window with text: the
// toolkit's font database and a font are then made, which an empty dialog
// never needs. For the window's start in run-bench.sh.
#include <QApplication>
#include <QDialog>
#include <QLabel>

#include <cstring>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QString::fromUtf8("Зоргуль"));
  dialog.resize(686, 424);
  if (argc > 1 && std::strcmp(argv[1], "--label") == 0) {
    auto* label = new QLabel(QString::fromUtf8("Телефон"), &dialog);
    label->move(12, 20);
  }
  dialog.show();
  return application.exec();
}
