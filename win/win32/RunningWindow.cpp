// One running window per folder over Windows: the name is a mutex of the
// session's namespace, held by the first process for its life (the system
// lets it go when the process ends), and a property of the same name on its
// main window marks that window. A later start finds the window by the
// property, lets its process take the foreground (the system gives that
// right to the program the user just started, which passes it on), asks it
// with a message of its own to come to the front, restored if minimised, with
// the box or dialog it shows above it, and waits until it is there.
#include <string>

#include "win/WindowLayer.h"
#include "win/win32/Text.h"

namespace {

// How long a later start waits for the first process's window to be marked:
// it comes within a second of its start.
constexpr DWORD kWindowMilliseconds = 5000;
// How long it waits for that window to come to the front: a window at work
// (a search) takes the request when its work ends.
constexpr DWORD kAnswerMilliseconds = 5000;
constexpr UINT_PTR kSubclassId = 0x5752;

HANDLE g_claim = nullptr;  // the mutex, held for the process's life
std::wstring g_mark;       // the property's name, once the name is taken

UINT ComeForwardMessage() {
  static const UINT message = ::RegisterWindowMessageW(L"Zorgul.ComeForward");
  return message;
}

std::wstring MarkOf(const std::string& name) { return WideFromUtf8(name.c_str()); }

// The shown window that carries the mark, or null.
HWND MarkedWindow(const std::wstring& mark) {
  struct Search {
    const wchar_t* mark;
    HWND found;
  } search{mark.c_str(), nullptr};
  ::EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* wanted = reinterpret_cast<Search*>(data);
        if (::GetPropW(window, wanted->mark) == nullptr) return TRUE;
        wanted->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

LRESULT CALLBACK ComesForward(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR /*id*/,
                              DWORD_PTR /*data*/) {
  if (message == ComeForwardMessage()) {
    if (::IsIconic(window)) ::ShowWindow(window, SW_RESTORE);
    // The input goes to a box or dialog that the window shows, if any.
    const HWND popup = ::GetLastActivePopup(window);
    ::SetForegroundWindow(popup != nullptr ? popup : window);
    return 1;
  }
  if (message == WM_NCDESTROY) {
    ::RemovePropW(window, g_mark.c_str());
    ::RemoveWindowSubclass(window, &ComesForward, kSubclassId);
  }
  return ::DefSubclassProc(window, message, wParam, lParam);
}

}  // namespace

std::string CanonicalCurrentFolder() {
  // The folder's final path (links and junctions resolved), in one case:
  // the system's names ignore it.
  const HANDLE folder =
      ::CreateFileW(L".", FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  std::wstring path;
  if (folder != INVALID_HANDLE_VALUE) {
    const DWORD size = ::GetFinalPathNameByHandleW(folder, nullptr, 0, FILE_NAME_NORMALIZED);
    if (size > 0) {
      path.resize(size);
      const DWORD written = ::GetFinalPathNameByHandleW(folder, path.data(), size, FILE_NAME_NORMALIZED);
      path.resize(written < size ? written : 0);
    }
    ::CloseHandle(folder);
  }
  if (path.empty()) {
    const DWORD size = ::GetCurrentDirectoryW(0, nullptr);
    if (size == 0) return {};
    path.resize(size);
    path.resize(::GetCurrentDirectoryW(size, path.data()));
  }
  if (path.empty()) return {};
  ::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
  return Utf8FromWide(path);
}

bool ClaimRunningWindow(const std::string& name, std::string_view /*folder*/) {
  const HANDLE claim = ::CreateMutexW(nullptr, FALSE, (L"Local\\" + MarkOf(name)).c_str());
  if (claim == nullptr) return true;
  if (::GetLastError() == ERROR_ALREADY_EXISTS) {
    ::CloseHandle(claim);
    return false;
  }
  g_claim = claim;
  g_mark = MarkOf(name);
  return true;
}

RunningWindowAnswer AskRunningWindow(const std::string& name, std::string_view /*folder*/) {
  const std::wstring mark = MarkOf(name);
  const DWORD start = ::GetTickCount();
  for (;;) {
    if (const HWND window = MarkedWindow(mark)) {
      DWORD process = 0;
      ::GetWindowThreadProcessId(window, &process);
      ::AllowSetForegroundWindow(process);
      // Posted, not sent: the window's thread takes it from its queue, which
      // makes it the thread's latest input, and the foreground that it then
      // takes is given as of now (Wine gives the X server the time of that
      // input, and a focus older than the last one is ignored there).
      if (!::PostMessageW(window, ComeForwardMessage(), 0, 0)) return RunningWindowAnswer::kGone;
      const DWORD asked = ::GetTickCount();
      while (::GetTickCount() - asked < kAnswerMilliseconds) {
        const HWND foreground = ::GetForegroundWindow();
        if (foreground == window || ::GetWindow(foreground, GW_OWNER) == window) {
          return RunningWindowAnswer::kBroughtForward;
        }
        ::Sleep(20);
      }
      return RunningWindowAnswer::kNoAnswer;
    }
    // Not marked yet: its process is still starting, or it ended.
    const HANDLE claim = ::OpenMutexW(SYNCHRONIZE, FALSE, (L"Local\\" + mark).c_str());
    if (claim == nullptr) return RunningWindowAnswer::kGone;
    ::CloseHandle(claim);
    if (::GetTickCount() - start > kWindowMilliseconds) return RunningWindowAnswer::kNoAnswer;
    ::Sleep(50);
  }
}

void PublishRunningWindow(HWND window) {
  if (g_claim == nullptr || window == nullptr) return;
  ::SetWindowSubclass(window, &ComesForward, kSubclassId, 0);
  ::SetPropW(window, g_mark.c_str(), reinterpret_cast<HANDLE>(1));
}
