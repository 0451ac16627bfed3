// The one way the library reports a condition it does not survive: exhausted
// memory or an element index out of bounds. It shows the message and ends the
// process with exit code 1 (a command-line tool's own code, SetFatalExit) at
// once; no destructor runs.
#pragma once

// The two shared fatal messages, by message number.
extern const char* const FatalMessages[2];
inline constexpr unsigned kOutOfMemory = 0;    // "Out of memory"
inline constexpr unsigned kBoundaryError = 1;  // "Boundary error"

// The caption of every fatal box.
inline constexpr const char* kFatalCaption = "Fatal error";

// Writes "Fatal error: <message>" to standard error, shows the registered box
// (if any), then ends the process with exit code 1. Never returns. A fatal
// error raised inside the box itself, or on another thread while the box is
// shown, ends the process without a second box.
[[noreturn]] void FatalError(const char* message);
// The same line and end without the box: for a failure of the window system
// itself, which leaves nothing that could show one.
[[noreturn]] void FatalErrorWithoutBox(const char* message);

// A modal error box with one OK button and the error icon, supplied by the
// window layer; the core itself knows no window toolkit. It returns when the
// box is closed. Texts are the program's own (ASCII here).
using FatalBoxFunction = void (*)(const char* caption, const char* message);

// Registers the box that FatalError shows; null shows none. Not thread-safe:
// call it once at start-up.
void SetFatalBox(FatalBoxFunction box);

// For a command-line tool, whose exit code 1 means an answer of its own ("no
// rows found"): FatalError then writes "<program>: fatal error: <message>"
// and ends the process with exitCode. program is borrowed for the life of the
// process. Not thread-safe: call it once at start-up.
void SetFatalExit(const char* program, int exitCode);
