/*
 * Passes each position straight to the bar; 0 to 100 fits an int, so the cast loses nothing.
 */
#include "app/ProgressBarSink.h"

void ProgressBarSink::SetPosition(std::uint32_t percent) { bar_.SetPos(static_cast<int>(percent)); }
