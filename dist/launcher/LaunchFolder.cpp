/*
 * Words, in Russian, what keeps the directory's folder from being used, and makes the text of the
 * setting file that names a folder. FolderFault examines the folder on disk, and its result is
 * handed to LaunchFaultText, which joins it with how the folder was chosen. DirectoryConfigText
 * touches no file: it gives either the line to store or the reason for refusing the folder.
 */
#include "LaunchFolder.h"

#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

// Going through u8string marks the bytes as UTF-8 instead of leaving their encoding to the
// platform's narrow one.
fs::path PathOf(const std::string& text) {
  return fs::path(std::u8string(text.begin(), text.end()));
}

// The system's words for error, as std::system_category gives them.
std::string Reason(const std::error_code& error) { return error.message(); }

// Whether name is a file (a link followed) in folder.
bool HoldsFile(const fs::path& folder, const char* name) {
  // The overload with an error code does not throw; a file whose status cannot be read counts as
  // absent.
  std::error_code ignored;
  return fs::is_regular_file(folder / name, ignored);
}

}  // namespace

std::string FolderFault(const std::string& folder) {
  const fs::path path = PathOf(folder);
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // A missing path may set error as well, so it is tested first to get its own message.
  if (status.type() == fs::file_type::not_found) return "Папки справочника нет";
  if (error) return "Папку справочника не открыть (" + Reason(error) + ")";
  if (status.type() != fs::file_type::directory)
    return "Папку справочника не открыть: это не папка";
  const bool phone = HoldsFile(path, "phone.dbf");
  const bool streets = HoldsFile(path, "streets.bin");
  // An empty result, reached only when both files are there, means no fault.
  if (!phone && !streets) return "В папке справочника нет файлов phone.dbf и streets.bin";
  if (!phone) return "В папке справочника нет файла phone.dbf";
  if (!streets) return "В папке справочника нет файла streets.bin";
  return {};
}

std::string LaunchFaultText(const TDirectoryFolderChoice& choice, const std::string& folderFault) {
  const std::string file =
      choice.ConfigPath.empty() ? std::string("~/.config/zorgul/directory") : choice.ConfigPath;
  std::string text;
  switch (choice.Problem) {
    case TDirectoryConfigProblem::kNone:
      // Only this case goes on to the second switch. The others return at once, as a setting file
      // that could not be used named no folder to explain, and folderFault is then ignored.
      text = folderFault + ":\n" + choice.Folder + "\n\n";
      break;
    case TDirectoryConfigProblem::kUnreadable:
      return "Файл настройки не прочесть (" + choice.Reason + "):\n" + file +
             "\n\nВ его первой строке записана папка справочника.";
    case TDirectoryConfigProblem::kNotRegular:
      return "Файл настройки не прочесть: это не обычный файл:\n" + file +
             "\n\nВ его первой строке записана папка справочника.";
    case TDirectoryConfigProblem::kLineTooLong:
      return "Первая строка файла настройки длиннее " + std::to_string(kMaxDirectoryLineBytes) +
             " байт, это не имя папки:\n" + file;
    case TDirectoryConfigProblem::kNulByte:
      return "В первой строке файла настройки есть нулевой байт, это не имя папки:\n" + file;
  }
  switch (choice.Source) {
    case TDirectoryFolderSource::kEnvironment:
      text += "Эту папку назвала переменная окружения ZORGUL_DIRECTORY.";
      break;
    case TDirectoryFolderSource::kConfigFile:
      text += "Эту папку назвал файл настройки " + file + ".";
      break;
    case TDirectoryFolderSource::kCurrentFolder:
      text +=
          "Это текущая папка: другую не назвали ни переменная окружения ZORGUL_DIRECTORY, "
          "ни файл настройки " +
          file + ".";
      break;
  }
  return text;
}

std::string DirectoryConfigText(const std::string& folder, std::string& why) {
  // why doubles as the flag tested at the end, so text left from an earlier call would refuse a
  // good folder.
  why.clear();
  if (folder.empty() || folder[0] != '/') {
    why = "путь к папке не от корня";
  } else if (folder.find_first_of(std::string("\n\r\0", 3)) != std::string::npos) {
    // The set is built with its length, 3, because its last character is a NUL, which would
    // otherwise end it early.
    why = "в имени папки есть перевод строки или нулевой байт";
  } else if (folder.back() == ' ' || folder.back() == '\t') {
    why = "имя папки кончается пробелом";
  } else if (folder.size() > kMaxDirectoryLineBytes) {
    // The limit leaves out the newline added below: a path of exactly kMaxDirectoryLineBytes bytes
    // is accepted.
    why = "путь к папке длиннее " + std::to_string(kMaxDirectoryLineBytes) + " байт";
  }
  if (!why.empty()) return {};
  return folder + "\n";
}
