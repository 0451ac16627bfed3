// Replacing a file through a temporary file beside it, or by writing into it
// after its copy, over the calls of the current file system.
#include "stream/TFileReplacement.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "stream/FileSystem.h"

namespace {

// The longest name that every system's folders take: 255 bytes on POSIX
// systems, 255 UTF-16 units on Windows, which a name of 255 bytes of UTF-8
// never passes.
constexpr std::size_t kLongestName = 255;
// What a marked name adds to the name: the dot before it, the dot and the
// process number (at most ten digits) after it, and the longest ending
// (".copy").
constexpr std::size_t kMarks = 1 + 1 + 10 + 5;
// The digest that stands for the end of a name cut short: "~" and eight hex
// digits.
constexpr std::size_t kDigestLength = 1 + 8;
// The bytes of a copy moved at a time.
constexpr std::uint32_t kCopyChunk = 1u << 16;

// Where the folder part of path ends: after its last separator, 0 for a bare
// name. A backslash counts too, since names on Windows use both; on other
// systems a backslash inside a name is too rare to matter, and a temporary
// name cut there still lies in the target's folder.
std::size_t NameStart(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? 0 : separator + 1;
}

// The folder of path as a person names it: without the separator at its
// end, "." for a bare name.
std::string FolderNameOf(const std::string& path) {
  const std::size_t start = NameStart(path);
  if (start == 0) return ".";
  // The root keeps its separator: it is its whole name.
  return start == 1 ? path.substr(0, 1) : path.substr(0, start - 1);
}

// The part of a marked name that stands for name: the name itself where it
// fits beside the marks; else as many of its first bytes as fit (never half
// a character of UTF-8) and a digest of the whole name (FNV-1a), so that two
// long names that begin alike get different ones.
std::string StemOf(const std::string& name) {
  if (name.size() + kMarks <= kLongestName) return name;
  std::size_t cut = kLongestName - kMarks - kDigestLength;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  std::uint32_t digest = 2166136261u;
  for (const char c : name) {
    digest ^= static_cast<unsigned char>(c);
    digest *= 16777619u;
  }
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", static_cast<unsigned>(digest));
  return name.substr(0, cut) + "~" + hex;
}

// Whether entry is what a killed writer of the name of stem may have left
// and the next one may sweep: a temporary file (".<stem>.<process>.new") or
// an unfinished copy of old bytes (".copy"), whose file was not yet written
// over. A whole copy (".old") stays: it may hold the only whole old bytes.
bool IsLeftoverOf(const std::string& entry, const std::string& stem) {
  const std::string prefix = "." + stem + ".";
  for (const std::string suffix : {".new", ".copy"}) {
    if (entry.size() <= prefix.size() + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
      continue;
    }
    const std::string digits = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
    if (digits.find_first_not_of("0123456789") == std::string::npos) return true;
  }
  return false;
}

// The code of stream's last failure; a write that the system stopped taking
// without one is a full disk.
std::uint32_t CodeOf(const TStreamFile& stream) {
  return stream.LastError() != 0 ? stream.LastError()
                                 : CurrentFileSystem().ErrorOf(TFileSystem::kNoSpace);
}

// Copies every byte of from into to, both from their starts, makes to end
// where the bytes end and brings it to the disk. 0 or the system's code;
// from_failed says whether it was from that failed.
std::uint32_t CopyAll(TStreamFile& from, TStreamFile& to, bool& from_failed) {
  from_failed = true;
  if (from.SeekTo(0) != 0) return CodeOf(from);
  from_failed = false;
  if (to.SeekTo(0) != 0) return CodeOf(to);
  std::vector<char> chunk(kCopyChunk);
  std::uint64_t copied = 0;
  for (;;) {
    const std::uint32_t got = from.ReadUpTo(chunk.data(), kCopyChunk);
    if (from.LastError() != 0) {
      from_failed = true;
      return from.LastError();
    }
    if (got == 0) break;
    if (to.Write(chunk.data(), got) != 0) return CodeOf(to);
    copied += got;
  }
  to.SetSize(copied);
  if (to.LastError() != 0) return to.LastError();
  if (to.Flush() == 0) return CodeOf(to);
  return 0;
}

}  // namespace

TFileReplacement::TFileReplacement(std::string path) : path_(std::move(path)), failed_path_(path_) {}

TFileReplacement::~TFileReplacement() {
  if (!committed_) Abandon();
}

std::string TFileReplacement::TemporaryPathOf(const std::string& target, std::uint32_t process) {
  const std::size_t start = NameStart(target);
  return target.substr(0, start) + "." + StemOf(target.substr(start)) + "." + std::to_string(process) +
         ".new";
}

std::string TFileReplacement::MarkedPath(const std::string& folder, const char* ending) const {
  return folder + "." + StemOf(target_.substr(NameStart(target_))) + "." +
         std::to_string(CurrentFileSystem().ProcessNumber()) + ending;
}

std::uint32_t TFileReplacement::Failed(std::uint32_t error, const std::string& failed_path) {
  failed_path_ = failed_path;
  return last_error_ = error;
}

void TFileReplacement::RemoveLeftovers() const {
  TFileSystem& system = CurrentFileSystem();
  const std::size_t start = NameStart(target_);
  const std::string folder = target_.substr(0, start);
  const std::string stem = StemOf(target_.substr(start));
  std::vector<std::string> entries;
  if (system.FolderNames(folder.c_str(), entries) != 0) return;
  for (const std::string& entry : entries) {
    if (!IsLeftoverOf(entry, stem)) continue;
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
  failed_path_ = path_;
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
  // A file of more than one name stays one file: a rename would give this
  // name a new file and leave the others the old one.
  TFileSystem::FileIdentity identity;
  in_place_ = !direct_ && system.IdentityOf(old_.Handle, identity) == 0 && identity.names > 1;
  return 0;
}

std::uint32_t TFileReplacement::Create() {
  last_error_ = 0;
  failed_path_ = path_;
  if (direct_) return 0;
  if (target_.empty()) target_ = path_;  // Hold was not asked first
  if (in_place_) return BeginInPlace();
  TFileSystem& system = CurrentFileSystem();
  temporary_ = TemporaryPathOf(target_, system.ProcessNumber());
  // Named for the ending signals before it exists, so that no moment is
  // left when the file exists unnamed.
  watched_ = WatchTemporary(temporary_.c_str());
  const std::uint32_t created = file_.OpenCreate(TString(temporary_.c_str()));
  if (created != 0) {
    UnwatchTemporary(watched_);
    watched_ = -1;
    // A folder that takes no new file may still have its old file written.
    if (old_.IsOpen() && system.KindOf(created) == TFileSystem::kNoAccess) return BeginInPlace();
    return Failed(created, FolderNameOf(target_));
  }
  created_ = true;
  if (old_.IsOpen() && system.KeepAttributes(old_.Handle, file_.Handle) != 0) {
    // The new file cannot be what the old one is (another owner, an
    // attribute that this process may not set): the old one takes the
    // bytes itself.
    RemoveTemporary();
    return BeginInPlace();
  }
  return 0;
}

std::uint32_t TFileReplacement::BeginInPlace() {
  in_place_ = true;
  if (const std::uint32_t made = MakeCopy(); made != 0) return made;
  touched_ = true;
  // The new bytes are written from the file's start; Finish cuts what is
  // left of the old ones after them.
  if (old_.SeekTo(0) != 0) return Failed(CodeOf(old_));
  return 0;
}

std::uint32_t TFileReplacement::MakeCopy() {
  TFileSystem& system = CurrentFileSystem();
  std::string partial = MarkedPath(target_.substr(0, NameStart(target_)), ".copy");
  int watched = WatchTemporary(partial.c_str());
  // A new file of its owner alone, whose name no link can lead elsewhere:
  // the user's temporary folder may be everyone's, and the name is one that
  // another user can guess.
  TStreamFile copy;
  std::uint32_t opened = copy.OpenNew(TString(partial.c_str()));
  std::string elsewhere;
  if (opened != 0 && system.KindOf(opened) == TFileSystem::kNoAccess &&
      system.TemporaryFolder(elsewhere) == 0) {
    // A folder that takes no new file: the copy goes to the user's
    // temporary folder, where the file's bytes can be read back from.
    UnwatchTemporary(watched);
    partial = MarkedPath(elsewhere, ".copy");
    watched = WatchTemporary(partial.c_str());
    opened = copy.OpenNew(TString(partial.c_str()));
  }
  if (opened != 0) {
    UnwatchTemporary(watched);
    return Failed(opened, partial);
  }
  bool old_failed = false;
  const std::uint32_t copied = CopyAll(old_, copy, old_failed);
  copy.Close();
  // Named as whole only once every byte of it is on the disk: a copy that
  // still has its unfinished name is one whose file was not written over.
  const std::string whole = partial.substr(0, partial.size() - 5) + ".old";
  const std::uint32_t named = copied != 0 ? copied : system.Replace(partial.c_str(), whole.c_str());
  if (named != 0) {
    system.Remove(partial.c_str());
    UnwatchTemporary(watched);
    return Failed(named, old_failed ? path_ : partial);
  }
  UnwatchTemporary(watched);
  copy_ = whole;
  return 0;
}

std::uint32_t TFileReplacement::Finish() {
  last_error_ = 0;
  failed_path_ = path_;
  // A device or a pipe has no disk to bring its bytes to (and many refuse
  // the flush).
  if (direct_) return 0;
  if (in_place_) {
    if (!touched_) return Failed(CurrentFileSystem().ErrorOf(TFileSystem::kNotFound));
    // What is left of the old bytes after the new ones goes.
    const std::uint64_t end = old_.SeekBy(0);
    if (end == TStreamFile::kInvalidPosition) return Failed(CodeOf(old_));
    old_.SetSize(end);
    if (old_.LastError() != 0) return Failed(old_.LastError());
    if (old_.Flush() == 0) return Failed(CodeOf(old_));
    return 0;
  }
  if (file_.Flush() == 0) return Failed(file_.LastError());
  return 0;
}

std::uint32_t TFileReplacement::Commit() {
  TFileSystem& system = CurrentFileSystem();
  last_error_ = 0;
  failed_path_ = path_;
  if (direct_) {
    old_.Close();
    committed_ = true;
    return 0;
  }
  if (in_place_) {
    if (!touched_) return Failed(system.ErrorOf(TFileSystem::kNotFound));
    // The new bytes are whole on the disk (Finish): their copy goes.
    system.Remove(copy_.c_str());
    copy_.clear();
    touched_ = false;
    old_.Close();
    committed_ = true;
    return 0;
  }
  if (!created_) return Failed(system.ErrorOf(TFileSystem::kNotFound));
  if (!old_.IsOpen()) {
    const std::uint32_t held = old_.OpenUpdate(TString(target_.c_str()));
    if (held != 0 && system.KindOf(held) != TFileSystem::kNotFound) return Failed(held);
  }
  // Kept once more, also for an old file that appeared since Create: a new
  // file that cannot be what the old one is does not take its place.
  if (old_.IsOpen() && system.KeepAttributes(old_.Handle, file_.Handle) != 0) return CommitInPlace();
  file_.Close();
  // Where the system renames nothing over a file that an open holds, the
  // hold ends just before the rename; the rename itself then fails on a file
  // that another program opened meanwhile.
  if (!system.ReplacesHeldFiles()) old_.Close();
  const std::uint32_t replaced = system.Replace(temporary_.c_str(), target_.c_str());
  if (replaced != 0) {
    // A replacement refused for want of access (one that could not keep the
    // old file's access control list) leaves the old file to take the bytes.
    if (system.KindOf(replaced) == TFileSystem::kNoAccess &&
        (old_.IsOpen() || old_.OpenUpdate(TString(target_.c_str())) == 0)) {
      return CommitInPlace();
    }
    old_.Close();
    return Failed(replaced);
  }
  old_.Close();
  committed_ = true;
  UnwatchTemporary(watched_);
  watched_ = -1;
  return 0;
}

std::uint32_t TFileReplacement::CommitInPlace() {
  TFileSystem& system = CurrentFileSystem();
  in_place_ = true;
  if (const std::uint32_t made = MakeCopy(); made != 0) return made;
  touched_ = true;
  // The new bytes, whole in the temporary file, go into the old one.
  if (!file_.IsOpen()) {
    if (const std::uint32_t opened = file_.OpenRead(TString(temporary_.c_str())); opened != 0) {
      return Failed(opened);
    }
  }
  bool new_failed = false;
  if (const std::uint32_t copied = CopyAll(file_, old_, new_failed); copied != 0) return Failed(copied);
  RemoveTemporary();
  system.Remove(copy_.c_str());
  copy_.clear();
  touched_ = false;
  old_.Close();
  committed_ = true;
  return 0;
}

void TFileReplacement::PutBack() {
  TStreamFile copy;
  bool copy_failed = false;
  if (copy.OpenRead(TString(copy_.c_str())) != 0 || CopyAll(copy, old_, copy_failed) != 0) {
    // The old bytes stay in their copy, for a person to take back.
    kept_copy_ = copy_;
    copy_.clear();
    return;
  }
  copy.Close();
  CurrentFileSystem().Remove(copy_.c_str());
  copy_.clear();
}

void TFileReplacement::RemoveTemporary() {
  if (created_ && !committed_) {
    file_.Close();
    CurrentFileSystem().Remove(temporary_.c_str());
    created_ = false;
  }
  UnwatchTemporary(watched_);
  watched_ = -1;
}

void TFileReplacement::Abandon() {
  RemoveTemporary();
  if (touched_ && !committed_) {
    PutBack();
    touched_ = false;
  } else if (!copy_.empty()) {
    CurrentFileSystem().Remove(copy_.c_str());
    copy_.clear();
  }
  old_.Close();
}

bool TFileReplacement::IsHeldElsewhere() const {
  return last_error_ != 0 && CurrentFileSystem().KindOf(last_error_) == TFileSystem::kHeldElsewhere;
}
