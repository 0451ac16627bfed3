// TFileReplacement: replaces one file so that a failure at any moment leaves
// the old bytes whole, and the file stays what it was besides its bytes: its
// owner, its group, its permissions, its access control list, its extended
// attributes and its names.
//
// Mostly the new bytes go to a temporary file beside the target (same
// folder, so the rename that puts it in place is one step), which is given
// all that the old file is besides its bytes, is flushed to the disk, and
// takes the old file's place only at Commit: a crash at any moment leaves
// the old file whole or the new one whole. Where a rename cannot keep the
// file what it was (a file of another owner that this process may not give
// a new file, an attribute that it may not set, a file with more than one
// name, a folder that takes no new file), the new bytes are written into the
// old file itself, and only after a copy of its old bytes is whole on the
// disk beside it (in the user's temporary folder where its own folder takes
// no new file): a failure, or an end without Commit, puts the old bytes back
// from the copy, and the copy goes once the new bytes are whole on the disk.
// A crash while the file is written so leaves that copy, under its name
// ".<name>.<process>.old", for a person to take back.
//
// The old file is held through the file stream's own lock from Hold until
// the end, so a file that another program (or another stream of this one)
// holds is refused before anything is written. A symbolic link is followed
// and the file it leads to is replaced; the link stays. A target that is a
// device or a pipe holds no bytes to keep: it is written directly.
// An object that ends without a successful Commit removes its temporary file;
// RemoveTemporariesOnEndingSignals (FileSystem.h) makes the ending signals
// remove it too, and Hold removes what a killed process left.
// All calls go to CurrentFileSystem(). Not thread-safe.
//
// Every step gives 0 or the system's error code, as the stream's opens do,
// ErrorText() says the reason of the last failure for a person, and
// FailedPath() which file or folder it concerns.
#pragma once

#include <cstdint>
#include <string>

#include "core/TString.h"
#include "stream/TStreamFile.h"

class TFileReplacement {
 public:
  // path: the file to replace, named as TStreamFile names files.
  explicit TFileReplacement(std::string path);
  // Abandons the replacement unless Commit completed it.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // Follows path's links, removes the temporary files that killed writers of
  // the same target left, and holds the old file for update where there is
  // one (a missing one is no failure). A file that may not be written, or
  // one held elsewhere (IsHeldElsewhere), gives its error code.
  std::uint32_t Hold();
  // Makes ready for the new bytes (after Hold): the temporary file beside the
  // target, or, where the old file is to be written itself, the copy of its
  // old bytes. 0 or the system's code: a folder that takes no new file where
  // there is no old file (FailedPath names the folder), a full disk.
  std::uint32_t Create();
  // The stream of the new bytes, open between Create and Commit, to be
  // written from its start.
  TStreamFile& File() { return direct_ || in_place_ ? old_ : file_; }
  // Brings the new bytes to the disk; 0 or the system's code (a full disk
  // that the system reports only now, a failed device).
  std::uint32_t Finish();
  // Puts the new bytes in the old file's place, keeping what the old file
  // was; 0 or the system's code. An old file that appeared since Hold is
  // held now, or refused.
  std::uint32_t Commit();
  // Gives up: the temporary file is removed and the old file keeps its old
  // bytes (put back from their copy where they had been written over).
  void Abandon();

  // The code of the last failed step, 0 when none failed.
  std::uint32_t LastError() const { return last_error_; }
  // Whether the last failure was another program's hold on the old file.
  bool IsHeldElsewhere() const;
  // The reason of the last failure in words (TStreamFile::ErrorText).
  TString ErrorText() const { return TStreamFile::ErrorText(last_error_); }
  // What the last failure concerns: the file as it was given (Path()), its
  // folder (without a separator at the end) when no file could be made
  // there, or the copy of the old bytes when that could not be made.
  const std::string& FailedPath() const { return failed_path_; }
  // The copy that holds the old bytes when they could not be put back into
  // the file after a failure (a second failure while putting them back);
  // empty otherwise. It stays for a person to take back.
  const std::string& KeptCopy() const { return kept_copy_; }
  // The file to replace, as it was given.
  const std::string& Path() const { return path_; }

  // The temporary name of a new file for the file at target: in its folder,
  // hidden, and marked with the process, so that two writers never share one.
  // It fits any name that the folder holds: a name too long to take the
  // marks is cut and given a digest of the whole instead.
  static std::string TemporaryPathOf(const std::string& target, std::uint32_t process);

 private:
  std::uint32_t Failed(std::uint32_t error, const std::string& failed_path);
  std::uint32_t Failed(std::uint32_t error) { return Failed(error, path_); }
  void RemoveLeftovers() const;
  // The path of the file of this process for target's name in folder, with
  // the ending of its kind (".new", ".copy", ".old").
  std::string MarkedPath(const std::string& folder, const char* ending) const;
  std::uint32_t BeginInPlace();
  std::uint32_t MakeCopy();
  std::uint32_t CommitInPlace();
  void PutBack();
  void RemoveTemporary();

  std::string path_;
  std::string target_;  // path_ with its links followed
  std::string temporary_;
  std::string copy_;  // the whole copy of the old bytes, while there is one
  std::string failed_path_;
  std::string kept_copy_;
  TStreamFile old_;
  TStreamFile file_;
  bool direct_ = false;    // the target is a device or a pipe, written as it is
  bool in_place_ = false;  // the new bytes go into the old file itself
  bool touched_ = false;   // in place: the old bytes may be written over
  bool created_ = false;
  bool committed_ = false;
  int watched_ = -1;  // the ending signals' slot of the temporary file
  std::uint32_t last_error_ = 0;
};
