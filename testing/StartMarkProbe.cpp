// A Windows program that fails as soon as it runs, for the test of the Wine
// runner (scripts/wine-run_test.sh): each run appends a line to the file that
// the environment variable ZORGUL_PROBE_RUNS names, and the program ends with
// status 2. Started through the runner, it must run exactly once.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

int main() {
  wchar_t path[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(L"ZORGUL_PROBE_RUNS", path, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return 3;
  const HANDLE runs = ::CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (runs == INVALID_HANDLE_VALUE) return 4;
  DWORD written = 0;
  const bool whole = ::WriteFile(runs, "ran\n", 4, &written, nullptr) != FALSE && written == 4;
  return ::CloseHandle(runs) != FALSE && whole ? 2 : 4;
}
