#include "runtime/qt/display_connection.h"

#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/entry/display_session.h"

namespace rt::qt {
namespace {

constexpr const char* kX11Platform = "xcb";
constexpr const char* kWaylandPlatforms = "wayland";  // and its variants, wayland-egl...
constexpr const char* kOwnDescriptors = "/proc/self/fd";

bool xConnectionBroken() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* connection = x11 != nullptr ? x11->connection() : nullptr;
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

// Whether fd is a socket connected to the local socket at path.
bool connectedTo(int fd, const std::string& path) {
  sockaddr_un peer{};
  socklen_t length = sizeof peer;
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return false;
  if (peer.sun_family != AF_UNIX) return false;
  return ::strncmp(peer.sun_path, path.c_str(), sizeof peer.sun_path) == 0;
}

bool hungUp(int fd) {
  pollfd connection{fd, POLLRDHUP, 0};
  return ::poll(&connection, 1, 0) == 1 &&
         (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

// The toolkit keeps its Wayland connection to itself: it is the socket of
// this process whose other end is the compositor's socket. The compositor's
// end closes when it ends, or when it drops lumo; its socket may go on
// accepting for a moment, so asking it again tells nothing.
bool compositorHungUp() {
  const std::string compositor = waylandSocketPath(displaySession(0, nullptr));
  if (compositor.empty()) return false;
  DIR* descriptors = ::opendir(kOwnDescriptors);
  if (descriptors == nullptr) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(descriptors)) {
    const int fd = std::atoi(entry->d_name);  // "." and ".." give 0, never a socket here
    if (fd > 0 && connectedTo(fd, compositor) && hungUp(fd)) {
      found = true;
      break;
    }
  }
  ::closedir(descriptors);
  return found;
}

}  // namespace

bool displayConnectionBroken() {
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String(kX11Platform)) return xConnectionBroken();
  if (platform.startsWith(QLatin1String(kWaylandPlatforms))) return compositorHungUp();
  return false;
}

}  // namespace rt::qt
