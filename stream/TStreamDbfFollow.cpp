// Following the table's file: whether the name still leads to the file that
// the table holds, and whether that file's header still says what the table
// read from it.
#include "stream/FileSystem.h"
#include "stream/TStreamDbf.h"

bool TStreamDbf::Follow(Followed& followed) {
  followed = kUnchanged;
  // Its own writer holds it: no other program that keeps to the locks can
  // have changed it.
  if (Writable && IsOpen()) return false;
  if (IsOpen()) {
    // The header is read where the search reads: the kept block and the
    // threads go first, so that nothing read with the old layout stays.
    BeginSearch();
    TFileSystem& system = CurrentFileSystem();
    TFileSystem::FileIdentity held;
    TFileSystem::FileIdentity named;
    if (system.IdentityOf(Handle, held) == 0 && system.IdentityOfName(name_.Data(), named) == 0 &&
        held == named) {
      std::uint32_t count = 0;
      if (HoldsLayoutRead(count)) {
        if (count != RecordCount) {
          RecordCount = count;
          followed = kRecounted;
        }
        // The table stands where it stood; the file stands in the header.
        Go(CurrentRecord);
        return false;
      }
      // Another layout in the file held (a table copied over it): read
      // afresh from it as Open reads, the file held as it is.
      followed = kReopened;
      Fields.Clear();
      ReleaseBlock();
      Refusal = TDbfRefusal();
      if (SeekTo(0) != 0) return Refuse(UnreadableAt(0));
      return ReadTable();
    }
  }
  // Another file under the name (or none), or a table that an earlier
  // refusal closed: opened as Open was asked. The held file is let go
  // first: a system that holds files for exclusive use would refuse to
  // open the same file beside it.
  const TString name = name_;
  const bool writable = Writable;
  const Hold hold = hold_;
  Close();
  followed = kReopened;
  return Open(name, writable, hold);
}
