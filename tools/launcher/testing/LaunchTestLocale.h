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
  explicit ScopedLocale(const char* name) {
    const char* previous = std::setlocale(LC_ALL, nullptr);
    previous_ = previous != nullptr ? previous : "C";
    set_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  // The locale that was set before is known to the C library, so setting it
  // again cannot fail.
  ~ScopedLocale() { static_cast<void>(std::setlocale(LC_ALL, previous_.c_str())); }
  ScopedLocale(const ScopedLocale&) = delete;
  ScopedLocale& operator=(const ScopedLocale&) = delete;

  // Whether name was set.
  bool IsSet() const { return set_; }

 private:
  std::string previous_;
  bool set_ = false;
};
