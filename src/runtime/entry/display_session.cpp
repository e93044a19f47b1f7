/*
 * Works out which window system to ask the toolkit for. displaySession reads the environment and
 * any -platform argument. xDisplayReachable and waylandDisplayReachable test whether a server
 * accepts a connection on its Unix socket, and choosePlatform ranks what they find.
 * toolkitPlatformName then gives the toolkit's name for the result.
 */
#include "runtime/entry/display_session.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace rt {
namespace {

constexpr std::string_view kPlatformOption = "-platform";
constexpr std::string_view kLongPlatformOption = "--platform";
constexpr std::string_view kLocalSockets = "/tmp/.X11-unix/X";
constexpr const char* kDefaultWaylandDisplay = "wayland-0";

bool given(const char* text) {
  return text != nullptr && *text != '\0';
}

// Whether a server listens on the local socket at path; abstract: in the
// abstract namespace under that name, where X servers listen as well.
bool socketAnswers(std::string_view path, bool abstract) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::size_t offset = abstract ? 1 : 0;
  // A filesystem path must leave room for at least one zero byte in the zero-initialised sun_path.
  // An abstract name starts after a leading zero byte.
  if (path.size() + offset >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path + offset, path.data(), path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // The length counts only the bytes in use, so an abstract name matches exactly, with no trailing
  // zeros.
  const auto length =
      static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
  const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
  ::close(fd);
  return answered;
}

}  // namespace

DisplaySession displaySession(int argc, char** argv) {
  DisplaySession session{std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                         std::getenv("QT_QPA_PLATFORM"), std::getenv("XDG_RUNTIME_DIR")};
  // Stopping at argc - 1 keeps the option's value in range; the last -platform given wins over
  // QT_QPA_PLATFORM.
  for (int i = 1; i + 1 < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == kPlatformOption || argument == kLongPlatformOption)
      session.chosenPlatform = argv[i + 1];
  }
  return session;
}

bool xDisplayReachable(const char* display) {
  if (!given(display)) return false;
  const std::string_view name = display;
  const std::size_t colon = name.rfind(':');
  if (colon == std::string_view::npos) return false;
  if (colon != 0 && name.substr(0, colon) != "unix") return true;  // another host
  const std::string_view number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  const std::string socket = std::string(kLocalSockets) + std::string(number);
  // The socket file is tried first, then the same name in the abstract namespace.
  return socketAnswers(socket, false) || socketAnswers(socket, true);
}

bool waylandDisplayReachable(const DisplaySession& session) {
  const std::string path = waylandSocketPath(session);
  return !path.empty() && socketAnswers(path, false);
}

std::string waylandSocketPath(const DisplaySession& session) {
  const std::string name =
      given(session.waylandDisplay) ? session.waylandDisplay : kDefaultWaylandDisplay;
  // WAYLAND_DISPLAY can be an absolute path, which is used as it stands. Without a runtime
  // directory, a relative name has no path.
  if (name.front() == '/') return name;
  if (!given(session.runtimeDirectory)) return {};
  return std::string(session.runtimeDirectory) + "/" + name;
}

// A platform the user chose wins over both answers, then X11, then Wayland. Neither answering
// gives None.
Platform choosePlatform(const DisplaySession& session, bool xAnswers, bool waylandAnswers) {
  if (given(session.chosenPlatform)) return Platform::ToolkitChoice;
  if (xAnswers) return Platform::X11;
  if (waylandAnswers) return Platform::Wayland;
  return Platform::None;
}

const char* toolkitPlatformName(Platform platform) {
  switch (platform) {
    case Platform::X11: return "xcb";
    case Platform::Wayland: return "wayland";
    // ToolkitChoice and None get an empty name.
    default: return "";
  }
}

}  // namespace rt
