// The reason of a failed toolkit start is what the platform said before the
// fatal message (its warnings of the qt.qpa categories: "could not connect
// to display"), or the fatal message's first line when it said nothing.
#include "win/qt/ToolkitStart.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "win/qt/DescriptorRoom.h"
#include "win/qt/ExitProcess.h"

namespace {

struct HeldMessage {
  QtMsgType type;
  std::string category;
  QString text;
};

QtMessageHandler g_previous = nullptr;
std::vector<HeldMessage> g_held;

bool IsPlatformCategory(const char* category) {
  return category != nullptr && std::strncmp(category, "qt.qpa", 6) == 0;
}

void HoldOrEnd(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    QString reason;
    for (const HeldMessage& held : g_held) {
      if (held.type < QtWarningMsg || !IsPlatformCategory(held.category.c_str())) continue;
      if (!reason.isEmpty()) reason += QStringLiteral("; ");
      reason += held.text.trimmed();
    }
    if (reason.isEmpty()) reason = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    std::fprintf(stderr, "zorgul: no display: %s\n", reason.toLocal8Bit().constData());
    ExitProcess(1);
  }
  if (IsPlatformCategory(context.category)) {
    g_held.push_back({type, context.category, text});
    return;
  }
  if (g_previous != nullptr) g_previous(type, context, text);
}

}  // namespace

ToolkitStart::ToolkitStart() {
  if (std::string reason; !HasDescriptorRoom(reason)) {
    std::fprintf(stderr, "zorgul: cannot start: %s\n", reason.c_str());
    ExitProcess(1);
  }
  g_previous = qInstallMessageHandler(HoldOrEnd);
}

ToolkitStart::~ToolkitStart() { Started(); }

void ToolkitStart::Started() {
  if (!active_) return;
  active_ = false;
  qInstallMessageHandler(g_previous);
  std::vector<HeldMessage> held;
  held.swap(g_held);
  for (const HeldMessage& message : held) {
    const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
    qt_message_output(message.type, context, message.text);
  }
}
