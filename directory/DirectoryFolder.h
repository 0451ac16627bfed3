// The rules that choose the directory's folder (the folder that holds
// phone.dbf and streets.bin) for a program started without one: the
// environment variable ZORGUL_DIRECTORY, else the first line of the
// configuration file (on POSIX systems $XDG_CONFIG_HOME/zorgul/directory, by
// default ~/.config/zorgul/directory; on Windows Зоргуль\directory in the
// user's application-data folder, %APPDATA%), else the folder that the
// installer was given (on Windows the MSI's DATADIR, which it writes to the
// registry; POSIX systems have none), else the current folder. The choice is
// a pure function of the values and the reader it is given, so that every
// rule can be tested without touching the environment; ChooseDirectoryFolder()
// applies it to the process's own, which one file per system gathers
// (DirectoryFolderPosix.cpp, DirectoryFolderWin32.cpp). Nothing here keeps
// state; the functions are thread-safe as far as the reader given is.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// Where the folder chosen came from.
enum class TDirectoryFolderSource {
  kEnvironment,      // ZORGUL_DIRECTORY, set and not empty
  kConfigFile,       // the configuration file's first line (or its fault)
  kInstalledFolder,  // the folder that the installer was given
  kCurrentFolder,    // none of them named a folder
};

// What was wrong with a configuration file that exists. Any of them stops the
// choice: a file that cannot be used is never taken for one that names no
// folder, or the user would be sent to the current folder without a word.
enum class TDirectoryConfigProblem {
  kNone,
  kUnreadable,   // the file exists but could not be opened or read
  kNotRegular,   // a pipe, a device or a socket in the file's place
  kLineTooLong,  // the first line is longer than kMaxDirectoryLineBytes
  kNulByte,      // the first line holds a NUL byte, which no path can hold
};

// The longest first line taken as a folder's path, in bytes (the longest
// path that Linux accepts).
inline constexpr std::size_t kMaxDirectoryLineBytes = 4096;

// The values the choice depends on; an empty text stands for an unset
// variable, as the shell has it.
struct TDirectoryFolderEnvironment {
  std::string zorgul_directory;  // $ZORGUL_DIRECTORY
  std::string xdg_config_home;   // $XDG_CONFIG_HOME; a relative value counts as unset
  std::string home;              // $HOME (on Windows the user's profile folder)
  std::string current_folder;    // the current folder's path, shown when it is chosen
  // The user's application-data folder, which holds the configuration file
  // when it is set (on Windows; XDG_CONFIG_HOME then plays no part).
  std::string app_data;
  // The folder that the installer was given, as it wrote it (on Windows the
  // registry's value DataFolder of HKLM\Software\Zorgul).
  std::string installed_folder;
};

// What a reader found at the configuration file's path.
struct TDirectoryConfigRead {
  enum Outcome {
    kRead,        // Bytes holds the file's first bytes
    kAbsent,      // there is no file of that name
    kFailed,      // the file is there but could not be read; Reason says why
    kNotRegular,  // a pipe, a device or a socket, which is not read
  };
  Outcome result = kAbsent;
  std::string bytes;   // at most the limit asked for, from the file's start
  std::string reason;  // the system's words for the failure, without a full stop
};

// Reads at most limit bytes from the start of the file at path.
using TDirectoryConfigReader =
    std::function<TDirectoryConfigRead(const std::string& path, std::size_t limit)>;

// The folder chosen and how.
struct TDirectoryFolderChoice {
  TDirectoryFolderSource source = TDirectoryFolderSource::kCurrentFolder;
  // The folder's path: ZORGUL_DIRECTORY as it is (a relative one is taken
  // from the current folder, never through CDPATH, and "-" is a folder of
  // that name); the file's line with "~" or "~/" at its start standing for
  // the home folder and a relative line taken from the home folder; the
  // installer's folder without a separator at its end (but a root's); or the
  // current folder. Empty when Problem is not kNone.
  std::string folder;
  // The configuration file's path, also when it was not read or not there;
  // empty when neither XDG_CONFIG_HOME nor HOME gives one.
  std::string config_path;
  TDirectoryConfigProblem problem = TDirectoryConfigProblem::kNone;
  // For kUnreadable, the reader's reason.
  std::string reason;
};

// The configuration file's path: <app_data>\Зоргуль\directory when the
// application-data folder is set; else $XDG_CONFIG_HOME/zorgul/directory when
// that is an absolute path, else $HOME/.config/zorgul/directory; empty when
// HOME is empty too. The names are joined with '\' to a folder written with
// backslashes alone (a Windows path), else with '/'.
std::string DirectoryConfigPath(const TDirectoryFolderEnvironment& environment);

// The folder from its first line, for bytes read from the start of a
// configuration file: a UTF-8 byte-order mark, the line's end (LF, CR LF)
// and trailing spaces, tabs and CRs are dropped. Sets problem, or gives the
// line (empty when the first line is blank: no folder is named). truncated
// says that the file may go on past bytes, so that a first line without its
// end in bytes is too long.
std::string DirectoryConfigLine(const std::string& bytes, bool truncated,
                                TDirectoryConfigProblem& problem);

// Chooses the folder by the rules above; read is called at most once, with
// the configuration file's path, and only when ZORGUL_DIRECTORY is empty. A
// configuration file that cannot be used stops the choice (Problem) before
// the installer's folder is looked at.
TDirectoryFolderChoice ChooseDirectoryFolder(const TDirectoryFolderEnvironment& environment,
                                             const TDirectoryConfigReader& read);

// The same over this process's environment, current folder and files.
TDirectoryFolderChoice ChooseDirectoryFolder();

// The process's environment values, its current folder ("." when the
// system cannot give it) and, on Windows, the application-data folder and
// the installer's folder.
TDirectoryFolderEnvironment ProcessDirectoryFolderEnvironment();

// Reads the configuration file through the stream's file system, which
// never waits on a FIFO; a missing file is kAbsent, a folder kFailed.
TDirectoryConfigRead ReadDirectoryConfigFile(const std::string& path, std::size_t limit);

// One English line about a choice's configuration problem, for a terminal
// ("the configuration file /h/.config/zorgul/directory cannot be read:
// Permission denied"); empty when there is none.
std::string DirectoryConfigProblemText(const TDirectoryFolderChoice& choice);
