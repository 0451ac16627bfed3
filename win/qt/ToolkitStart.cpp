// The reason of a failed toolkit start is what the platform said before the
// fatal message (its warnings of the qt.qpa categories: "could not connect
// to display"), or the fatal message's first line when it said nothing.
#include "win/qt/ToolkitStart.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/FatalError.h"
#include "win/qt/AddressSpace.h"
#include "win/qt/DescriptorRoom.h"
#include "win/qt/ExitProcess.h"
#include "win/qt/ToolkitExhaustion.h"

namespace {

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

QtMessageHandler g_previous = nullptr;
std::vector<HeldMessage> g_held;
// Whether the start is still going on: its platform messages are held.
std::atomic<bool> g_starting{false};

bool IsPlatformCategory(const char* category) {
  return category != nullptr && std::strncmp(category, "qt.qpa", 6) == 0;
}

void Pass(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (g_previous != nullptr) g_previous(type, context, text);
}

// The handler of the whole run: during the start it holds the platform's
// messages; at any time it ends the process on the toolkit's exhaustion,
// after the toolkit's own words (with the system's reason) have gone out.
void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (IsToolkitExhaustion(text)) {
    Pass(type, context, text);
    FatalErrorWithoutBox(FatalMessages[kOutOfMemory]);
  }
  if (!g_starting) {
    Pass(type, context, text);
    return;
  }
  if (type == QtFatalMsg) {
    QString reason;
    for (const HeldMessage& held : g_held) {
      if (held.type < QtWarningMsg || !IsPlatformCategory(held.category.c_str())) continue;
      if (!reason.isEmpty()) reason += QStringLiteral("; ");
      reason += held.text.trimmed();
    }
    if (reason.isEmpty()) reason = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    // A start that failed for want of memory (a library that could not be
    // mapped, a connection that could not be made) is told as such: the
    // toolkit's reason then speaks of a display or a plugin.
    if (AddressSpaceExhausted()) {
      std::fprintf(stderr, "zorgul: cannot start: %s\n", reason.toLocal8Bit().constData());
      std::fflush(stderr);
      FatalErrorWithoutBox(FatalMessages[kOutOfMemory]);
    }
    std::fprintf(stderr, "zorgul: no display: %s\n", reason.toLocal8Bit().constData());
    ExitProcess(1);
  }
  if (IsPlatformCategory(context.category)) {
    g_held.push_back({type, context.category, text});
    return;
  }
  Pass(type, context, text);
}

// How long the toolkit's start may take before the process looks whether it
// ran out of memory there: the toolkit can wait without end inside its start
// when a part of it could not be made (its X connection, torn down again,
// waits for its event reader, which waits for the X server), and says
// nothing. A start takes a fraction of a second; a slow one that is not out
// of memory is left to go on.
constexpr unsigned kStartWatchSeconds = 3;

extern "C" void WatchTheStart(int /*signal*/) {
  if (AddressSpaceExhausted()) {
    constexpr char kLine[] = "zorgul: cannot start: the window system's start did not end\n";
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kLine, sizeof kLine - 1);
    FatalErrorWithoutBox(FatalMessages[kOutOfMemory]);
  }
  alarm(kStartWatchSeconds);
}

}  // namespace

ToolkitStart::ToolkitStart() {
  if (std::string reason; !HasDescriptorRoom(reason)) {
    std::fprintf(stderr, "zorgul: cannot start: %s\n", reason.c_str());
    ExitProcess(1);
  }
  g_starting = true;
  g_previous = qInstallMessageHandler(HoldOrEnd);
  std::signal(SIGALRM, &WatchTheStart);
  alarm(kStartWatchSeconds);
}

ToolkitStart::~ToolkitStart() { Started(); }

void ToolkitStart::Started() {
  if (!active_) return;
  active_ = false;
  g_starting = false;
  alarm(0);
  std::signal(SIGALRM, SIG_DFL);
  std::vector<HeldMessage> held;
  held.swap(g_held);
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
}
