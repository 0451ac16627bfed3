// The catalogue on Windows, whose C runtime has no gettext: the same .mo
// file as on Linux, read by MessageCatalogue from the folder beside the
// program (..\share\locale\LANGUAGE\LC_MESSAGES\zorgul.mo). The language is
// chosen as GNU gettext chooses it on Windows: the environment's locale
// (LC_ALL, LC_MESSAGES, LANG) and LANGUAGE when they are set, else the
// user's language of the system's texts ("ru-RU" tried as ru_RU, then ru).
// The file is read with the first text that is translated.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/terminal/MessageCatalogue.h"
#include "tools/terminal/Translation.h"

namespace {

// The folder of the running program, as a wide path with its separator at
// the end; empty when the system does not say.
std::wstring ProgramFolder() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::wstring();
    if (length < path.size()) {
      const std::wstring program(path.data(), length);
      const std::size_t slash = program.find_last_of(L"\\/");
      return slash == std::wstring::npos ? std::wstring() : program.substr(0, slash + 1);
    }
    path.resize(path.size() * 2);
  }
}

// The value of the environment variable name, or an empty text.
std::wstring Variable(const wchar_t* name) {
  wchar_t value[256];
  const DWORD length = ::GetEnvironmentVariableW(name, value, 256);
  return length > 0 && length < 256 ? std::wstring(value, length) : std::wstring();
}

// Whether a locale's name is the C or POSIX locale ("C", "C.UTF-8", "POSIX"),
// whose texts are the program's own.
bool PlainLocale(const std::wstring& name) {
  const std::wstring base = name.substr(0, name.find(L'.'));
  return base == L"C" || base == L"POSIX";
}

// The languages to try, in order, as GNU gettext chooses them: the locale is
// the first of LC_ALL, LC_MESSAGES and LANG that is set, else the user's
// language of the system's texts; the C locale keeps the program's own
// texts; otherwise each language of LANGUAGE (separated by ':') comes first,
// then the locale's. Each "ll_CC" is also tried as "ll". None: English.
std::vector<std::wstring> Languages() {
  std::wstring locale;
  for (const wchar_t* name : {L"LC_ALL", L"LC_MESSAGES", L"LANG"}) {
    locale = Variable(name);
    if (!locale.empty()) break;
  }
  if (locale.empty()) {
    wchar_t name[LOCALE_NAME_MAX_LENGTH];
    if (::LCIDToLocaleName(MAKELCID(::GetUserDefaultUILanguage(), SORT_DEFAULT), name,
                           LOCALE_NAME_MAX_LENGTH, 0) > 0) {
      locale = name;
    }
  }
  if (locale.empty() || PlainLocale(locale)) return {};
  std::vector<std::wstring> names;
  const auto add = [&names](std::wstring name) {
    for (wchar_t& c : name) {
      if (c == L'-') c = L'_';
    }
    const std::size_t cut = name.find_first_of(L".@");
    if (cut != std::wstring::npos) name.erase(cut);
    if (name.empty()) return;
    names.push_back(name);
    const std::size_t country = name.find(L'_');
    if (country != std::wstring::npos) names.push_back(name.substr(0, country));
  };
  const std::wstring list = Variable(L"LANGUAGE");
  std::size_t start = 0;
  while (start < list.size()) {
    const std::size_t end = std::min(list.find(L':', start), list.size());
    add(list.substr(start, end - start));
    start = end + 1;
  }
  add(locale);
  return names;
}

// The bytes of the file at path; false when it cannot be read.
bool ReadWhole(const std::wstring& path, std::string& bytes) {
  std::FILE* file = ::_wfopen(path.c_str(), L"rb");
  if (file == nullptr) return false;
  bytes.clear();
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
  const bool ok = std::ferror(file) == 0;
  const bool closed = std::fclose(file) == 0;
  return ok && closed;
}

// The catalogue of the user's language, read on the first call; empty for
// English and where none is found.
const MessageCatalogue& Catalogue() {
  static const MessageCatalogue kCatalogue = [] {
    MessageCatalogue catalogue;
    const std::wstring folder = ProgramFolder();
    if (folder.empty()) return catalogue;
    for (const std::wstring& language : Languages()) {
      // English is the source: its "catalogue" is the texts themselves.
      if (language == L"en" || language.rfind(L"en_", 0) == 0) return catalogue;
      // Beside the programs, as the zip and the installer lay them out; else
      // where the build writes it, beside the build's tools/ folder.
      for (const wchar_t* base : {L"locale\\", L"..\\share\\locale\\"}) {
        std::wstring path = folder;
        path.append(base).append(language).append(L"\\LC_MESSAGES\\zorgul.mo");
        std::string bytes;
        if (ReadWhole(path, bytes) && catalogue.Read(bytes)) return catalogue;
      }
    }
    return catalogue;
  }();
  return kCatalogue;
}

}  // namespace

void StartTranslation() { (void)Catalogue(); }

const char* Translated(const char* english) {
  const char* text = Catalogue().Find(english);
  return text != nullptr ? text : english;
}
