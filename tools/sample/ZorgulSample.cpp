// zorgul-sample: writes a sample directory (phone.dbf and streets.bin) into a
// folder. Option parsing only; the maker is SampleDirectory.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <getopt.h>
#include <string>

#include "CommandLineText.h"
#include "ControlEscapes.h"
#include "DirectoryFields.h"
#include "SampleDirectory.h"
#include "Terminal.h"
#include "TextEncoding.h"
#include "ToolMain.h"

namespace {

// The usage. What it says of the table's fields comes from the directory's
// field table and is wrapped; the street file's sentence starts a line of its
// own.
std::string UsageText() {
  const std::string table =
      "Writes a sample telephone directory of a made-up city into DIR (made when missing): "
      "phone.dbf, a dBase III table of " + std::string(FieldCountWords().Data()) +
      " character fields (" + FieldNames(&DirectoryField::meaning, ", ").Data() +
      ") in Windows-1251, and";
  return "Usage: zorgul-sample [--records N] [--seed S] DIR\n"
         "       zorgul-sample --help | --version\n" +
         WrappedItems(Words(table), 0) +
         "\n"
         "streets.bin, the city's street names for the street box.\n"
         "\n"
         "  --records N    the number of records (default 200000, at most 50000000)\n"
         "  --seed S       the seed of the made-up data (default 1); the same seed\n"
         "                 gives the same files\n"
         "  -h, --help     this text\n"
         "  -V, --version  the version\n"
         "\n"
         "The table's date of last update is today's, or the date of\n"
         "SOURCE_DATE_EPOCH (seconds since 1970, UTC) when that is set, so that\n"
         "repeated runs can give identical bytes.\n";
}

// A whole decimal number of at most max; false for anything else.
bool ParseNumber(const char* text, unsigned long long max, unsigned long long& value) {
  if (text == nullptr || *text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0' && value <= max;
}

// message with the control characters of the names in it (a folder, an
// argument) escaped when standard error is a terminal. The terminal's
// encoding is asked for only then: the maker itself takes no locale.
std::string Shown(const std::string& message) {
  if (!IsTerminal(stderr)) return message;
  std::string warning;
  return ShownName(stderr, message, TerminalCodeset(warning));
}

int Fail(const std::string& message) {
  WriteText(stderr, "zorgul-sample: " + Shown(message) + "\nTry 'zorgul-sample --help'.\n");
  return 2;
}

// The sample maker; main runs it inside the tools' outermost frame.
int SampleMain(int argc, char** argv) {
  StartTerminal(argc, argv);
  // Long-only values from kFirstLongOption on, so that an error can tell them
  // from a short option's character.
  enum { kRecords = kFirstLongOption, kSeed, kHelp, kVersion };
  static const option kOptions[] = {
      {"records", required_argument, nullptr, kRecords},
      {"seed", required_argument, nullptr, kSeed},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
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
          return Fail(std::string("--records wants a number from 0 to ") +
                      std::to_string(kMaxSampleRecords) + ", not '" + optarg + "'");
        }
        options.records = static_cast<std::uint32_t>(value);
        break;
      case kSeed:
        if (!ParseNumber(optarg, ~0ull, value)) {
          return Fail(std::string("--seed wants a whole number, not '") + optarg + "'");
        }
        options.seed = value;
        break;
      case kHelp: case 'h':
        WriteText(stdout, UsageText());
        return 0;
      case kVersion: case 'V':
        WriteText(stdout, VersionText("zorgul-sample"));
        return 0;
      case ':':
        return Fail("option " + RefusedOption(optopt, argv[optind - 1]) + " wants a value");
      default:
        return Fail("unknown option " + RefusedOption(optopt, argv[optind - 1]));
    }
  }
  if (optind + 1 != argc) return Fail(optind == argc ? "the folder DIR is missing" : "give one folder DIR");

  if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    unsigned long long seconds = 0;
    if (!ParseNumber(epoch, 253402300799ull, seconds)) {
      return Fail(std::string("SOURCE_DATE_EPOCH must be seconds since 1970, not '") + epoch + "'");
    }
    const std::time_t time = static_cast<std::time_t>(seconds);
    // One thread: the C library's own result is safe to read. The C runtime
    // of Windows gives none after the year 3000.
    const std::tm* utc = std::gmtime(&time);
    // The header keeps the year as year - 1900 in one byte.
    if (utc == nullptr || utc->tm_year > 255) {
      return Fail("SOURCE_DATE_EPOCH lies after 2155, the header's last year");
    }
    options.date = SampleDate{utc->tm_year + 1900, utc->tm_mon + 1, utc->tm_mday};
  }

  RemoveTemporariesOnSignals();
  std::string error;
  if (!WriteSampleDirectory(argv[optind], options, error)) {
    WriteText(stderr, "zorgul-sample: " + Shown(error) + "\n");
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return RunTool("zorgul-sample", SampleMain, argc, argv); }
