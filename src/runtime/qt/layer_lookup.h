#pragma once
// Runs a piece of work on the display thread against the frame, or against
// the window of an id, and gives a fallback when there is no such window.
// What almost every call of the layer and of its automation does.

#include "runtime/qt/controls.h"
#include "runtime/qt/display_queue.h"
#include "runtime/qt/frame_window.h"
#include "runtime/qt/layer_window.h"
#include "runtime/qt/screen_windows.h"

namespace rt::qt {

template <typename R, typename Work>
R withFrame(DisplayQueue& queue, const ScreenWindows& screen, R otherwise, Work work) {
  return queue.call([&]() -> R {
    FrameWindow* frame = screen.frame();
    return frame != nullptr ? R(work(*frame)) : otherwise;
  });
}

template <typename R, typename Work>
R withWindow(DisplayQueue& queue, const ScreenWindows& screen, ui::WindowId window, R otherwise,
             Work work) {
  return queue.call([&]() -> R {
    LayerWindow* found = screen.window(window);
    return found != nullptr ? R(work(*found)) : otherwise;
  });
}

// The list control number control of a window, or nullptr.
inline ListControl* findList(const ScreenWindows& screen, ui::WindowId window, int control) {
  const LayerWindow* found = screen.window(window);
  if (found == nullptr || found->controls() == nullptr) return nullptr;
  return found->controls()->list(control);
}

}  // namespace rt::qt
