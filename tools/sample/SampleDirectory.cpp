// The sample directory maker. Every choice is drawn from one SplitMix64 in a
// fixed order, with integer arithmetic only, so that the bytes depend on the
// seed alone.
#include "SampleDirectory.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "DirectoryFields.h"
#include "FileSystem.h"
#include "SampleWords.h"
#include "SplitMix64.h"
#include "TStreamFile.h"
#include "TString.h"
#include "Translation.h"

namespace {

constexpr std::uint8_t kEndByte = 0x1A;
// Records made and written at a time.
constexpr std::uint32_t kChunkRecords = 8192;

// A draw over items whose shares fall with their rank like 1 / (rank + offset):
// a few items are very common and the rest share a long tail.
class RankedChoice {
 public:
  RankedChoice(std::size_t count, std::uint64_t offset) {
    std::uint64_t total = 0;
    for (std::size_t rank = 0; rank < count; ++rank) {
      total += 1000000000ull / (rank + offset);
      bounds_.push_back(total);
    }
  }
  explicit RankedChoice(const std::vector<std::uint32_t>& shares) {
    std::uint64_t total = 0;
    for (std::uint32_t share : shares) bounds_.push_back(total += share);
  }

  std::size_t Draw(SplitMix64& random) const {
    const std::uint64_t point = random.Below(bounds_.back());
    std::size_t low = 0;
    std::size_t high = bounds_.size() - 1;
    while (low < high) {  // the first bound above point
      const std::size_t middle = (low + high) / 2;
      if (bounds_[middle] > point) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }

 private:
  std::vector<std::uint64_t> bounds_;
};

// A mix of two numbers that does not depend on the seed, so that a house is
// the same kind of house for every record that lives in it.
std::uint32_t HouseMix(std::uint64_t street, std::uint64_t number) {
  SplitMix64 mix(street * 1000003ull + number);
  return static_cast<std::uint32_t>(mix.Next() >> 32);
}

// Makes one record after another.
class RecordMaker {
 public:
  explicit RecordMaker(std::uint64_t seed)
      : words_(GetSampleWords()),
        random_(seed),
        surnames_(words_.maleSurnames.size(), 12),
        streets_(words_.streets.size(), 2),
        nameInitials_(words_.nameInitialShares),
        patronymicInitials_(words_.patronymicInitialShares) {
    fields_.resize(TSubscriber::kFieldCount);
  }

  // The fields of the next record; deleted marks about one record in a
  // hundred.
  const std::vector<std::string>& Next(bool& deleted) {
    // About one record in twenty is another member of the household before
    // it: the same phone and address, the family's surname in either form.
    const bool household = made_ > 0 && random_.Chance(1, 20);
    if (!household) {
      surname_ = surnames_.Draw(random_);
      street_ = streets_.Draw(random_);
      MakePhone();
      MakeAddress();
    }
    MakeName();
    deleted = random_.Chance(1, 100);
    ++made_;
    return fields_;
  }

 private:
  // Five to seven digits, the first not 0; seven-digit numbers are the most
  // usual. The writer aligns them to the right of the field.
  void MakePhone() {
    const std::uint64_t draw = random_.Below(100);
    const int digits = draw < 55 ? 7 : draw < 90 ? 6 : 5;
    std::string& phone = fields_[TSubscriber::kPhone];
    phone.clear();
    phone.push_back(static_cast<char>('1' + random_.Below(9)));
    for (int i = 1; i < digits; ++i) phone.push_back(static_cast<char>('0' + random_.Below(10)));
  }

  // "Иванова А.П.": the surname in the form of the person's sex and two
  // initials.
  void MakeName() {
    const bool female = random_.Chance(52, 100);
    std::string& name = fields_[TSubscriber::kSurname];
    name = female ? words_.femaleSurnames[surname_] : words_.maleSurnames[surname_];
    name += ' ';
    name += words_.nameInitials[nameInitials_.Draw(random_)];
    name += '.';
    name += words_.patronymicInitials[patronymicInitials_.Draw(random_)];
    name += '.';
  }

  // A house number (small numbers more often), sometimes with a letter or a
  // building number ("7а", "12/2"); a flat unless the house is a private one.
  void MakeAddress() {
    fields_[TSubscriber::kStreet] = words_.streets[street_];
    // The smaller of two draws: low numbers are the common ones.
    const std::uint64_t first = random_.Below(160);
    const std::uint64_t number = 1 + std::min(first, random_.Below(160));
    std::string& house = fields_[TSubscriber::kHouse];
    house = std::to_string(number);
    const std::uint64_t suffix = random_.Below(100);
    if (suffix < 8) {
      house += words_.houseLetters[random_.Below(words_.houseLetters.size())];
    } else if (suffix < 12) {
      house += '/';
      house += std::to_string(1 + random_.Below(4));
    }

    // Whether a house has flats, and how many, is a property of the house:
    // the main streets have few private houses, the side streets many.
    const std::uint32_t mix = HouseMix(street_, number);
    const std::uint32_t privateShare = street_ < 20 ? 5 : street_ < 150 ? 25 : 50;
    std::string& flat = fields_[TSubscriber::kFlat];
    if (mix % 100 < privateShare) {
      flat.clear();
    } else {
      const std::uint32_t flats = 12 + (mix >> 8) % 240;
      flat = std::to_string(1 + random_.Below(flats));
    }
  }

  const SampleWords& words_;
  SplitMix64 random_;
  RankedChoice surnames_;
  RankedChoice streets_;
  RankedChoice nameInitials_;
  RankedChoice patronymicInitials_;
  std::vector<std::string> fields_;
  std::size_t surname_ = 0;
  std::size_t street_ = 0;
  std::uint64_t made_ = 0;
};

// The path of a UTF-8 name, which is how the program's file names travel on
// every system (a plain string would be taken in the ANSI code page on
// Windows).
std::filesystem::path Utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

// "<path>: <what>: <the stream's reason>".
std::string StreamError(const std::string& path, const char* what, const TStreamFile& file) {
  return path + ": " + what + ": " + file.ErrorText().Data();
}

// The temporary files being written, for a signal handler to remove: fixed
// buffers and flags, since a handler may neither allocate nor lock.
constexpr std::size_t kTemporarySlots = 2;
constexpr std::size_t kTemporaryPathBytes = 4096;
char temporaryPaths[kTemporarySlots][kTemporaryPathBytes];
volatile std::sig_atomic_t temporaryInUse[kTemporarySlots];

extern "C" void RemoveTemporariesAndEnd(int signal) {
  for (std::size_t i = 0; i < kTemporarySlots; ++i) {
    if (temporaryInUse[i] != 0) ::unlink(temporaryPaths[i]);
  }
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// The temporary name of a new file beside folder/name: in the same folder, so
// that the rename that puts it in place is atomic; hidden; and marked with the
// process, so that two makers never share one.
std::string TemporaryPath(const std::string& folder, const char* name) {
  return folder + "." + name + "." + std::to_string(::getpid()) + ".new";
}

// Whether entry is a temporary file of the maker for name.
bool IsTemporaryOf(const std::string& entry, const char* name) {
  const std::string prefix = std::string(".") + name + ".";
  const std::string suffix = ".new";
  if (entry.size() <= prefix.size() + suffix.size() || entry.compare(0, prefix.size(), prefix) != 0 ||
      entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return false;
  }
  const std::string digits = entry.substr(prefix.size(), entry.size() - prefix.size() - suffix.size());
  return digits.find_first_not_of("0123456789") == std::string::npos;
}

// Removes the temporary files that a maker killed midway left in folder.
// One that a running maker still writes is held by it, and stays.
void RemoveLeftovers(const std::string& folder) {
  std::error_code failed;
  std::vector<std::string> leftovers;
  for (std::filesystem::directory_iterator it(Utf8Path(folder.empty() ? "." : folder), failed), end;
       !failed && it != end; it.increment(failed)) {
    const std::u8string name = it->path().filename().u8string();
    const std::string entry(name.begin(), name.end());
    if (IsTemporaryOf(entry, "phone.dbf") || IsTemporaryOf(entry, "streets.bin")) {
      leftovers.push_back(folder + entry);
    }
  }
  for (const std::string& path : leftovers) {
    TStreamFile probe;
    if (probe.OpenUpdate(TString(path.c_str())) != 0) continue;
    probe.Close();
    std::filesystem::remove(Utf8Path(path), failed);
  }
}

// One file of the directory being replaced. The old file is held, through the
// directory's own file stream, from the start until the new one has taken its
// place, so that a file that a running window (or another program) holds is
// refused before anything is written, and cannot be taken while the new one
// is made. The new file is written beside the old one under a temporary name
// and renamed over it only when it is complete and flushed: a run that fails
// or is killed midway leaves the old file whole. A replacement that was not
// committed removes its temporary file.
class Replacement {
 public:
  Replacement(const std::string& folder, const char* name, std::size_t slot)
      : path_(folder + name), temporary_(TemporaryPath(folder, name)), slot_(slot) {}
  ~Replacement() {
    if (created_ && !committed_) {
      file_.Close();
      std::error_code ignored;
      std::filesystem::remove(Utf8Path(temporary_), ignored);
    }
    temporaryInUse[slot_] = 0;
  }
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  // Holds the old file, where there is one; false with error set when it
  // cannot be replaced.
  bool Hold(std::string& error) {
    // Opened for update, so that a file that may not be written is not
    // replaced either.
    const std::uint32_t code = old_.OpenUpdate(TString(path_.c_str()));
    if (code == 0 || CurrentFileSystem().KindOf(code) == TFileSystem::kNotFound) return true;
    error = StreamError(path_, Translated("cannot be replaced"), old_);
    return false;
  }

  // Creates the temporary file; false with error set on failure.
  bool Create(std::string& error) {
    if (temporary_.size() < kTemporaryPathBytes) {
      std::memcpy(temporaryPaths[slot_], temporary_.c_str(), temporary_.size() + 1);
      temporaryInUse[slot_] = 1;
    }
    created_ = file_.OpenCreate(TString(temporary_.c_str())) == 0;
    // Named by the file that it is to become: the temporary name is this
    // maker's own business, and the reason (a folder that may not be
    // written, a full disk) is the same.
    if (!created_) error = StreamError(path_, Translated("cannot be created"), file_);
    return created_;
  }

  TStreamFile& File() { return file_; }
  const std::string& Path() const { return path_; }

  // Flushes the new file to the disk and closes it; false with error set
  // when it did not all arrive.
  bool Finish(std::string& error) {
    const bool flushed = file_.Flush() != 0;
    if (!flushed) error = StreamError(path_, Translated("cannot be written"), file_);
    file_.Close();
    return flushed;
  }

  // Puts the new file in the old one's place; false with error set when it
  // cannot. An old file that appeared since Hold is held now, or refused.
  bool Commit(std::string& error) {
    if (!old_.IsOpen() && !Hold(error)) return false;
    std::error_code failed;
    if (old_.IsOpen()) {
      // The new file keeps the old one's permissions.
      const auto permissions = std::filesystem::status(Utf8Path(path_), failed).permissions();
      if (!failed) std::filesystem::permissions(Utf8Path(temporary_), permissions, failed);
    }
    // Let go just before the rename: Windows renames nothing over a file that
    // an open holds without sharing.
    old_.Close();
    std::filesystem::rename(Utf8Path(temporary_), Utf8Path(path_), failed);
    if (failed) {
      error = path_ + ": " + Translated("cannot be replaced") + ": " + failed.message();
      return false;
    }
    committed_ = true;
    return true;
  }

 private:
  std::string path_;
  std::string temporary_;
  std::size_t slot_;
  TStreamFile old_;
  TStreamFile file_;
  bool created_ = false;
  bool committed_ = false;
};

// Writes size bytes of data to file; false with error set on failure.
bool WriteAll(TStreamFile& file, const void* data, std::size_t size, const std::string& path,
              std::string& error) {
  if (size == 0) return true;
  if (file.Write(data, static_cast<std::uint32_t>(size)) == 0) return true;
  // A write that the system stopped taking without an error is a full disk.
  error = file.LastError() != 0 ? StreamError(path, Translated("cannot be written"), file)
                                : path + ": " + Translated("cannot be written") + ": " +
                                      Translated("the disk took no more bytes");
  return false;
}

bool WriteTable(Replacement& table, const SampleOptions& options, std::string& error) {
  DbfWriter writer(SampleFields());
  for (const DirectoryField& field : kDirectoryFields) {
    if (field.rightAligned) writer.RightAlign(field.key);
  }
  std::vector<std::uint8_t> header = writer.HeaderBytes(options.records);
  if (options.date) {
    header[1] = static_cast<std::uint8_t>(options.date->year - 1900);
    header[2] = static_cast<std::uint8_t>(options.date->month);
    header[3] = static_cast<std::uint8_t>(options.date->day);
  }

  TStreamFile& file = table.File();
  const std::string& path = table.Path();
  bool ok = WriteAll(file, header.data(), header.size(), path, error);

  // Chunks of kChunkRecords records (well below 4 GiB each, the most one
  // Write takes) keep the system calls few.
  RecordMaker maker(options.seed);
  std::vector<std::uint8_t> chunk;
  std::uint32_t left = options.records;
  while (ok && left > 0) {
    const std::uint32_t count = std::min(left, kChunkRecords);
    chunk.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      bool deleted = false;
      const std::vector<std::string>& fields = maker.Next(deleted);
      writer.AppendRecordBytes(chunk, fields, deleted);
    }
    ok = WriteAll(file, chunk.data(), chunk.size(), path, error);
    left -= count;
  }
  if (ok) ok = WriteAll(file, &kEndByte, 1, path, error);
  return ok;
}

bool WriteStreets(Replacement& streets, std::string& error) {
  std::string bytes;
  for (const std::string& street : GetSampleWords().streets) {
    bytes += street;
    bytes += '\0';
  }
  return WriteAll(streets.File(), bytes.data(), bytes.size(), streets.Path(), error);
}

}  // namespace

std::vector<DbfFieldSpec> SampleFields() {
  std::vector<DbfFieldSpec> fields;
  for (const DirectoryField& field : kDirectoryFields) {
    fields.push_back({field.dbfName, 'C', field.width, 0});
  }
  return fields;
}

bool WriteSampleDirectory(const std::string& dir, const SampleOptions& options,
                          std::string& error) {
  error.clear();
  if (options.records > kMaxSampleRecords) {
    error = Substituted(Translated("at most %s records fit in a table below 4 GiB"),
                        {std::to_string(kMaxSampleRecords)});
    return false;
  }
  std::error_code made;
  // The name is UTF-8, as every file name of the program is.
  const std::filesystem::path folder(std::u8string(dir.begin(), dir.end()));
  std::filesystem::create_directories(folder, made);
  if (made) {
    error = dir + ": " + Translated("cannot be made") + ": " + made.message();
    return false;
  }
  const std::string prefix = dir.empty() || dir.back() == '/' ? dir : dir + "/";
  RemoveLeftovers(prefix);
  // Both old files are held before anything is written, and both new ones
  // are complete before either takes its place.
  Replacement table(prefix, "phone.dbf", 0);
  Replacement streets(prefix, "streets.bin", 1);
  return table.Hold(error) && streets.Hold(error) && table.Create(error) &&
         WriteTable(table, options, error) && table.Finish(error) && streets.Create(error) &&
         WriteStreets(streets, error) && streets.Finish(error) && table.Commit(error) &&
         streets.Commit(error);
}

void RemoveTemporariesOnSignals() {
  // Windows has no hang-up signal; there a temporary file that its maker
  // still held when it ended is removed by the next run instead.
#ifdef SIGHUP
  std::signal(SIGHUP, RemoveTemporariesAndEnd);
#endif
  for (const int signal : {SIGINT, SIGTERM}) std::signal(signal, RemoveTemporariesAndEnd);
}
