// TFileReplacement: replaces one file so that a failure or a crash at any
// moment leaves either the old file whole or the new one whole, never a part.
// The new bytes go to a temporary file beside the target (same folder, so the
// rename that puts it in place is one step), are flushed to the disk, and
// take the old file's place with its permissions only at Commit. The old file
// is held through the file stream's own lock from Hold until the new one has
// taken its place, so a file that another program (or another stream of this
// one) holds is refused before anything is written. A symbolic link is
// followed and the file it leads to is replaced; the link stays. A target that
// is a device or a pipe holds no bytes to keep: it is written directly.
// An object that ends without a successful Commit removes its temporary file;
// RemoveTemporariesOnEndingSignals (FileSystem.h) makes the ending signals
// remove it too, and Hold removes what a killed process left.
// All calls go to CurrentFileSystem(). Not thread-safe.
//
// Every step gives 0 or the system's error code, as the stream's opens do,
// and ErrorText() says the reason of the last failure for a person.
#pragma once

#include <cstdint>
#include <string>

#include "core/TString.h"
#include "stream/TStreamFile.h"

class TFileReplacement {
 public:
  // path: the file to replace, named as TStreamFile names files.
  explicit TFileReplacement(std::string path);
  // Removes the temporary file unless Commit put it in place.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Follows path's links, removes the temporary files that killed writers of
  // the same target left, and holds the old file for update where there is
  // one (a missing one is no failure). A file that may not be written, or
  // one held elsewhere (IsHeldElsewhere), gives its error code.
  std::uint32_t Hold();
  // Creates the temporary file beside the target (after Hold). 0 or the
  // system's code: a folder that may not be written, a full disk.
  std::uint32_t Create();
  // The stream of the new bytes, open between Create and Commit.
  TStreamFile& File() { return direct_ ? old_ : file_; }
  // Brings the new bytes to the disk; 0 or the system's code (a full disk
  // that the system reports only now, a failed device).
  std::uint32_t Finish();
  // Puts the new file in the old one's place with the old one's
  // permissions; 0 or the system's code. An old file that appeared since
  // Hold is held now, or refused.
  std::uint32_t Commit();
  // Gives up: the temporary file is removed and the old file stays as it was.
  void Abandon();

  // The code of the last failed step, 0 when none failed.
  std::uint32_t LastError() const { return last_error_; }
  // Whether the last failure was another program's hold on the old file.
  bool IsHeldElsewhere() const;
  // The reason of the last failure in words (TStreamFile::ErrorText).
  TString ErrorText() const { return TStreamFile::ErrorText(last_error_); }
  // The file to replace, as it was given.
  const std::string& Path() const { return path_; }

  // The temporary name of a new file for the file at target: in its folder,
  // hidden, and marked with the process, so that two writers never share one.
  static std::string TemporaryPathOf(const std::string& target, std::uint32_t process);

 private:
  std::uint32_t Failed(std::uint32_t error) { return last_error_ = error; }
  void RemoveLeftovers() const;

  std::string path_;
  std::string target_;  // path_ with its links followed
  std::string temporary_;
  TStreamFile old_;
  TStreamFile file_;
  bool direct_ = false;  // the target is a device or a pipe, written as it is
  bool created_ = false;
  bool committed_ = false;
  int watched_ = -1;  // the ending signals' slot of the temporary file
  std::uint32_t last_error_ = 0;
};
