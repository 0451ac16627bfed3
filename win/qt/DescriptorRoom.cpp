// The room is tried, not computed: descriptors that are open at start (ones
// inherited from the parent) need not be numbered below the limit, so only
// opening them says whether they can be had.
#include "win/qt/DescriptorRoom.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The symbolic name of an errno value ("EMFILE"), or its number.
std::string ErrorName(int error) {
  const char* name = strerrorname_np(error);
  return name != nullptr ? name : std::to_string(error);
}

}  // namespace

bool HasDescriptorRoom(std::string& reason) {
  reason.clear();
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    struct rlimit raised = limit;
    raised.rlim_cur = limit.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &raised) == 0) limit = raised;
  }
  std::vector<int> taken;
  int error = 0;
  while (static_cast<int>(taken.size()) < kDescriptorsNeeded) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      error = errno;
      break;
    }
    taken.push_back(fd);
  }
  const int had = static_cast<int>(taken.size());
  for (const int fd : taken) ::close(fd);
  if (error == 0) return true;
  reason =
      "only " + std::to_string(had) + " more file descriptors could be opened, and the window needs " +
      std::to_string(kDescriptorsNeeded) + ": " + std::strerror(error) + " (" + ErrorName(error) + ")";
  if (error == EMFILE && limit.rlim_cur != RLIM_INFINITY) {
    reason += "; the limit of open files is " + std::to_string(limit.rlim_cur) + " (ulimit -n)";
  }
  return false;
}
