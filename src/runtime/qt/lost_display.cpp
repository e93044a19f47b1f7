/*
 * Answers the window layer once no display is left. It keeps the desktop's last placements to
 * answer placement queries, answers every waiting message box as taken away, and passes the frame
 * window's close request on to the program.
 */
#include "runtime/qt/lost_display.h"

#include <functional>
#include <vector>

#include "runtime/qt/desktop.h"
#include "runtime/qt/frame_window.h"

namespace rt::qt {

namespace {

// A box taken away answers 0 (window_layer.h); the id of a box never shown.
constexpr int kBoxTakenAway = 0;
constexpr ui::BoxId kNoBox = 0;

}  // namespace

LostDisplay::LostDisplay(Desktop& desktop) : placements_(desktop.placements()) {
  for (const std::function<void(int)>& answered : desktop.takeBoxAnswers()) takeAway(answered);
  if (FrameWindow* frame = desktop.frame()) frame->reportCloseRequest();
}

ui::Placement LostDisplay::placement(ui::WindowId window) const {
  const auto found = placements_.find(window);
  return found != placements_.end() ? found->second : ui::Placement{};
}

void LostDisplay::forget(ui::WindowId window) {
  placements_.erase(window);
}

// The box is answered at once and never shown, so there is no id to return.
ui::BoxId LostDisplay::takeAway(const std::function<void(int)>& answered) const {
  answered(kBoxTakenAway);
  return kNoBox;
}

}  // namespace rt::qt
