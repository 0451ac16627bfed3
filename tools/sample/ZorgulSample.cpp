// zorgul-sample: writes a sample directory (phone.dbf and streets.bin) into a
// folder. Option parsing only; the maker is SampleDirectory.
#include <getopt.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "directory/DirectoryFields.h"
#include "stream/FileSystem.h"
#include "tools/sample/SampleDirectory.h"
#include "tools/terminal/CommandLineText.h"
#include "tools/terminal/ControlEscapes.h"
#include "tools/terminal/Terminal.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/ToolMain.h"
#include "tools/terminal/Translation.h"

namespace {

// One entry of the usage's option list: the option in a column of its own,
// its help wrapped beside it.
std::string OptionLine(const std::string& option, const char* help) {
  constexpr std::size_t kHelpColumn = 17;
  std::string line = "  " + option;
  line.append(kHelpColumn - line.size(), ' ');
  return line + WrappedItems(Words(help), kHelpColumn) + "\n";
}

// What follows the options: the table's date, and where the manual is.
// Windows has no manual pages, and the date's variable is a build
// machine's, which a person there never sets: the usage ends with the date.
std::string Epilogue() {
#ifdef _WIN32
  return WrappedItems(Words(Translated("The table's date of last update is today's.")), 0) + "\n";
#else
  return WrappedItems(Words(Translated("The table's date of last update is today's, or the date of "
                                       "SOURCE_DATE_EPOCH (seconds since 1970, UTC) when that is "
                                       "set, so that repeated runs can give identical bytes.")),
                      0) +
         "\n\n" + Translated("The manual:") + " man zorgul-sample\n";
#endif
}

// The usage, in the user's language. What it says of the table's fields
// comes from the directory's field table; its paragraphs are wrapped as
// their language makes them long, the street file's sentence on a line of
// its own.
std::string UsageText() {
  // The field table's words (the number of fields, what each one means),
  // each through the catalogue too.
  std::string meanings;
  for (const DirectoryField& field : kDirectoryFields) {
    meanings += std::string(meanings.empty() ? "" : ", ") + Translated(field.meaning);
  }
  const std::string table =
      Substituted(Translated("Writes a sample telephone directory of a made-up city into DIR (made when "
                             "missing): phone.dbf, a dBase III table of %s character fields (%s) in "
                             "Windows-1251, and"),
                  {Translated(FieldCountWords().Data()), meanings});
  // Windows gives the arguments in UTF-16 whatever the console's code page
  // (TerminalWin32.cpp), so a folder's name in any letters is the one typed,
  // which a console's code page would make doubtful; on POSIX the name's bytes
  // are the file name's, and there is nothing to say.
#ifdef _WIN32
  const std::string arguments =
      WrappedItems(Words(Translated("DIR is taken as Windows gives it, in UTF-16, so that a folder's "
                                    "name in any letters arrives whole whatever the console's code "
                                    "page.")),
                   0) +
      "\n";
#else
  const std::string arguments;
#endif
  const std::string start = std::string(Translated("Usage:")) + " ";
  const std::size_t indent = CharacterCount(start);
  return start + "zorgul-sample [--records N] [--seed S] [--force] DIR\n" + std::string(indent, ' ') +
         "zorgul-sample --help | --version\n" + WrappedItems(Words(table), 0) + "\n" +
         WrappedItems(Words(Translated("streets.bin, the city's street names for the street box.")), 0) +
         "\n" + arguments + "\n" +
         OptionLine("--records N",
                    Translated("the number of records (default 200000, at most 50000000)")) +
         OptionLine("--seed S", Translated("the seed of the made-up data (default 1); the same seed "
                                           "gives the same files")) +
         OptionLine("--force", Translated("replace phone.dbf and streets.bin where DIR holds them "
                                          "already; without it such a folder is refused, so that "
                                          "a real directory is never replaced by a made-up one")) +
         OptionLine("-h, --help", Translated("this text")) +
         OptionLine("-V, --version", Translated("the version")) + "\n" + Epilogue();
}

// A whole decimal number of at most max; false for anything else.
bool ParseNumber(const char* text, unsigned long long max, unsigned long long& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0' && value <= max;
}

// The encoding of the maker's texts (usage, version, messages) where they go
// out as bytes: the locale's where it names the encoding of files (POSIX
// systems), else UTF-8 (Terminal.h).
const std::string& TextsCodeset() {
  static const std::string kCodeset = [] {
    std::string warning;
    const std::string codeset = TerminalCodeset(warning);
    return LocaleEncodesFiles() ? codeset : std::string("UTF-8");
  }();
  return kCodeset;
}

// The message on standard error, the control characters of the names in it
// (a folder, an argument) escaped when that is a terminal.
int Fail(const std::string& message) {
  WriteMessage(stderr, "zorgul-sample", message, TextsCodeset());
  WriteText(stderr, std::string(Translated("Try 'zorgul-sample --help'.")) + "\n", TextsCodeset());
  return 2;
}

// The sample maker; main runs it inside the tools' outermost frame.
int SampleMain(int argc, char** argv) {
  StartTerminal(argc, argv);
  // The locale, for the messages' language and encoding.
  (void)TextsCodeset();
  // Long-only values from kFirstLongOption on, so that an error can tell them
  // from a short option's character.
  enum { kRecords = kFirstLongOption, kSeed, kForce, kHelp, kVersion };
  static const option kOptions[] = {
      {"records", required_argument, nullptr, kRecords}, {"seed", required_argument, nullptr, kSeed},
      {"force", no_argument, nullptr, kForce},           {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},       {nullptr, 0, nullptr, 0},
  };
  SampleOptions options;
  opterr = 0;
  for (;;) {
    const int option = getopt_long(argc, argv, ":hV", kOptions, nullptr);
    if (option == -1) break;
    unsigned long long value = 0;
    switch (option) {
      case kRecords:
        if (!ParseNumber(optarg, kMaxSampleRecords, value)) {
          return Fail(Substituted(Translated("--records wants a number from 0 to %s, not '%s'"),
                                  {std::to_string(kMaxSampleRecords), SystemText(optarg)}));
        }
        options.records = static_cast<std::uint32_t>(value);
        break;
      case kSeed:
        if (!ParseNumber(optarg, ~0ull, value)) {
          return Fail(
              Substituted(Translated("--seed wants a whole number, not '%s'"), {SystemText(optarg)}));
        }
        options.seed = value;
        break;
      case kForce: options.replace = true; break;
      case kHelp:
      case 'h': WriteText(stdout, UsageText(), TextsCodeset()); return 0;
      case kVersion:
      case 'V': WriteText(stdout, VersionText("zorgul-sample"), TextsCodeset()); return 0;
      case ':':
        return Fail(Substituted(Translated("option %s wants a value"),
                                {SystemText(RefusedOption(optopt, argv[optind - 1]))}));
      default:
        return Fail(Substituted(Translated("unknown option %s"),
                                {SystemText(RefusedOption(optopt, argv[optind - 1]))}));
    }
  }
  if (optind + 1 != argc) {
    return Fail(optind == argc ? Translated("the folder DIR is missing")
                               : Translated("give one folder DIR"));
  }

  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    unsigned long long seconds = 0;
    if (!ParseNumber(epoch, 253402300799ull, seconds)) {
      return Fail(Substituted(Translated("SOURCE_DATE_EPOCH must be seconds since 1970, not '%s'"),
                              {SystemText(epoch)}));
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    // One thread: the C library's own result is safe to read. The C runtime
    // of Windows gives none after the year 3000.
    const std::tm* utc = std::gmtime(&time);
    // The header keeps the year as year - 1900 in one byte.
    if (utc == nullptr || utc->tm_year > 255) {
      return Fail(Translated("SOURCE_DATE_EPOCH lies after 2155, the header's last year"));
    }
    options.date = SampleDate{utc->tm_year + 1900, utc->tm_mon + 1, utc->tm_mday};
  }

  // The temporary files go with an interrupt, and a file size limit fails
  // the write (and so removes them) instead of killing the maker.
  RemoveTemporariesOnEndingSignals();
  IgnoreFileSizeLimitSignal();
  if (const std::optional<std::string> error = WriteSampleDirectory(argv[optind], options)) {
    WriteMessage(stderr, "zorgul-sample", *error, TextsCodeset());
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunTool("zorgul-sample", SampleMain, argc, argv); }
