// The leak check of the sanitizer run and its suppressions file: the leaks
// that the file hides are those of the system's libraries, which a program of
// the toolkit alone shows too, and a leak of the program's own code is still
// reported with the file in force. Meaningful in the sanitizer build only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/ChildProcess.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZORGUL_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZORGUL_LEAK_CHECK 1
#endif
#endif

#ifdef ZORGUL_LEAK_CHECK
namespace {

// Runs the leak probe in mode, with the leak check on and the suppressions
// file given (none when empty), in an environment of its own; its standard
// error is in err.
ChildResult RunProbe(const char* mode, const std::string& suppressions) {
  ChildOptions options;
  options.own_environment = true;
  options.env = {"ASAN_OPTIONS=detect_leaks=1",
                 "LSAN_OPTIONS=" + (suppressions.empty() ? "" : "suppressions=" + suppressions),
                 "QT_QPA_PLATFORM=offscreen"};
  return RunChild(ZORGUL_LEAK_PROBE, {mode}, options);
}

// The reports of single leaks in a sanitizer's text, each from its "Direct
// leak" or "Indirect leak" line to the next blank line.
std::vector<std::string> LeakReports(const std::string& text) {
  std::vector<std::string> reports;
  for (std::size_t at = text.find("leak of "); at != std::string::npos;
       at = text.find("leak of ", at + 1)) {
    const std::size_t end = text.find("\n\n", at);
    reports.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
  }
  return reports;
}

}  // namespace
#endif

TEST(SystemLeaksTest, TheSuppressedLeaksAreTheSystemsAndTheProgramsOwnAreNot) {
#ifndef ZORGUL_LEAK_CHECK
  GTEST_SKIP() << "a build without the address sanitizer checks no leaks";
#else
  // The toolkit alone: whatever leaks lies in the system's libraries.
  const ChildResult bare = RunProbe("toolkit", "");
  for (const std::string& report : LeakReports(bare.err)) {
    EXPECT_TRUE(report.find("libfontconfig.so") != std::string::npos ||
                report.find("libdbus-1.so") != std::string::npos)
        << report;
  }
  // With the file, nothing is reported for it.
  const ChildResult suppressed = RunProbe("toolkit", ZORGUL_LEAK_SUPPRESSIONS);
  EXPECT_EQ(suppressed.status, 0) << suppressed.err;
  EXPECT_EQ(suppressed.err.find("LeakSanitizer"), std::string::npos) << suppressed.err;

  // A block lost by the program's own code is reported, file or not.
  const ChildResult own = RunProbe("own", ZORGUL_LEAK_SUPPRESSIONS);
  EXPECT_NE(own.status, 0);
  EXPECT_NE(own.err.find("Direct leak of"), std::string::npos) << own.err;
  EXPECT_NE(own.err.find("LeakProbe.cpp"), std::string::npos) << own.err;
#endif
}
