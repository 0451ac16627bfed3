// The main window's title: the program's name, and when the table holds
// fewer whole records than its header counts, how many of them it holds, so
// that a user who started the window from a menu (and has no standard error
// to read) sees that a search cannot find the rest. Pure.
#pragma once

#include <cstdint>

#include "core/TString.h"

// "Зоргуль" for a whole table (held at least counted); otherwise
// "Зоргуль — неполная база: 3 из 5 записей" (UTF-8, the window's own text).
TString MainWindowTitle(std::uint32_t held, std::uint32_t counted);
