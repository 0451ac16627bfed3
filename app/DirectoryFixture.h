// Files for the window tests: a fresh working folder that is the current
// directory while it exists (the program looks for "phone.dbf" and
// "streets.bin" there), the directory table's layout for the dBase writer, and
// Windows-1251 texts for typing and reading back. Tests only; not thread-safe.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>
#include <QTimer>

#include "DbfWriter.h"
#include "Resources.h"
#include "TSubscriber.h"

class CDirectoryDlg;
class QLineEdit;
class QWidget;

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
// The characters of bytes, as a user types them.
QString TypedText(const std::string& cp1251);
// The bytes of a UTF-8 literal; a character outside the model gives '?'.
std::string Cp1251(const char* utf8);

// Types text into widget key by key, as a keyboard with the text's letters
// would (the toolkit's own keyClicks knows Latin-1 keys only).
void TypeText(QWidget* widget, const QString& text);

// The query inputs of the main dialog, in the order of the record's fields:
// phone, surname, street, house, flat.
inline constexpr int kQueryInputs[] = {IDC_PHONE, IDC_NAME, IDC_STREET, IDC_HOUSE, IDC_FLAT};
static_assert(std::size(kQueryInputs) == TSubscriber::kFieldCount,
              "the window tests type into one input per field");

// The line edit of a query input: the edit itself, or the street box's edit
// part.
QLineEdit* InputOf(const CDirectoryDlg& dialog, int id);
// Empties the query inputs and types the texts (Windows-1251, in the
// order of kQueryInputs) into them key by key, as a user does.
void TypeQuery(const CDirectoryDlg& dialog, const std::string (&texts)[TSubscriber::kFieldCount]);

// While it exists, answers every modal window that opens (the About box): it
// records the window's caption, labels and buttons, then presses its "OK"
// button, or closes it when it has none. Checks the toolkit every few
// milliseconds, from inside the modal window's own event loop.
class ModalWatcher {
 public:
  struct Seen {
    QString title;
    QStringList labels;
    QStringList buttons;
    bool ownedByMain = false;  // its parent window is the main dialog's
  };

  // main: the window that is never answered (the main dialog), or null.
  explicit ModalWatcher(const QWidget* main);
  const std::vector<Seen>& seen() const { return seen_; }

 private:
  void Check();

  const QWidget* main_;
  QTimer timer_;
  std::vector<Seen> seen_;
};
