#pragma once
// Which window system lumo asks the toolkit for. Under Wayland a program
// cannot place its own top-level windows, so every saved placement would do
// nothing; when an X server is reachable there (XWayland) and the user chose
// no platform, lumo runs on X11, where placements work.

namespace rt {

struct DisplaySession {
  const char* waylandDisplay = nullptr;  // WAYLAND_DISPLAY
  const char* xDisplay = nullptr;        // DISPLAY
  const char* chosenPlatform = nullptr;  // QT_QPA_PLATFORM, or a -platform argument
};

// The session lumo was started in: the environment and its arguments.
DisplaySession displaySession(int argc, char** argv);

// Whether an X display of that name answers: a local display whose socket
// exists, or a display on another host (reached over the network).
bool xDisplayReachable(const char* display);

// True when lumo should ask for X11 instead of the toolkit's own choice.
bool runOnX11(const DisplaySession& session, bool (*reachable)(const char*) = xDisplayReachable);

}  // namespace rt
