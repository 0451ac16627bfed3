// The runner of child processes, the part that both systems share: the
// folder that catches the child's output, the environment it gets, the
// watch for its time and its text, and the waiting. How a child is started
// and waited for is each system's own (ChildProcessPosix.cpp,
// ChildProcessWin32.cpp).
#include "testing/ChildProcess.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/ChildProcessParts.h"
#include "testing/TestFolder.h"

namespace {

// Whether the "NAME=VALUE" entry is of a name that env sets.
bool SetsName(const std::vector<std::string>& env, const std::string& entry) {
  for (const std::string& set : env) {
    const std::size_t equals = set.find('=');
    if (entry.compare(0, equals + 1, set, 0, equals + 1) == 0) return true;
  }
  return false;
}

}  // namespace

std::string ChildProcess::Parts::ReadText(const std::string& path) {
  const std::vector<std::uint8_t> bytes = TestFolder::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

std::vector<std::string> ChildProcess::Parts::Environment(const std::vector<std::string>& env) {
  std::vector<std::string> result;
  for (const std::string& text : ThisEnvironment()) {
    if (!SetsName(env, text)) result.push_back(text);
  }
  result.insert(result.end(), env.begin(), env.end());
  return result;
}

bool ChildProcess::Parts::EndNow() {
  if (options.seconds > 0 && std::chrono::steady_clock::now() >= deadline) return true;
  if (options.until.empty()) return false;
  const std::string shown = ErrCaught() ? ReadText(err_path) : result.terminal;
  return shown.find(options.until) != std::string::npos;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildOptions& options)
    : parts_(std::make_unique<Parts>()) {
  parts_->options = options;
  parts_->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  // A child that cannot be started says why in err, for the test's message.
  if (!parts_->capture.Ok()) {
    parts_->result.err = "ChildProcess: no folder for the child's output";
    return;
  }
  parts_->out_path = parts_->capture.Path("out");
  parts_->err_path = parts_->capture.Path("err");
  parts_->Start(program, args);
}

// Waits even when the test did not, so the child is not left running and its handles or
// descriptors are closed.
ChildProcess::~ChildProcess() { Wait(); }

bool ChildProcess::Started() const { return parts_->started; }

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const ChildOptions& options) {
  // The destructor's second Wait finds waited set and does not run Finish again.
  ChildProcess child(program, args, options);
  return child.Wait();
}

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& cwd, const std::vector<std::string>& env) {
  ChildOptions options;
  options.cwd = cwd;
  options.env = env;
  return RunChild(program, args, options);
}

ChildResult ChildProcess::Wait() {
  Parts& parts = *parts_;
  CloseInput();
  if (parts.started && !parts.waited) parts.Finish();
  parts.waited = true;
  return parts.result;
}

std::vector<std::string> EnvironmentWith(const std::vector<std::string>& unset,
                                         const std::vector<std::string>& set) {
  std::vector<std::string> env;
  env.reserve(unset.size());
  for (const std::string& name : unset) {
    std::string entry = name;
    for (const std::string& value : set) {
      // Names are compared as plain beginnings, so they should carry their '=': "A=" picks "A=1",
      // while "A" would also pick "AB=1". If several entries of set fit, the last wins; with none,
      // the name itself stays, and "A=" gives an empty value. Entries of set that fit no name are
      // not in the result.
      if (value.compare(0, name.size(), name) == 0) entry = value;
    }
    env.push_back(entry);
  }
  return env;
}
