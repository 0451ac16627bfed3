/*
 * Gives the window tests a temporary current directory, raw file access, text conversion and
 * simulated input. WorkingFolder switches the process into a new folder and back, so relative file
 * names resolve there during its lifetime. Utf8 and Cp1251 convert between table bytes and typed
 * text, and TypeQuery sends its texts through Utf8. ModalWatcher installs a hook that records a
 * modal dialog and then ends it, so a test is not left waiting in the modal loop.
 */
#include "app/testing/DirectoryFixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/CDirectoryDlg.h"
#include "testing/TestFolder.h"
#include "win/WinHooks.h"
#include "win/testing/WindowDriver.h"

WorkingFolder::WorkingFolder() {
  std::error_code error;
  const std::u8string previous = std::filesystem::current_path(error).u8string();
  previous_.assign(previous.begin(), previous.end());
  root_ = TestFolder::MakeFolder("zorgul_app");
  // With no folder made, ok_ stays false and the current directory is unchanged.
  if (root_.empty()) return;
  std::filesystem::current_path(TestFolder::Utf8Path(root_), error);
  ok_ = !error;
}

WorkingFolder::~WorkingFolder() {
  std::error_code ignored;
  // Leaves the folder before deleting it, so the process does not stand in a removed directory.
  if (!previous_.empty()) std::filesystem::current_path(TestFolder::Utf8Path(previous_), ignored);
  if (!root_.empty()) std::filesystem::remove_all(TestFolder::Utf8Path(root_), ignored);
}

DbfWriter DirectoryTable(std::uint8_t surnameWidth, std::uint8_t streetWidth) {
  DbfWriter writer({{"PHONE", 'C', kPhoneFieldWidth},
                    {"NAME", 'C', surnameWidth},
                    {"STREET", 'C', streetWidth},
                    {"HOUSE", 'C', kHouseWidth},
                    {"FLAT", 'C', kFlatWidth}});
  // Index 0 is PHONE, the first field in the list above.
  writer.RightAlign(0);
  return writer;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(TestFolder::Utf8Path(path), std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so the test below also catches a write that fails only then.
  file.close();
  return static_cast<bool>(file);
}

// A file that cannot be opened reads as an empty string, just like an empty file; FileExists tells
// them apart.
std::string ReadBytes(const std::string& path) {
  std::ifstream file(TestFolder::Utf8Path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(TestFolder::Utf8Path(path), ignored);
}

namespace {

void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else {
    // Two bytes reach up to U+07FF, enough for the callers here, whose highest character is
    // U+0451.
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::string Utf8(const std::string& cp1251) {
  std::string text;
  for (const char c : cp1251) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0xC0) {
      AppendUtf8(text, 0x0410 + (byte - 0xC0));  // А to я
    } else if (byte == 0xA8) {
      AppendUtf8(text, 0x0401);  // Ё
    } else if (byte == 0xB8) {
      AppendUtf8(text, 0x0451);  // ё
    } else {
      AppendUtf8(text, byte);
    }
  }
  return text;
}

std::string Cp1251(const char* utf8) {
  std::string bytes;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8);
  while (*p != 0) {
    char32_t u = *p++;
    if (u >= 0xC0 && u < 0xE0 && (*p & 0xC0) == 0x80) {
      // For example, Ж is D0 96: (0x10 << 6) | 0x16 = 0x0416, which becomes 0xC0 + 6 = 0xC6 below.
      u = ((u & 0x1F) << 6) | (*p++ & 0x3F);
    } else if (u >= 0x80) {
      while ((*p & 0xC0) == 0x80) ++p;  // outside the model
      // The continuation bytes were skipped first, so a longer character gives one '?' instead of
      // one per byte.
      u = '?';
    }
    if (u < 0x80) {
      bytes += static_cast<char>(u);
    } else if (u >= 0x0410 && u <= 0x044F) {
      bytes += static_cast<char>(0xC0 + (u - 0x0410));
    } else if (u == 0x0401) {
      bytes += '\xA8';
    } else if (u == 0x0451) {
      bytes += '\xB8';
    } else {
      bytes += '?';
    }
  }
  return bytes;
}

void TypeQuery(const CDirectoryDlg& dialog, const std::string (&texts)[TSubscriber::kFieldCount]) {
  for (std::uint32_t i = 0; i < TSubscriber::kFieldCount; ++i) {
    CWnd* input = dialog.GetDlgItem(kQueryInputs[i]);
    WindowDriver::ClearText(*input);
    WindowDriver::TypeText(*input, Utf8(texts[i]).c_str());
  }
}

ModalWatcher::ModalWatcher(const CWnd* main) : main_(main) {
  SetModalDialogHook([this](CDialog& dialog) {
    Seen seen;
    char title[256];
    dialog.GetWindowText(title, sizeof title);
    seen.title = title;
    CWnd* ok = nullptr;
    for (const WindowDriver::ControlInfo& control : WindowDriver::Controls(dialog)) {
      if (control.cls == ControlClass::Static) seen.labels.push_back(control.text);
      // A group box has the button class too, but it is a frame that nobody can press.
      if (control.cls == ControlClass::Button && !control.groupBox) {
        seen.buttons.push_back(control.text);
        if (control.text == "OK") ok = dialog.GetDlgItem(control.id);
      }
    }
    seen.ownedByMain = main_ != nullptr && WindowDriver::IsOwnedBy(dialog, *main_);
    // Recorded before the dialog is ended, while its controls can still be read.
    seen_.push_back(seen);
    if (ok != nullptr) {
      WindowDriver::Click(*ok);
    } else {
      WindowDriver::Close(dialog);
    }
  });
}

// The hook's lambda holds this object's address, so it must not outlive the watcher.
ModalWatcher::~ModalWatcher() { SetModalDialogHook(nullptr); }
