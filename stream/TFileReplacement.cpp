// Replacing a file through a temporary file beside it, over the calls of the
// current file system.
#include "stream/TFileReplacement.h"

#include <utility>
#include <vector>

#include "stream/FileSystem.h"

namespace {

// Where the folder part of path ends: after its last separator, 0 for a bare
// name. A backslash counts too, since names on Windows use both; on other
// systems a backslash inside a name is too rare to matter, and a temporary
// name cut there still lies in the target's folder.
std::size_t NameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

// Whether entry is a temporary file of a writer for name
// (".<name>.<process>.new").
bool IsTemporaryOf(const std::string& entry, const std::string& name) {
  const std::string prefix = "." + name + ".";
  const std::string suffix = ".new";
  if (entry.size() <= prefix.size() + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
      entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string digits = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
  return digits.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

TFileReplacement::TFileReplacement(std::string path) : path_(std::move(path)) {}

TFileReplacement::~TFileReplacement() {
  if (!committed_) Abandon();
}

std::string TFileReplacement::TemporaryPathOf(const std::string& target, std::uint32_t process) {
  const std::size_t start = NameStart(target);
  return target.substr(0, start) + "." + target.substr(start) + "." + std::to_string(process) + ".new";
}

void TFileReplacement::RemoveLeftovers() const {
  TFileSystem& system = CurrentFileSystem();
  const std::size_t start = NameStart(target_);
  const std::string folder = target_.substr(0, start);
  const std::string name = target_.substr(start);
  std::vector<std::string> entries;
  if (system.FolderNames(folder.c_str(), entries) != 0) return;
  for (const std::string& entry : entries) {
    if (!IsTemporaryOf(entry, name)) continue;
    // One that a running writer still writes is held by it, and stays.
    const std::string leftover = folder + entry;
    TStreamFile probe;
    if (probe.OpenUpdate(TString(leftover.c_str())) != 0) continue;
    probe.Close();
    system.Remove(leftover.c_str());
  }
}

std::uint32_t TFileReplacement::Hold() {
  TFileSystem& system = CurrentFileSystem();
  last_error_ = 0;
  if (const std::uint32_t followed = system.LinkTarget(path_.c_str(), target_); followed != 0) {
    return Failed(followed);
  }
  RemoveLeftovers();
  // Opened for update, so that a file that may not be written is not
  // replaced either, and locked, so that one held elsewhere is refused.
  const std::uint32_t held = old_.OpenUpdate(TString(target_.c_str()));
  if (held != 0) return system.KindOf(held) == TFileSystem::kNotFound ? 0 : Failed(held);
  std::uint32_t error = 0;
  // A device or a pipe cannot be replaced by a rename (and must not be: it
  // would become a plain file); it takes the bytes as they come.
  direct_ = system.KindOfFile(old_.Handle, error) != TFileSystem::kRegularFile;
  return 0;
}

std::uint32_t TFileReplacement::Create() {
  last_error_ = 0;
  if (direct_) return 0;
  if (target_.empty()) target_ = path_;  // Hold was not asked first
  TFileSystem& system = CurrentFileSystem();
  temporary_ = TemporaryPathOf(target_, system.ProcessNumber());
  // Named for the ending signals before it exists, so that no moment is
  // left when the file exists unnamed.
  watched_ = WatchTemporary(temporary_.c_str());
  const std::uint32_t created = file_.OpenCreate(TString(temporary_.c_str()));
  if (created != 0) {
    UnwatchTemporary(watched_);
    watched_ = -1;
    return Failed(created);
  }
  created_ = true;
  return 0;
}

std::uint32_t TFileReplacement::Finish() {
  last_error_ = 0;
  // A device or a pipe has no disk to bring its bytes to (and many refuse
  // the flush).
  if (direct_) return 0;
  if (file_.Flush() == 0) return Failed(file_.LastError());
  return 0;
}

std::uint32_t TFileReplacement::Commit() {
  TFileSystem& system = CurrentFileSystem();
  last_error_ = 0;
  if (direct_) {
    old_.Close();
    committed_ = true;
    return 0;
  }
  if (!created_) return Failed(system.ErrorOf(TFileSystem::kNotFound));
  if (!old_.IsOpen()) {
    const std::uint32_t held = old_.OpenUpdate(TString(target_.c_str()));
    if (held != 0 && system.KindOf(held) != TFileSystem::kNotFound) return Failed(held);
  }
  if (old_.IsOpen()) {
    // A file that was private stays private: one whose permissions cannot
    // be carried over is not replaced.
    if (const std::uint32_t kept = system.KeepPermissions(old_.Handle, file_.Handle); kept != 0) {
      return Failed(kept);
    }
  }
  file_.Close();
  // Where the system renames nothing over a file that an open holds, the
  // hold ends just before the rename; the rename itself then fails on a file
  // that another program opened meanwhile.
  if (!system.ReplacesHeldFiles()) old_.Close();
  const std::uint32_t replaced = system.Replace(temporary_.c_str(), target_.c_str());
  old_.Close();
  if (replaced != 0) return Failed(replaced);
  committed_ = true;
  UnwatchTemporary(watched_);
  watched_ = -1;
  return 0;
}

void TFileReplacement::Abandon() {
  if (created_ && !committed_) {
    file_.Close();
    CurrentFileSystem().Remove(temporary_.c_str());
    created_ = false;
  }
  old_.Close();
  UnwatchTemporary(watched_);
  watched_ = -1;
}

bool TFileReplacement::IsHeldElsewhere() const {
  return last_error_ != 0 && CurrentFileSystem().KindOf(last_error_) == TFileSystem::kHeldElsewhere;
}
