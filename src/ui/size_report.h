#pragma once
// When a window tells its procedure that it was sized: only when its size
// differs from the size last reported, so a move alone reports nothing.
// Both window layers keep one per window, each in its own measure.

namespace rt::ui {

class SizeReport {
 public:
  // The window now has this size: true when a size event is due.
  bool changed(int width, int height);

 private:
  int width_ = -1;  // no size reported yet
  int height_ = -1;
};

}  // namespace rt::ui
