// ProgressBarSink: the search's progress shown on the dialog's progress bar.
// It borrows the bar, which must stay attached while the sink is used. Every
// position goes to the bar; the bar draws itself while the search runs (which
// does not return to the event loop until it ends) at most once per display
// frame, and always on the final 0. Single-threaded.
#pragma once

#include "directory/TProgressSink.h"
#include "win/CControls.h"

class ProgressBarSink : public TProgressSink {
 public:
  explicit ProgressBarSink(CProgressCtrl& bar) : bar_(bar) {}

  // Moves the bar to percent (0 to 100).
  void SetPosition(std::uint32_t percent) override;

 private:
  CProgressCtrl& bar_;
};
