/*
 * Gathers WAYLAND_DISPLAY, DISPLAY, QT_QPA_PLATFORM and any -platform argument into a
 * DisplaySession, checks whether an X display's local socket file exists, and decides from both
 * whether to ask for X11. runOnX11 takes the reachability test as a parameter, so a caller can
 * replace the socket lookup.
 */
#include "runtime/display_session.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace rt {
namespace {

constexpr std::string_view kPlatformOption = "-platform";
constexpr std::string_view kLongPlatformOption = "--platform";
constexpr std::string_view kLocalSockets = "/tmp/.X11-unix/X";

bool given(const char* text) {
  return text != nullptr && *text != '\0';
}

}  // namespace

DisplaySession displaySession(int argc, char** argv) {
  DisplaySession session{std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"),
                         std::getenv("QT_QPA_PLATFORM")};
  // Stopping at argc - 1 keeps the option's value in range: a trailing -platform without a value
  // is ignored, and a later option replaces an earlier one and QT_QPA_PLATFORM.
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
  // For ":1.0" the colon is at 0 and the dot at 2, giving "1". Without a dot, find returns npos
  // and the huge length makes substr take the rest.
  const std::string_view number = name.substr(colon + 1, name.find('.', colon) - colon - 1);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  struct stat info {};
  const std::string socket = std::string(kLocalSockets) + std::string(number);
  // The socket file has to exist and be a socket.
  return ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool runOnX11(const DisplaySession& session, bool (*reachable)(const char*)) {
  return given(session.waylandDisplay) && !given(session.chosenPlatform) &&
         reachable(session.xDisplay);
}

}  // namespace rt
