// The mark that a Windows program of this build leaves as it starts, for
// scripts/wine-run.sh: Wine now and then ends a program before it has run any
// of it, and only the program itself can tell that it did run. When the
// environment variable ZORGUL_START_MARK names a file, a static initialiser
// creates that file (empty) before main() and removes the variable, so that
// the programs this one starts in turn leave no mark of theirs there. Without
// the variable nothing happens. The tests of the Windows build and its own
// helpers (the icon maker) link this object (the top-level CMakeLists.txt);
// the shipped programs do not, and the runner starts them without a retry.
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

namespace {

constexpr const wchar_t* kStartMarkVariable = L"ZORGUL_START_MARK";

bool LeaveStartMark() {
  const DWORD size = ::GetEnvironmentVariableW(kStartMarkVariable, nullptr, 0);
  if (size <= 1) return false;
  std::vector<wchar_t> path(size);
  if (::GetEnvironmentVariableW(kStartMarkVariable, path.data(), size) + 1 != size) return false;
  const HANDLE mark = ::CreateFileW(path.data(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ::SetEnvironmentVariableW(kStartMarkVariable, nullptr);
  return mark != INVALID_HANDLE_VALUE && ::CloseHandle(mark) != FALSE;
}

// Its value is of no use; the initialisation is the point.
[[maybe_unused]] const bool kStartMarkLeft = LeaveStartMark();

}  // namespace
#endif
