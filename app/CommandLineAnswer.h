// What the window program answers on its command line without opening a
// window or its table: its version and its usage, in the form and the words
// of the tools' (English, UTF-8, lines ended by LF). Pure; the application
// object answers through it before the toolkit starts
// (CWinApp::AnswerCommandLine).
#pragma once

#include <optional>
#include <string>
#include <vector>

// The text that arguments (the words after the program's name) ask for: the
// version for --version or -V, the usage for --help or -h, whichever comes
// first, up to a "--" that ends the options; none when they ask for neither
// and the window is to run. Any other word is left to the window system, as
// it always was.
std::optional<std::string> CommandLineAnswer(const std::vector<std::string>& arguments);
