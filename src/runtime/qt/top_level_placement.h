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

void placeTopLevel(QWidget& window, const QRect& client, bool fixedSize);
void resizeTopLevel(QWidget& window, const QSize& client, bool fixedSize);

}  // namespace rt::qt
