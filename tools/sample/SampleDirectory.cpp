// The sample directory maker. Every choice is drawn from one SplitMix64 in a
// fixed order, with integer arithmetic only, so that the bytes depend on the
// seed alone.
#include "tools/sample/SampleDirectory.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "core/TString.h"
#include "directory/DirectoryFields.h"
#include "stream/TFileReplacement.h"
#include "stream/TStreamFile.h"
#include "tools/sample/SampleWords.h"
#include "tools/sample/SplitMix64.h"
#include "tools/terminal/FileErrorText.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/Translation.h"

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
        surnames_(words_.male_surnames.size(), 12),
        streets_(words_.streets.size(), 2),
        name_initials_(words_.name_initial_shares),
        patronymic_initials_(words_.patronymic_initial_shares) {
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
    name = female ? words_.female_surnames[surname_] : words_.male_surnames[surname_];
    name += ' ';
    name += words_.name_initials[name_initials_.Draw(random_)];
    name += '.';
    name += words_.patronymic_initials[patronymic_initials_.Draw(random_)];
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
      house += words_.house_letters[random_.Below(words_.house_letters.size())];
    } else if (suffix < 12) {
      house += '/';
      house += std::to_string(1 + random_.Below(4));
    }

    // Whether a house has flats, and how many, is a property of the house:
    // the main streets have few private houses, the side streets many.
    const std::uint32_t mix = HouseMix(street_, number);
    const std::uint32_t private_share = street_ < 20 ? 5 : street_ < 150 ? 25 : 50;
    std::string& flat = fields_[TSubscriber::kFlat];
    if (mix % 100 < private_share) {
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
  RankedChoice name_initials_;
  RankedChoice patronymic_initials_;
  std::vector<std::string> fields_;
  std::size_t surname_ = 0;
  std::size_t street_ = 0;
  std::uint64_t made_ = 0;
};

// "<path>: <what>: <the reason>", in the user's language, of the part that
// failed: the file, or its folder where no file could be made (or the copy
// of its old bytes), which cannot be written; old bytes that could not be
// put back are named where they stay.
std::string ReplacementError(const TFileReplacement& file, const char* what) {
  std::string error = SystemText(file.FailedPath()) + ": " +
                      (file.FailedPath() == file.Path() ? what : Translated("cannot be written")) + ": " +
                      FileErrorText(file.LastError());
  if (!file.KeptCopy().empty()) {
    error += "\n" + Substituted(Translated("%s: its old bytes are kept in %s"),
                                {SystemText(file.Path()), SystemText(file.KeptCopy())});
  }
  return error;
}

using Reason = std::optional<std::string>;

// One file of the directory being replaced (TFileReplacement), with the
// maker's words for each step: none when the step worked, else the reason.
class Replacement {
 public:
  explicit Replacement(const std::string& path) : file_(path) {}

  Reason Hold() { return Step(file_.Hold(), Translated("cannot be replaced")); }
  // Named by the file that it is to become: the temporary name is the
  // facility's own business, and the reason (a folder that may not be
  // written, a full disk) is the same.
  Reason Create() { return Step(file_.Create(), Translated("cannot be created")); }
  Reason Finish() { return Step(file_.Finish(), Translated("cannot be written")); }
  Reason Commit() { return Step(file_.Commit(), Translated("cannot be replaced")); }

  TStreamFile& File() { return file_.File(); }
  const std::string& Path() const { return file_.Path(); }

 private:
  // result is the facility's: 0 or the system's error code.
  Reason Step(std::uint32_t result, const char* what) {
    if (result == 0) return std::nullopt;
    // Given up at once, so that the reason can say where old bytes stay that
    // could not be put back.
    file_.Abandon();
    return ReplacementError(file_, what);
  }

  TFileReplacement file_;
};

// Writes size bytes of data to file; the reason when it could not.
Reason WriteAll(TStreamFile& file, const void* data, std::size_t size, const std::string& path) {
  if (size == 0) return std::nullopt;
  if (file.Write(data, static_cast<std::uint32_t>(size)) == 0) return std::nullopt;
  // A write that the system stopped taking without an error is a full disk.
  return SystemText(path) + ": " + Translated("cannot be written") + ": " +
         (file.LastError() != 0 ? FileErrorText(file.LastError())
                                : std::string(Translated("the disk took no more bytes")));
}

Reason WriteTable(Replacement& table, const SampleOptions& options) {
  DbfWriter writer(SampleFields());
  for (const DirectoryField& field : kDirectoryFields) {
    if (field.right_aligned) writer.RightAlign(field.key);
  }
  std::vector<std::uint8_t> header = writer.HeaderBytes(options.records);
  if (options.date) {
    header[1] = static_cast<std::uint8_t>(options.date->year - 1900);
    header[2] = static_cast<std::uint8_t>(options.date->month);
    header[3] = static_cast<std::uint8_t>(options.date->day);
  }

  TStreamFile& file = table.File();
  const std::string& path = table.Path();
  Reason error = WriteAll(file, header.data(), header.size(), path);

  // Chunks of kChunkRecords records (well below 4 GiB each, the most one
  // Write takes) keep the system calls few.
  RecordMaker maker(options.seed);
  std::vector<std::uint8_t> chunk;
  std::uint32_t left = options.records;
  while (!error && left > 0) {
    const std::uint32_t count = std::min(left, kChunkRecords);
    chunk.clear();
    for (std::uint32_t i = 0; i < count; ++i) {
      bool deleted = false;
      const std::vector<std::string>& fields = maker.Next(deleted);
      writer.AppendRecordBytes(chunk, fields, deleted);
    }
    error = WriteAll(file, chunk.data(), chunk.size(), path);
    left -= count;
  }
  if (!error) error = WriteAll(file, &kEndByte, 1, path);
  return error;
}

Reason WriteStreets(Replacement& streets) {
  std::string bytes;
  for (const std::string& street : GetSampleWords().streets) {
    bytes += street;
    bytes += '\0';
  }
  return WriteAll(streets.File(), bytes.data(), bytes.size(), streets.Path());
}

// The reason to refuse dir when it holds phone.dbf or streets.bin in any
// form (a link that leads nowhere too: the write would follow it), naming
// dir and what it holds; none otherwise. A name that the system cannot
// answer for is left to the replacement's own hold, whose reason says why.
Reason RefusedDirectory(const std::string& dir, const std::string& prefix) {
  std::vector<std::string> held;
  for (const char* name : {"phone.dbf", "streets.bin"}) {
    const std::string path = prefix + name;
    std::error_code unknown;
    const std::filesystem::file_status status = std::filesystem::symlink_status(
        std::filesystem::path(std::u8string(path.begin(), path.end())), unknown);
    if (!unknown && std::filesystem::exists(status)) held.emplace_back(name);
  }
  if (held.empty()) return std::nullopt;
  const std::string what = held.size() == 1 ? held[0] : held[0] + Translated(" and ") + held[1];
  return Substituted(
      Translated("%s: holds %s already; --force replaces the directory with a made-up one"),
      {dir.empty() ? std::string(".") : SystemText(dir), what});
}

}  // namespace

std::vector<DbfFieldSpec> SampleFields() {
  std::vector<DbfFieldSpec> fields;
  for (const DirectoryField& field : kDirectoryFields) {
    fields.push_back({field.dbf_name, 'C', field.width, 0});
  }
  return fields;
}

std::optional<std::string> WriteSampleDirectory(const std::string& given, const SampleOptions& options) {
  // Made, opened and named in the system's form, in which a person reads it.
  const std::string dir = SystemPath(given);
  if (options.records > kMaxSampleRecords) {
    return Substituted(Translated("at most %s records fit in a table below 4 GiB"),
                       {std::to_string(kMaxSampleRecords)});
  }
  std::error_code made;
  // The name is UTF-8, as every file name of the program is.
  const std::filesystem::path folder(std::u8string(dir.begin(), dir.end()));
  std::filesystem::create_directories(folder, made);
  if (made)
    return SystemText(dir) + ": " + Translated("cannot be made") + ": " + SystemText(made.message());
  const std::string prefix = dir.empty() || dir.back() == kPathSeparator ? dir : dir + kPathSeparator;
  if (!options.replace) {
    if (Reason refused = RefusedDirectory(dir, prefix)) return refused;
  }
  // Both old files are held before anything is written, and both new ones
  // are complete before either takes its place.
  Replacement table(prefix + "phone.dbf");
  Replacement streets(prefix + "streets.bin");
  Reason error = table.Hold();
  if (!error) error = streets.Hold();
  if (!error) error = table.Create();
  if (!error) error = WriteTable(table, options);
  if (!error) error = table.Finish();
  if (!error) error = streets.Create();
  if (!error) error = WriteStreets(streets);
  if (!error) error = streets.Finish();
  if (!error) error = table.Commit();
  if (!error) error = streets.Commit();
  return error;
}
