// The Cyrillic font of the dialogs. A template asks for its face in the
// Russian character set, which Windows honours; Wine's dialog manager makes
// the font in the default set, and on a system of another language the
// default set of a bitmap face such as MS Sans Serif has no Cyrillic, so
// every letter of the directory would be drawn as a bar. Not thread-safe:
// the user-interface thread only.
#pragma once

#include <windows.h>

// Gives dialog and every control in it a font that draws Cyrillic, when the
// font that the dialog manager gave it does not: the same face and size in
// the Russian character set, or, where the system has that face in no
// Cyrillic form and would put another face in its place, the shell's dialog
// face "MS Shell Dlg" in that set, which every system maps to a face with
// Cyrillic. A dialog whose font draws Cyrillic already keeps it. The fonts
// are made once a face and size and kept for the process.
void GiveCyrillicFont(HWND dialog);
