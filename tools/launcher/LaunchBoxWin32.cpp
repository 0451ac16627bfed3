/*
 * Asks for the directory's folder with the Windows task dialog and the system's folder picker.
 * AskDirectoryFolder shows the box, calls pick and checks the result with PickedFolderFaultText,
 * going round until a folder passes or the box is left. A refused folder changes both the text
 * shown and the start of the next pick, while a cancelled pick changes neither. Text is UTF-8
 * between the functions and wide only at the system's calls.
 */
#include "tools/launcher/LaunchBoxWin32.h"

#include <commctrl.h>
#include <shobjidl.h>

#include <optional>
#include <string>

#include "tools/launcher/LaunchFolder.h"
#include "tools/launcher/WideTextWin32.h"
#include "tools/terminal/Translation.h"

namespace {

// The program's name, the same in every language.
const wchar_t kTitle[] = L"Зоргуль";

std::string Utf8(const wchar_t* wide) {
  // With the length given as -1 the size counts the closing NUL: "abc" gives 4, an empty text 1
  // and a failure 0.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return {};
  std::string utf8(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), size, nullptr, nullptr);
  // Drops the NUL that the call wrote, so "abc" ends with size 3.
  utf8.resize(static_cast<std::size_t>(size - 1));
  return utf8;
}

// Shows the box once; true when «Выбрать папку…» was pressed.
bool AskOnce(const std::string& shown) {
  // config keeps bare pointers into content, choose and leave, so these must live until
  // TaskDialogIndirect returns.
  const std::wstring content = WideFromUtf8(
      shown + "\n\n" +
      Translated("Choose the directory's folder, the one that holds the files phone.dbf and "
                 "streets.bin: Зоргуль will remember it and open it straight away from then on."));
  const std::wstring choose = WideFromUtf8(Translated("Choose a folder…"));
  const std::wstring leave = WideFromUtf8(Translated("Quit"));
  // The leave button shares IDCANCEL with Escape and the close box, so all three give the same
  // answer.
  const TASKDIALOG_BUTTON buttons[] = {{kChooseFolderButton, choose.c_str()}, {IDCANCEL, leave.c_str()}};
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_SIZE_TO_CONTENT;
  config.pszWindowTitle = kTitle;
  config.pszMainIcon = TD_WARNING_ICON;
  config.pszContent = content.c_str();
  config.cButtons = static_cast<UINT>(std::size(buttons));
  config.pButtons = buttons;
  config.nDefaultButton = kChooseFolderButton;
  int pressed = IDCANCEL;
  // A dialog that cannot be shown counts as leaving; otherwise the caller's loop would go round
  // without end.
  if (FAILED(::TaskDialogIndirect(&config, &pressed, nullptr, nullptr))) return false;
  return pressed == kChooseFolderButton;
}

}  // namespace

std::string PickFolderWithDialog(HWND owner, const std::string& start) {
  IFileOpenDialog* dialog = nullptr;
  if (FAILED(::CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                                reinterpret_cast<void**>(&dialog)))) {
    return {};
  }
  std::string folder;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  // The flags are added to the dialog's own options. FOS_FORCEFILESYSTEM keeps the choice to items
  // with a file system path, which SIGDN_FILESYSPATH asks for below.
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST);
  const std::wstring title = WideFromUtf8(Translated("The directory's folder"));
  dialog->SetTitle(title.c_str());
  IShellItem* from = nullptr;
  // A start that is empty or cannot be resolved is passed over, and the dialog opens where the
  // system puts it.
  if (!start.empty() &&
      SUCCEEDED(::SHCreateItemFromParsingName(WideFromUtf8(start).c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(&from)))) {
    dialog->SetFolder(from);
    from->Release();
  }
  IShellItem* chosen = nullptr;
  // Show also fails when the user cancels, so folder stays empty then, as TFolderPicker promises.
  if (SUCCEEDED(dialog->Show(owner)) && SUCCEEDED(dialog->GetResult(&chosen))) {
    wchar_t* path = nullptr;
    if (SUCCEEDED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path))) folder = Utf8(path);
    ::CoTaskMemFree(path);
    chosen->Release();
  }
  dialog->Release();
  return folder;
}

std::string AskDirectoryFolder(const std::string& text, const std::string& start,
                               const TFolderPicker& pick) {
  std::string shown = text;
  std::string from = start;
  for (;;) {
    if (!AskOnce(shown)) return {};
    // The task dialog has already closed by now, so there is no window to own the picker.
    std::string folder = pick(nullptr, from);
    if (folder.empty()) continue;
    from = folder;
    const std::optional<std::string> fault = PickedFolderFaultText(folder);
    if (!fault) return folder;
    shown = *fault;
  }
}

void TellUser(const std::string& text) {
  ::MessageBoxW(nullptr, WideFromUtf8(text).c_str(), kTitle, MB_OK | MB_ICONWARNING);
}
