#pragma once
// Places and sizes a top-level window by its client area. Before the window
// is shown, and while the window system has not yet told us the frame it
// draws around it, the client itself is placed: the window system is asked
// to keep the client exactly there (on X11, static gravity), whatever
// decorations a window manager adds later, so a stored placement comes back
// unchanged. Once the frame is known, the frame is placed around the client,
// which window systems take as given even partly off the screen. A
// fixed-size window keeps the size it is given as its only size.

class QRect;
class QSize;
class QWidget;

namespace rt::qt {

// Whether the window system tells a program where its top-level windows
// stand and lets it place them. Wayland does neither: there the desktop
// puts them, and their saved positions are kept as they were.
bool topLevelPositionsKnown();
// What lumo says of it, once at start: a line on standard error, and the
// text of the frame's first status zone, short enough for it at the frame's
// first size, with the zone's description saying it at length.
inline constexpr const char* kPositionsUnknownLine =
    "lumo: on Wayland, windows open where the desktop puts them; their saved positions are kept\n";
inline constexpr const char* kPositionsUnknownStatus = "Wayland sitúa las ventanas";
inline constexpr const char* kPositionsUnknownTold =
    "Las ventanas se abren donde las pone el escritorio (Wayland)";

void placeTopLevel(QWidget& window, const QRect& client, bool fixedSize);
// Whether the platform may push a top-level window as it appears, so that
// it is to be placed once more, by its frame, once shown. Qt's offscreen
// platform pushes a client position that lies partly off the screen back
// onto it (reporting it later), and knows the frame at once, whose position
// it takes as given. Window managers keep the client where it was asked to
// be (static gravity) and need nothing more; where positions are not known,
// nothing is placed again.
bool pushesOnAppearing();
void resizeTopLevel(QWidget& window, const QSize& client, bool fixedSize);

}  // namespace rt::qt
