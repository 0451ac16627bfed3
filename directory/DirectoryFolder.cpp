#include "directory/DirectoryFolder.h"

#include <algorithm>
#include <cstdint>

#include "stream/FileSystem.h"
#include "stream/TStreamFile.h"

namespace {

// Room in the bytes read for a byte-order mark and for trailing spaces after
// the longest line, so that only a line really too long is refused.
constexpr std::size_t kConfigReadSlack = 3 + 256;

// Whether path is absolute: "/..." on every system, and on Windows also
// "\..." and a drive's "C:/..." or "C:\...", which a POSIX system never sees
// in its own paths.
bool IsAbsolutePath(const std::string& path) {
  if (path.empty()) return false;
  if (path[0] == '/' || path[0] == '\\') return true;
  const unsigned char drive = static_cast<unsigned char>(path[0]);
  return path.size() >= 3 && ((drive | 0x20) >= 'a' && (drive | 0x20) <= 'z') && path[1] == ':' &&
         (path[2] == '/' || path[2] == '\\');
}

// Whether path is written as Windows writes its paths: with backslashes and
// no slash.
bool WrittenWithBackslashes(const std::string& path) {
  return path.find('\\') != std::string::npos && path.find('/') == std::string::npos;
}

// base/rest; rest alone when base is empty (then it is taken from the
// current folder). The separators of rest become backslashes after a base
// written with them.
std::string Join(const std::string& base, const std::string& rest) {
  if (base.empty()) return rest;
  const char separator = WrittenWithBackslashes(base) ? '\\' : '/';
  std::string tail = rest;
  if (separator == '\\') std::replace(tail.begin(), tail.end(), '/', '\\');
  if (base.back() == '/' || base.back() == '\\') return base + tail;
  return base + separator + tail;
}

// path without the separators at its end, unless it is a root ("/", "C:\").
std::string WithoutTrailingSeparator(std::string path) {
  const auto is_separator = [](char c) { return c == '/' || c == '\\'; };
  while (path.size() > 1 && is_separator(path.back()) && !(path.size() == 3 && path[1] == ':')) {
    path.pop_back();
  }
  return path;
}

}  // namespace

std::string DirectoryConfigPath(const TDirectoryFolderEnvironment& environment) {
  if (!environment.app_data.empty()) return Join(environment.app_data, "Зоргуль/directory");
  if (IsAbsolutePath(environment.xdg_config_home))
    return Join(environment.xdg_config_home, "zorgul/directory");
  if (environment.home.empty()) return {};
  return Join(environment.home, ".config/zorgul/directory");
}

std::string DirectoryConfigLine(const std::string& bytes, bool truncated,
                                TDirectoryConfigProblem& problem) {
  problem = TDirectoryConfigProblem::kNone;
  std::size_t start = 0;
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) start = 3;
  const std::size_t end = bytes.find('\n', start);
  if (end == std::string::npos && truncated) {
    problem = TDirectoryConfigProblem::kLineTooLong;
    return {};
  }
  std::string line = bytes.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // A file written on Windows ends its lines with CR LF, and an editor may
  // leave blanks after the path that nobody sees; no folder name of a user's
  // ends in them.
  const std::size_t last = line.find_last_not_of(" \t\r");
  line.erase(last == std::string::npos ? 0 : last + 1);
  if (line.size() > kMaxDirectoryLineBytes) {
    problem = TDirectoryConfigProblem::kLineTooLong;
    return {};
  }
  if (line.find('\0') != std::string::npos) {
    problem = TDirectoryConfigProblem::kNulByte;
    return {};
  }
  return line;
}

TDirectoryFolderChoice ChooseDirectoryFolder(const TDirectoryFolderEnvironment& environment,
                                             const TDirectoryConfigReader& read) {
  TDirectoryFolderChoice choice;
  choice.config_path = DirectoryConfigPath(environment);
  if (!environment.zorgul_directory.empty()) {
    choice.source = TDirectoryFolderSource::kEnvironment;
    choice.folder = environment.zorgul_directory;
    return choice;
  }
  if (!choice.config_path.empty()) {
    const std::size_t limit = kMaxDirectoryLineBytes + kConfigReadSlack;
    const TDirectoryConfigRead file = read(choice.config_path, limit);
    if (file.result == TDirectoryConfigRead::kFailed) {
      choice.source = TDirectoryFolderSource::kConfigFile;
      choice.problem = TDirectoryConfigProblem::kUnreadable;
      choice.reason = file.reason;
      return choice;
    }
    if (file.result == TDirectoryConfigRead::kNotRegular) {
      choice.source = TDirectoryFolderSource::kConfigFile;
      choice.problem = TDirectoryConfigProblem::kNotRegular;
      return choice;
    }
    if (file.result == TDirectoryConfigRead::kRead) {
      TDirectoryConfigProblem problem;
      const std::string line = DirectoryConfigLine(file.bytes, file.bytes.size() >= limit, problem);
      if (problem != TDirectoryConfigProblem::kNone) {
        choice.source = TDirectoryFolderSource::kConfigFile;
        choice.problem = problem;
        return choice;
      }
      if (!line.empty()) {
        choice.source = TDirectoryFolderSource::kConfigFile;
        // The tilde is the file's own text: no shell expands it. "~user"
        // is no user's home here but a relative name like any other.
        if (line == "~") choice.folder = environment.home.empty() ? "." : environment.home;
        else if (line.compare(0, 2, "~/") == 0) choice.folder = Join(environment.home, line.substr(2));
        else if (IsAbsolutePath(line)) choice.folder = line;
        else choice.folder = Join(environment.home, line);
        return choice;
      }
    }
  }
  if (!environment.installed_folder.empty()) {
    choice.source = TDirectoryFolderSource::kInstalledFolder;
    choice.folder = WithoutTrailingSeparator(environment.installed_folder);
    return choice;
  }
  choice.source = TDirectoryFolderSource::kCurrentFolder;
  choice.folder = environment.current_folder.empty() ? "." : environment.current_folder;
  return choice;
}

TDirectoryFolderChoice ChooseDirectoryFolder() {
  return ChooseDirectoryFolder(ProcessDirectoryFolderEnvironment(), ReadDirectoryConfigFile);
}

TDirectoryConfigRead ReadDirectoryConfigFile(const std::string& path, std::size_t limit) {
  TDirectoryConfigRead result;
  TStreamFile file;
  const std::uint32_t error = file.OpenRead(TString(path.c_str()));
  if (error != 0) {
    if (CurrentFileSystem().KindOf(error) == TFileSystem::kNotFound) {
      result.result = TDirectoryConfigRead::kAbsent;
    } else {
      result.result = TDirectoryConfigRead::kFailed;
      result.reason = TStreamFile::ErrorText(error).Data();
    }
    return result;
  }
  // A pipe could keep the read waiting, and a device's bytes are no one's
  // configuration.
  std::uint32_t kind_error = 0;
  if (CurrentFileSystem().KindOfFile(file.Handle, kind_error) != TFileSystem::kRegularFile) {
    result.result = TDirectoryConfigRead::kNotRegular;
    return result;
  }
  const std::uint32_t count = limit > 0xFFFFu ? 0xFFFFu : static_cast<std::uint32_t>(limit);
  result.bytes.resize(count);
  const std::uint32_t arrived = file.ReadUpTo(result.bytes.data(), count);
  if (file.LastError() != 0) {
    result.result = TDirectoryConfigRead::kFailed;
    result.reason = file.ErrorText().Data();
    result.bytes.clear();
    return result;
  }
  result.bytes.resize(arrived);
  result.result = TDirectoryConfigRead::kRead;
  return result;
}

std::string DirectoryConfigProblemText(const TDirectoryFolderChoice& choice) {
  const std::string file = "the configuration file " + choice.config_path;
  switch (choice.problem) {
    case TDirectoryConfigProblem::kNone: return {};
    case TDirectoryConfigProblem::kUnreadable: return file + " cannot be read: " + choice.reason;
    case TDirectoryConfigProblem::kNotRegular: return file + " cannot be read: it is not a regular file";
    case TDirectoryConfigProblem::kLineTooLong:
      return file + " names no folder: its first line is longer than " +
             std::to_string(kMaxDirectoryLineBytes) + " bytes";
    case TDirectoryConfigProblem::kNulByte:
      return file + " names no folder: its first line holds a NUL byte";
  }
  return {};
}
