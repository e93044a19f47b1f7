/*
 * Stands in for the live window layer once the display has gone. It copies each window's last
 * placement, answers every box on screen with 0, and asks the frame to close. After that it
 * answers from the copy alone, without the toolkit.
 */
#include "runtime/qt/stand_in_layer.h"

#include <functional>
#include <vector>

#include "runtime/qt/frame_window.h"
#include "runtime/qt/screen_windows.h"

namespace rt::qt {

namespace {

// A box taken away answers 0 (window_layer.h); the id of a box never shown.
constexpr int kBoxTakenAway = 0;
constexpr ui::BoxId kNoBox = 0;

}  // namespace

StandInLayer::StandInLayer(ScreenWindows& screen) : placements_(screen.placements()) {
  // The answers are taken off the screen's table, so the dialogs themselves are left untouched.
  for (const std::function<void(int)>& answered : screen.takeBoxAnswers()) takeAway(answered);
  if (FrameWindow* frame = screen.frame()) frame->reportCloseRequest();
}

ui::Placement StandInLayer::placement(ui::WindowId window) const {
  const auto found = placements_.find(window);
  return found != placements_.end() ? found->second : ui::Placement{};
}

void StandInLayer::forget(ui::WindowId window) {
  placements_.erase(window);
}

ui::BoxId StandInLayer::takeAway(const std::function<void(int)>& answered) const {
  answered(kBoxTakenAway);
  return kNoBox;
}

}  // namespace rt::qt
