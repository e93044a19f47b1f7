#pragma once
// What the window layer answers once its display has gone: windows keep the
// placement their widgets held when it went, no window opens any more and
// every message box is answered 0, as one taken away. Nothing here asks the
// toolkit for anything. Display thread only.

#include <functional>
#include <map>

#include "ui/placement.h"
#include "ui/window_layer.h"

namespace rt::qt {

class ScreenWindows;

class StandInLayer {
 public:
  // Takes over from screen: keeps its placements, answers the boxes on
  // screen and asks the frame to close, as its close box would, so that the
  // program closes its windows and ends as when the user closes it.
  explicit StandInLayer(ScreenWindows& screen);

  // As the window stood when the display went; an empty placement for a
  // window the layer does not know, as the live layer gives.
  ui::Placement placement(ui::WindowId window) const;
  void forget(ui::WindowId window);
  // A box asked for now is taken away at once: answered with 0.
  ui::BoxId takeAway(const std::function<void(int)>& answered) const;

 private:
  std::map<ui::WindowId, ui::Placement> placements_;
};

}  // namespace rt::qt
