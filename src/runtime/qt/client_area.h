#pragma once
// A frame's client area: a QMdiArea that scrolls, as MDI clients do, so
// that a child window larger than the area, or moved partly out of it,
// stays within reach; and that tells a screen reader the scroll bars it
// shows (Qt tells only the child windows), so that such a window can be
// brought into view from the accessibility tree as by hand.

class QMdiArea;

namespace rt::qt {

// A new client area, for a frame to own; on the display thread.
QMdiArea* newClientArea();

}  // namespace rt::qt
