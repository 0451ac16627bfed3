// A program for the leak tests of the sanitizer build. "toolkit" starts the
// toolkit on the offscreen platform, shows a window with text and ends: the
// toolkit and the system's libraries beneath it, and no code of the
// program's own. "own" loses a block that the program's own string type
// allocated, as a leak of the program would.
#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/TString.h"

namespace {
TString* lost = nullptr;
}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "toolkit") == 0) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication application(argc, argv);
    QLabel label(QString::fromUtf8("Зоргуль"));
    label.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    application.exec();
    // Ended with the toolkit still up, as a test's child process ends.
    std::exit(0);
  }
  if (argc == 2 && std::strcmp(argv[1], "own") == 0) {
    lost = new TString("lost");
    std::printf("%s\n", lost->Data());
    lost = nullptr;
    return 0;
  }
  std::fprintf(stderr, "usage: %s toolkit|own\n", argv[0]);
  return 2;
}
