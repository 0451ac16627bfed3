// Today's local date as a dBase header stores it (the year less 1900, the
// month, the day), for the tests of what writes a header. A test takes it
// before and after the write and accepts either, so that a run across
// midnight passes. Empty when the system cannot tell the local date.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> TodayBytes();
