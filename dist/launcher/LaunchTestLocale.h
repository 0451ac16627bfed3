// The locale of the launcher's tests. They run in a Russian locale, made by
// localedef for the run (LaunchTestMain.cpp), with the build's message
// catalogue, so that the texts they check are the Russian ones a Russian
// user reads; a test of the English texts sets the C locale for its own
// time with ScopedLocale. Tests only; not thread-safe (the locale is the
// process's).
#pragma once

#include <clocale>
#include <string>

// Sets every category of the locale to name while it lives, and the locale
// that was set before back when it ends.
class ScopedLocale {
 public:
  explicit ScopedLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
    std::setlocale(LC_ALL, name);
  }
  ~ScopedLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

 private:
  std::string previous_;
};
