/*
 * Judges folders and puts the launcher's faults into words in the user's language. FolderFault
 * looks at the disk and gives the bare fault; PickedFolderFaultText and LaunchFaultText add the
 * path and how the folder came to be used. DirectoryConfigText works on the text alone: it turns a
 * folder's name into the configuration line or says why the name cannot be one. In the functions
 * that give an optional, an empty one means that nothing is wrong.
 */
#include "tools/launcher/LaunchFolder.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "tools/terminal/Translation.h"

namespace {

namespace fs = std::filesystem;

// Going through char8_t makes the path read the bytes as UTF-8 on Windows too, where a plain char
// text would be read in the system's code page.
fs::path PathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

// The system's words for error, as std::system_category gives them.
std::string Reason(const std::error_code& error) { return error.message(); }

// Whether name is a file (a link followed) in folder.
bool HoldsFile(const fs::path& folder, const char* name) {
  // An error gives false, so a file that cannot be examined is reported as missing.
  std::error_code ignored;
  return fs::is_regular_file(folder / name, ignored);
}

}  // namespace

std::optional<std::string> FolderFault(const std::string& folder) {
  const fs::path path = PathOf(folder);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Tested before error, because status may set error for a missing path as well, and the user
  // would then read the more general message.
  if (status.type() == fs::file_type::not_found)
    return Translated("The directory's folder does not exist");
  if (error)
    return Substituted(Translated("The directory's folder cannot be opened (%s)"), {Reason(error)});
  if (status.type() != fs::file_type::directory)
    return Translated("The directory's folder cannot be opened: it is not a folder");
  const bool phone = HoldsFile(path, "phone.dbf");
  const bool streets = HoldsFile(path, "streets.bin");
  if (!phone && !streets)
    return Translated("The directory's folder holds neither phone.dbf nor streets.bin");
  // At most one file is missing here, since the lack of both has returned above; nullptr means
  // that both are there.
  const char* missing = !phone ? "phone.dbf" : !streets ? "streets.bin" : nullptr;
  if (missing != nullptr)
    return Substituted(Translated("The directory's folder has no file %s"), {missing});
  return std::nullopt;
}

std::optional<std::string> PickedFolderFaultText(const std::string& folder) {
  std::optional<std::string> fault = FolderFault(folder);
  if (fault) {
    // For /half without streets.bin the text reads "The directory's folder has no file
    // streets.bin:", then /half on its own line, then, after an empty line, the sentence about the
    // folder dialog.
    fault->append(":\n").append(folder).append("\n\n").append(
        Translated("This folder was chosen in the folder dialog."));
  }
  return fault;
}

// folder_fault and choice.folder are used only when choice.problem is kNone. The other problems
// concern the configuration file itself and return from the first switch, so the second one, which
// tells where the folder came from, is reached only with a folder to explain.
std::string LaunchFaultText(const TDirectoryFolderChoice& choice, const std::string& folder_fault) {
  // The fallback is only for showing, when choice holds no path of its own.
  const std::string file =
      choice.config_path.empty() ? std::string("~/.config/zorgul/directory") : choice.config_path;
  const std::string names_the_folder = Translated("Its first line names the directory's folder.");
  std::string text;
  switch (choice.problem) {
    case TDirectoryConfigProblem::kNone: text = folder_fault + ":\n" + choice.folder + "\n\n"; break;
    case TDirectoryConfigProblem::kUnreadable:
      return Substituted(Translated("The configuration file cannot be read (%s)"), {choice.reason}) +
             ":\n" + file + "\n\n" + names_the_folder;
    case TDirectoryConfigProblem::kNotRegular:
      return std::string(Translated("The configuration file cannot be read: it is not a regular file")) +
             ":\n" + file + "\n\n" + names_the_folder;
    case TDirectoryConfigProblem::kLineTooLong:
      return Substituted(
                 Translated("The configuration file's first line is longer than %s bytes: it is not "
                            "a folder's name"),
                 {std::to_string(kMaxDirectoryLineBytes)}) +
             ":\n" + file;
    case TDirectoryConfigProblem::kNulByte:
      return std::string(Translated("The configuration file's first line holds a NUL byte: it is not a "
                                    "folder's name")) +
             ":\n" + file;
  }
  switch (choice.source) {
    case TDirectoryFolderSource::kEnvironment:
      text += Translated("This folder was named by the environment variable ZORGUL_DIRECTORY.");
      break;
    case TDirectoryFolderSource::kConfigFile:
      text += Substituted(Translated("This folder was named by the configuration file %s."), {file});
      break;
    case TDirectoryFolderSource::kInstalledFolder:
      text += Translated("This folder was given to the installer.");
      break;
    case TDirectoryFolderSource::kCurrentFolder:
      text += Substituted(Translated("This is the current folder: neither the environment variable "
                                     "ZORGUL_DIRECTORY nor the configuration file %s named another."),
                          {file});
      break;
  }
  return text;
}

// Gives the line in line and no value on success, or the reason with line left empty. The absolute
// test must stay first: it refuses an empty folder, for which back() further down would be
// undefined.
std::optional<std::string> DirectoryConfigText(const std::string& folder, std::string& line) {
  line.clear();
  // "/…" or, as Windows writes them, "C:\…" and "\\server\share\…".
  const bool absolute =
      (!folder.empty() && folder[0] == '/') || folder.rfind("\\\\", 0) == 0 ||
      (folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/'));
  // "C:\a" passes, while "C:" is too short and "C:a" has no slash in third place, so both are
  // refused.
  if (!absolute) return Translated("the folder's path is not absolute");
  // The length 3 is needed to include the NUL in the set; without it the text would end after \r.
  // A line end inside the name would cut it short, as only the first line names the folder.
  if (folder.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) {
    return Translated("the folder's name holds a line end or a NUL byte");
  }
  if (folder.back() == ' ' || folder.back() == '\t') {
    return Translated("the folder's name ends with a space or a tab");
  }
  // The limit counts the name without its line end, so a name of exactly kMaxDirectoryLineBytes
  // bytes is accepted and line is then one byte longer.
  if (folder.size() > kMaxDirectoryLineBytes) {
    return Substituted(Translated("the folder's path is longer than %s bytes"),
                       {std::to_string(kMaxDirectoryLineBytes)});
  }
  line = folder + "\n";
  return std::nullopt;
}
