#pragma once
// Whether the toolkit's connection to the window system has broken: the X
// connection reports an error, or the Wayland compositor no longer accepts
// connections on its socket. Display thread only.

namespace rt::qt {

bool displayConnectionBroken();

}  // namespace rt::qt
