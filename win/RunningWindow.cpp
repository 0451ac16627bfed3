// The shared steps of one running window per folder; the system's part is
// each toolkit folder's (WindowLayer.h).
#include "win/RunningWindow.h"

#include <cstdint>
#include <cstdio>

#include "win/CWinApp.h"
#include "win/WindowLayer.h"

namespace {

// A process that ends between a failed claim and the question frees the
// name; a few rounds let the start take it then.
constexpr int kRounds = 5;

}  // namespace

std::string RunningWindowName(std::string_view canonicalFolder) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const char c : canonicalFolder) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3u;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("zorgul-window-") + digits;
}

bool BringFolderWindowForward(std::string_view canonicalFolder) {
  const std::string name = RunningWindowName(canonicalFolder);
  for (int round = 0; round < kRounds; ++round) {
    if (ClaimRunningWindow(name, canonicalFolder)) return false;
    // Said on standard error, for whoever started it from a terminal and
    // sees no new window.
    switch (AskRunningWindow(name, canonicalFolder)) {
      case RunningWindowAnswer::kBroughtForward:
        std::fputs(
            "zorgul: the window of this folder is open in another process: it was brought to the front\n",
            stderr);
        return true;
      // The request waits for its process, which takes it when it can; a
      // second window could not open the table that process holds.
      case RunningWindowAnswer::kNoAnswer:
        std::fputs(
            "zorgul: the window of this folder is open in another process, which has not answered yet: "
            "it comes to the front when it does\n",
            stderr);
        return true;
      case RunningWindowAnswer::kOtherFolder: return false;
      case RunningWindowAnswer::kGone: break;
    }
  }
  return false;
}

bool CWinApp::BringRunningWindowForward() {
  const std::string folder = CanonicalCurrentFolder();
  // A folder whose path cannot be had is nobody's: this start opens its own.
  return !folder.empty() && BringFolderWindowForward(folder);
}
