// The launcher's box on Windows: a task dialog that says why the window
// cannot start yet and offers «Выбрать папку…» and «Выход» (in the user's
// language, Translation.h), until a folder that holds the directory's files
// is chosen or the user leaves; the folder comes from the system's folder
// picker. Needs the common controls of version 6 (the program's manifest)
// and COM on the calling thread; not thread-safe.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Asks the user for a folder (UTF-8), starting at start, over owner; an
// empty text when the user cancelled.
using TFolderPicker = std::function<std::string(HWND owner, const std::string& start)>;

// The system's folder picker (IFileDialog with FOS_PICKFOLDERS).
std::string PickFolderWithDialog(HWND owner, const std::string& start);

// Shows text (UTF-8) with the two buttons. «Выбрать папку…» calls pick; a
// folder that lacks the files is named in the box again, a cancelled pick
// shows the box as it was. Gives the folder chosen (UTF-8), or an empty
// text when the user chose «Выход» or closed the box.
std::string AskDirectoryFolder(const std::string& text, const std::string& start,
                               const TFolderPicker& pick);

// Shows a box that says text and waits until it is closed.
void TellUser(const std::string& text);

// The command of the box's «Выбрать папку…», for a test that presses it.
inline constexpr int kChooseFolderButton = 100;
