// The hooks of the tests, kept for every layer, and the echo of boxes on
// standard error.
#include "win/WinHooks.h"

#include <cstdio>

namespace {

MessageBoxHook& BoxHook() {
  static MessageBoxHook hook;
  return hook;
}

FileDialogHook& FileHook() {
  static FileDialogHook hook;
  return hook;
}

ModalDialogHook& ModalHook() {
  static ModalDialogHook hook;
  return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { BoxHook() = std::move(hook); }
const MessageBoxHook& CurrentMessageBoxHook() { return BoxHook(); }

void SetFileDialogHook(FileDialogHook hook) { FileHook() = std::move(hook); }
const FileDialogHook& CurrentFileDialogHook() { return FileHook(); }

void SetModalDialogHook(ModalDialogHook hook) { ModalHook() = std::move(hook); }
const ModalDialogHook& CurrentModalDialogHook() { return ModalHook(); }

void EchoMessageBox(const MessageBoxCall& call) {
  std::fprintf(stderr, "%s: %s\n", call.caption.c_str(), call.text.c_str());
  std::fflush(stderr);
}
