/*
 * Passes the copied text on to the clipboard for the owner window.
 */
#include "app/ClipboardSink.h"

#include "win/Clipboard.h"

bool ClipboardSink::SetText(std::string_view text) { return SetClipboardText(owner_, text); }
