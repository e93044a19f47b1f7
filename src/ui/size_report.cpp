/*
 * Remembers the last reported size; changed() reports only a differing one.
 */
#include "ui/size_report.h"

namespace rt::ui {

// Both fields start at -1, so the first call with any non-negative size reports.
bool SizeReport::changed(int width, int height) {
  if (width == width_ && height == height_) return false;
  width_ = width;
  height_ = height;
  return true;
}

}  // namespace rt::ui
