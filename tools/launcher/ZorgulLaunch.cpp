// zorgul-launch: what the desktop's menu entry runs. zorgul opens phone.dbf
// and streets.bin in its current folder and reads no settings, so the folder
// is chosen here (DirectoryFolder.h: ZORGUL_DIRECTORY, else the first line of
// the configuration file, else the current folder), entered, and zorgul,
// which lies beside this program, replaces it there. When the folder cannot
// be used, or the configuration file cannot be read, the reason goes to
// standard error and, on a display, into a box that offers "Choose a
// folder…" (the folder chosen is written to the configuration file and the
// window starts in it) and "Quit". Its texts are in the user's language,
// from the tools' message catalogue (Translation.h), and Qt's own dialogs
// follow that language. Exit status 1 when nothing was started, otherwise
// zorgul's.
#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "directory/DirectoryFolder.h"
#include "tools/launcher/LaunchBox.h"
#include "tools/launcher/LaunchConfigFile.h"
#include "tools/launcher/LaunchFolder.h"
#include "tools/launcher/LaunchLanguage.h"
#include "tools/terminal/Translation.h"

namespace {

// zorgul beside this program (a link to the program is followed).
std::string ZorgulProgram(const char* argv0) {
  char self[4096];
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : argv0;
  const std::size_t slash = path.rfind('/');
  return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/zorgul";
}

bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x != nullptr && *x != '\0') || (wayland != nullptr && *wayland != '\0');
}

// The user's answer comes through a box only when the toolkit reaches the
// display; when it cannot (a display named but gone), the toolkit's fatal
// message ends the program with the launcher's status, not with an abort:
// the reason is on standard error already.
void EndOnFatal(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "zorgul-launch: %s\n", message.toLocal8Bit().constData());
  if (type == QtFatalMsg) std::_Exit(1);
}

void WriteError(const std::string& text) {
  std::fprintf(stderr, "zorgul-launch: %s\n", text.c_str());
  std::fflush(stderr);
}

// The locale from the environment, and the catalogue of its language. A
// locale that is not installed leaves the C library's default in place;
// the two categories that the launcher's texts need are still taken from
// the environment where they are installed.
void StartLanguage() {
  if (std::setlocale(LC_ALL, "") == nullptr) {
    // A category whose locale is missing too keeps the default: nothing is
    // left to do about it.
    (void)std::setlocale(LC_CTYPE, "");
    (void)std::setlocale(LC_MESSAGES, "");
  }
  StartTranslation();
}

// Enters folder and replaces this program with zorgul; returns only when
// that failed, with the reason, and says in entered whether the folder was
// entered.
std::string StartZorgul(const std::string& program, const std::string& folder, bool& entered) {
  entered = false;
  // chdir, not a shell's cd: no CDPATH, and "-" is a folder of that name.
  if (::chdir(folder.c_str()) != 0) {
    return Substituted(Translated("The directory's folder cannot be opened (%s)"),
                       {std::strerror(errno)});
  }
  entered = true;
  std::fflush(nullptr);
  char* const arguments[] = {const_cast<char*>("zorgul"), nullptr};
  ::execv(program.c_str(), arguments);
  return Substituted(Translated("Зоргуль cannot be started (%s)"), {std::strerror(errno)}) + ":\n" +
         program;
}

}  // namespace

int main(int argc, char** argv) {
  StartLanguage();
  const std::string program = ZorgulProgram(argv[0]);
  const TDirectoryFolderChoice choice = ChooseDirectoryFolder();
  std::string fault;
  if (choice.problem == TDirectoryConfigProblem::kNone) {
    if (const std::optional<std::string> lacks = FolderFault(choice.folder)) {
      fault = *lacks;
    } else {
      bool entered = false;
      fault = StartZorgul(program, choice.folder, entered);
      if (entered) {
        WriteError(fault);
        return 1;
      }
    }
  }
  const std::string text = LaunchFaultText(choice, fault);
  const std::string file =
      choice.config_path.empty() ? std::string("~/.config/zorgul/directory") : choice.config_path;
  WriteError(text + "\n\n" +
             Substituted(Translated("The directory's folder is set by the environment variable "
                                    "ZORGUL_DIRECTORY or by the first line of the file %s."),
                         {file}));
  if (!HasDisplay()) return 1;

  qInstallMessageHandler(EndOnFatal);
  QApplication application(argc, argv);
  qInstallMessageHandler(nullptr);
  // Qt's own texts (the folder dialog's) in the language of the launcher's.
  const std::string language = CatalogueLanguage();
  QTranslator translator;
  if (!language.empty() && translator.load(QStringLiteral("qtbase_") + QString::fromStdString(language),
                                           QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(&translator);
  }

  const char* home = std::getenv("HOME");
  const std::string folder = AskDirectoryFolder(text, home != nullptr ? home : "/", PickFolderWithDialog);
  if (folder.empty()) return 1;

  std::string line;
  std::optional<std::string> why = DirectoryConfigText(folder, line);
  if (choice.config_path.empty()) {
    why = Translated("the home folder (HOME) is not set");
  } else if (!why) {
    why = WriteDirectoryConfig(choice.config_path, line);
  }
  if (why) {
    const std::string note =
        Substituted(Translated("The directory's folder cannot be remembered in the file %s (%s); "
                               "Зоргуль opens in it this time only."),
                    {file, *why});
    WriteError(note);
    TellUser(note);
  }
  bool entered = false;
  const std::string failure = StartZorgul(program, folder, entered);
  WriteError(failure);
  TellUser(failure);
  return 1;
}
