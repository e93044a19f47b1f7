#pragma once
// Whether the toolkit's connection to the window system has broken: the X
// connection reports an error, or the Wayland compositor has hung up on
// lumo (it ended, or dropped the connection). Any thread.

namespace rt::qt {

bool displayConnectionBroken();

}  // namespace rt::qt
