// The outermost frame of a command-line tool's main: every fatal error ends
// the tool with status 2 and a line on standard error that names the tool,
// whether it is the library's FatalError (exhausted memory in a TString, a
// bad index) or an exception of the standard library (a container that could
// not grow). No exception leaves main, so the shell never sees an abort; and
// since the stack is unwound, the tool's destructors (a temporary file's
// removal) run. Not thread-safe: call it once, from main.
#pragma once

// The status with which the tools end on any error; 1 is an answer of their
// own ("no rows found").
inline constexpr int kToolFailure = 2;

// Runs body(argc, argv) and returns its status, or kToolFailure after writing
// "<program>: fatal error: <what>" when an exception left it. program is
// borrowed for the life of the process.
int RunTool(const char* program, int (*body)(int argc, char** argv), int argc, char** argv);
