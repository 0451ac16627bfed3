// One running window per folder: a start in a folder whose window another
// process of this program (of the same user) has open brings that window to
// the front and ends, instead of failing on the table that window holds; a
// start in another folder is another directory and opens its own. The folder
// is known by its canonical path (links and relative parts resolved), and
// stands for it by a name made from it. The shared half of the facility: the
// name and the order of the steps; each toolkit folder makes the steps
// (WindowLayer.h) over its system: a socket of the abstract namespace that
// the first process listens on (qt/, Linux), a named mutex and a property of
// the window (win32/). For the layer; the application calls
// CWinApp::BringRunningWindowForward. Single-threaded: the start's thread.
#pragma once

#include <string>
#include <string_view>

// What asking the folder's running window gave.
enum class RunningWindowAnswer {
  kBroughtForward,  // the window came to the front, or was asked to
  kNoAnswer,        // its process lives but did not answer in time: busy, or a box of its start
  kGone,            // its process ended meanwhile: the folder is free again
  kOtherFolder,     // the name stands for another folder, or another user's process holds it
};

// The name that stands for a folder's canonical path in every process:
// "zorgul-window-" and 16 hexadecimal digits of its 64-bit FNV-1a hash.
std::string RunningWindowName(std::string_view canonicalFolder);

// The steps, for CWinApp::BringRunningWindowForward: takes the folder's name
// for this process, or else asks the process that has it to bring its
// window to the front. True when this start is to end; false when this
// process is to open its own window.
bool BringFolderWindowForward(std::string_view canonicalFolder);
