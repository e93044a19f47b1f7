#pragma once
// Which window system lumo asks the toolkit for. Under Wayland a program
// cannot place its own top-level windows, so every saved placement would do
// nothing; when an X server answers (XWayland, or a plain X11 session) and
// the user chose no platform, lumo runs on X11, where placements work.
// Without an X server it runs natively on Wayland, and with neither it says
// so in one line instead of letting the toolkit abort.

#include <string>

namespace rt {

struct DisplaySession {
  const char* waylandDisplay = nullptr;    // WAYLAND_DISPLAY
  const char* xDisplay = nullptr;          // DISPLAY
  const char* chosenPlatform = nullptr;    // QT_QPA_PLATFORM, or a -platform argument
  const char* runtimeDirectory = nullptr;  // XDG_RUNTIME_DIR, where Wayland sockets live
};

// The session lumo was started in: the environment and its arguments.
DisplaySession displaySession(int argc, char** argv);

// Whether an X display of that name answers: a local display whose socket
// accepts a connection (a socket left behind by a server that ended does
// not), or a display on another host (reached over the network).
bool xDisplayReachable(const char* display);

// Whether the Wayland compositor of session accepts a connection on its
// socket: WAYLAND_DISPLAY as a path, or a name in the runtime directory
// ("wayland-0" when not set, as Wayland clients assume).
bool waylandDisplayReachable(const DisplaySession& session);
// The path of that socket; empty when the session names none.
std::string waylandSocketPath(const DisplaySession& session);

enum class Platform {
  ToolkitChoice,  // the user chose one: the toolkit takes it
  X11,
  Wayland,
  None,  // nothing to show windows on
};

// What lumo asks for, from the session and whether each display answers.
Platform choosePlatform(const DisplaySession& session, bool xAnswers, bool waylandAnswers);

// The toolkit's name for a platform lumo asks for itself (X11, Wayland).
const char* toolkitPlatformName(Platform platform);

// What lumo prints, in one line, and the status it exits with when it has
// no display to open windows on.
inline constexpr const char* kNoDisplayMessage =
    "lumo: no X or Wayland display answers; set DISPLAY or WAYLAND_DISPLAY to a running one\n";
inline constexpr const char* kPlatformFailedMessage =
    "lumo: the toolkit cannot start the window system it was given (QT_QPA_PLATFORM or "
    "-platform)\n";
inline constexpr int kNoDisplayStatus = 1;

// What lumo prints, in one line, when its display goes away while it runs
// (the X server or the Wayland compositor ends, an ssh -X session drops): it
// closes its windows, ends every thread of the program and exits with the
// status X11 and GTK programs end with when their display is lost.
inline constexpr const char* kDisplayLostMessage =
    "lumo: the display went away (its X server or Wayland compositor closed the connection); "
    "lumo closes its windows and ends\n";
inline constexpr int kDisplayLostStatus = 1;

}  // namespace rt
