// The toolkit's start where it finds no display to show a window on (no X
// server, a platform that is missing): Qt would end the process with an
// abort and the advice to reinstall. While a ToolkitStart exists, the
// toolkit's platform messages are held back; a fatal message ends the
// process as every start-up failure does, with exit code 1 and one line,
// "zorgul: no display: <the toolkit's reason>". A process without the file
// descriptors that the toolkit needs ends so before the toolkit starts:
// "zorgul: cannot start: <why>". Started() hands the held
// messages on and puts the previous message handler back. One at a time, on
// the main thread, around the construction of QApplication.
#pragma once

class ToolkitStart {
 public:
  ToolkitStart();
  ~ToolkitStart();
  ToolkitStart(const ToolkitStart&) = delete;
  ToolkitStart& operator=(const ToolkitStart&) = delete;

  // The toolkit is up: its held messages go out as they would have.
  void Started();

 private:
  bool active_ = true;
};
