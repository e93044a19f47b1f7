/*
 * Remembers when a change was last shown and computes how long the next one waits.
 */
#include "ui/show_pacer.h"

#include <algorithm>

namespace rt::ui {

ShowPacer::Clock::duration ShowPacer::wait(Clock::time_point now) const {
  if (!anyShown_) return Clock::duration::zero();
  // Clamped at zero once a full interval has passed.
  return std::max(Clock::duration::zero(), lastShown_ + interval_ - now);
}

void ShowPacer::shown(Clock::time_point now) {
  anyShown_ = true;
  lastShown_ = now;
}

}  // namespace rt::ui
