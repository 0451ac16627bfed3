// The system clipboard, for the copy commands: a text of Windows-1251 bytes
// goes there as Unicode text (each byte as the code page's character, as the
// window shows it), never as the bytes themselves, so that any program
// pastes it right. Single-threaded: the user-interface thread.
#pragma once

#include <string>
#include <string_view>

class CWnd;

// Replaces the clipboard's contents with text, on behalf of owner (a window
// of this program). False when the system refused.
bool SetClipboardText(CWnd& owner, std::string_view windows1251);

// The clipboard's text as UTF-8, or "" when it holds none; for tests.
std::string ClipboardTextUtf8();
