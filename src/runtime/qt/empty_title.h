#pragma once
// Window titles that stay empty. Qt hands the window manager the program's
// name in place of an empty title; on X11 this clears the title properties
// (WM_NAME, _NET_WM_NAME) again, so the title bar is as empty as defined.

class QWidget;

namespace rt::qt {

// Creates window's native window if need be and clears its title there.
// Call on the display thread, before showing window, whose title is empty.
// Elsewhere than on X11 it does nothing.
void keepTitleEmpty(QWidget& window);

}  // namespace rt::qt
