// One running window per folder over Linux: the name is a socket address of
// the abstract namespace (no file, gone with the process that bound it), of
// the user's own (its number in the address, and the peer's credentials
// checked on both ends). The first process binds it and listens from the
// start; a later start connects, sends the folder's path on one line, and
// waits for "shown" once the first has brought its window to the front
// (which its event loop does, once the window is there) or "other" when it
// stands for another folder.
#include <QApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win/WindowLayer.h"
#include "win/qt/QtWindow.h"

namespace {

// How long a later start waits for the first process's answer: its window
// comes within a second of its start, and a window that is at work (a
// search) answers when its work ends.
constexpr int kAnswerMilliseconds = 5000;
// How long the first process waits for a connected start's line.
constexpr int kLineMilliseconds = 1000;

int g_listener = -1;  // the socket bound to the name, kept for the process's life
std::string g_folder;

sockaddr_un AddressOf(const std::string& name, socklen_t* length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The abstract namespace: a NUL first, and the bytes after it (not
  // NUL-terminated) are the name.
  const std::string path = "zorgul/" + std::to_string(getuid()) + "/" + name;
  const std::size_t room = sizeof address.sun_path - 1;
  const std::size_t used = path.size() < room ? path.size() : room;
  std::memcpy(address.sun_path + 1, path.data(), used);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + used);
  return address;
}

bool PeerIsThisUser(int socket) {
  ucred peer{};
  socklen_t size = sizeof peer;
  return getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// Waits up to milliseconds for the descriptor to be readable.
bool Readable(int descriptor, int milliseconds) {
  pollfd wanted{descriptor, POLLIN, 0};
  for (;;) {
    const int ready = poll(&wanted, 1, milliseconds);
    if (ready >= 0 || errno != EINTR) return ready > 0;
  }
}

// Reads up to a line end or the end of the stream, for at most milliseconds.
std::string ReadLine(int socket, int milliseconds) {
  std::string line;
  char c = 0;
  while (line.size() < PATH_MAX + 16 && Readable(socket, milliseconds)) {
    const ssize_t got = read(socket, &c, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0 || c == '\n') break;
    line.push_back(c);
  }
  return line;
}

void WriteAll(int socket, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t wrote = send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;
    sent += static_cast<std::size_t>(wrote);
  }
}

// Brings window to the front: out of its minimised state, raised and given
// the focus, and a box or dialog that it shows (the About box, a save)
// above it, where the input goes.
void BringForward(QWidget* window) {
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
  QWidget* modal = QApplication::activeModalWidget();
  if (modal != nullptr && modal != window) {
    modal->raise();
    modal->activateWindow();
  }
}

// Answers the starts that connected: "shown" to those of this folder, once
// window is in front, "other" to the rest.
void AnswerStarts(const QPointer<QWidget>& window) {
  for (;;) {
    const int start = accept4(g_listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (start < 0) {
      if (errno == EINTR) continue;
      return;  // none waiting (the listener does not block)
    }
    const bool ours = PeerIsThisUser(start) && ReadLine(start, kLineMilliseconds) == g_folder;
    if (ours && window) BringForward(window);
    WriteAll(start, ours ? "shown\n" : "other\n");
    close(start);
  }
}

}  // namespace

std::string CanonicalCurrentFolder() {
  char* path = realpath(".", nullptr);
  if (path == nullptr) return {};
  std::string folder(path);
  std::free(path);
  return folder;
}

bool ClaimRunningWindow(const std::string& name, std::string_view folder) {
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listener < 0) return true;
  socklen_t length = 0;
  const sockaddr_un address = AddressOf(name, &length);
  if (bind(listener, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    const bool taken = errno == EADDRINUSE;
    close(listener);
    return !taken;
  }
  // Starts that come before the window is made wait in the backlog.
  if (listen(listener, 16) != 0) {
    close(listener);
    return true;
  }
  g_listener = listener;
  g_folder.assign(folder);
  return true;
}

RunningWindowAnswer AskRunningWindow(const std::string& name, std::string_view folder) {
  const int start = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (start < 0) return RunningWindowAnswer::kOtherFolder;
  socklen_t length = 0;
  const sockaddr_un address = AddressOf(name, &length);
  if (connect(start, reinterpret_cast<const sockaddr*>(&address), length) != 0) {
    close(start);
    return RunningWindowAnswer::kGone;
  }
  if (!PeerIsThisUser(start)) {
    close(start);
    return RunningWindowAnswer::kOtherFolder;
  }
  WriteAll(start, std::string(folder) + "\n");
  const bool answered = Readable(start, kAnswerMilliseconds);
  const std::string answer = answered ? ReadLine(start, kLineMilliseconds) : std::string();
  close(start);
  if (!answered) return RunningWindowAnswer::kNoAnswer;
  if (answer == "shown") return RunningWindowAnswer::kBroughtForward;
  if (answer == "other") return RunningWindowAnswer::kOtherFolder;
  return RunningWindowAnswer::kGone;
}

void PublishRunningWindow(HWND window) {
  if (g_listener < 0 || QCoreApplication::instance() == nullptr) return;
  auto* starts = new QSocketNotifier(g_listener, QSocketNotifier::Read, QCoreApplication::instance());
  const QPointer<QWidget> widget(WidgetOf(window));
  QObject::connect(starts, &QSocketNotifier::activated, starts, [widget] { AnswerStarts(widget); });
}
