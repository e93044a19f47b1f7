#pragma once
// The window layer the running program uses: set by the program run before
// anything of the program's own runs, read by every unit that shows windows
// or boxes.

namespace rt::ui {
class WindowLayer;
}

namespace rt {

// Called before any program run gave the program a layer, it stops the
// process (contract.h).
ui::WindowLayer& windowLayer();
void setWindowLayer(ui::WindowLayer& layer);

}  // namespace rt
