// The toolkit's start where it finds no display to show a window on (no X
// server, a platform that is missing): Qt would end the process with an
// abort and the advice to reinstall. While a ToolkitStart exists, the
// toolkit's platform messages are held back; a fatal message ends the
// process as every start-up failure does, with exit code 1 and one line,
// "zorgul: no display: <the toolkit's reason>", or, when the address space
// is exhausted (AddressSpace.h), "zorgul: cannot start: <the reason>" and the
// fatal line of exhausted memory; so does a start that has not ended after a
// few seconds with the address space exhausted, where the toolkit waits
// without end for a part that it could not make. A process without the file
// descriptors that the toolkit needs ends so before the toolkit starts:
// "zorgul: cannot start: <why>". Started() hands the held messages on to
// the previous message handler, which then has every message; the handler
// of the start stays before it for the whole run, to end the process on the
// toolkit's exhaustion (ToolkitExhaustion.h). One at a time, on the main
// thread, around the construction of QApplication.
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
