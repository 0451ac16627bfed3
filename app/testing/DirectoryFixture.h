// Files for the window tests: a fresh working folder that is the current
// directory while it exists (the program looks for "phone.dbf" and
// "streets.bin" there), the directory table's layout for the dBase writer, and
// Windows-1251 texts for typing and reading back. Tests only; not thread-safe.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "app/resources/Resources.h"
#include "directory/TSubscriber.h"
#include "stream/DbfWriter.h"

class CDirectoryDlg;
class CWnd;

class WorkingFolder {
 public:
  // Makes the folder and changes into it.
  WorkingFolder();
  // Changes back to the previous directory and removes the folder.
  ~WorkingFolder();
  WorkingFolder(const WorkingFolder&) = delete;
  WorkingFolder& operator=(const WorkingFolder&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Root() const { return root_; }
  std::string Path(const std::string& name) const { return root_ + "/" + name; }

 private:
  std::string root_;
  std::string previous_;
  bool ok_ = false;
};

// Widths of the directory table's fields: phone (right-aligned), surname,
// street, house, flat.
inline constexpr std::uint8_t kPhoneFieldWidth = 8;
inline constexpr std::uint8_t kSurnameWidth = 24;
inline constexpr std::uint8_t kStreetWidth = 32;
inline constexpr std::uint8_t kHouseWidth = 6;
inline constexpr std::uint8_t kFlatWidth = 6;

// A writer with the directory's five character fields, the phone right-aligned.
DbfWriter DirectoryTable(std::uint8_t surnameWidth = kSurnameWidth,
                         std::uint8_t streetWidth = kStreetWidth);

bool WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool FileExists(const std::string& path);

// Windows-1251 texts as the tests know them: ASCII and the Cyrillic letters
// (А to я, Ё, ё), a small model of the code page independent of the layer's.
// The UTF-8 text of bytes, as a user types or reads them.
std::string Utf8(const std::string& cp1251);
// The bytes of a UTF-8 literal; a character outside the model gives '?'.
std::string Cp1251(const char* utf8);

// The query inputs of the main dialog, in the order of the record's fields:
// phone, surname, street, house, flat.
inline constexpr int kQueryInputs[] = {IDC_PHONE, IDC_NAME, IDC_STREET, IDC_HOUSE, IDC_FLAT};
static_assert(std::size(kQueryInputs) == TSubscriber::kFieldCount,
              "the window tests type into one input per field");

// Empties the query inputs and types the texts (Windows-1251, in the
// order of kQueryInputs) into them key by key, as a user does.
void TypeQuery(const CDirectoryDlg& dialog, const std::string (&texts)[TSubscriber::kFieldCount]);

// While it exists, answers every modal dialog that opens (the About box): it
// records the window's caption, labels and buttons, then presses its "OK"
// button, or closes it when it has none.
class ModalWatcher {
 public:
  struct Seen {
    std::string title;
    std::vector<std::string> labels;
    std::vector<std::string> buttons;
    bool ownedByMain = false;  // its owner is the main dialog's window
  };

  // main: the main dialog, or null.
  explicit ModalWatcher(const CWnd* main);
  ~ModalWatcher();
  ModalWatcher(const ModalWatcher&) = delete;
  ModalWatcher& operator=(const ModalWatcher&) = delete;
  const std::vector<Seen>& seen() const { return seen_; }

 private:
  const CWnd* main_;
  std::vector<Seen> seen_;
};
