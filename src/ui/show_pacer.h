#pragma once
// Lets texts on screen change at most a few times a second: a change that
// comes less than one interval after the last one shown waits for the rest
// of the interval, and is then shown with whatever came meanwhile.

#include <chrono>

namespace rt::ui {

class ShowPacer {
 public:
  using Clock = std::chrono::steady_clock;

  explicit ShowPacer(Clock::duration interval) : interval_(interval) {}

  // How long a change seen at now waits before it may be shown; zero: now.
  Clock::duration wait(Clock::time_point now) const;
  // A change was shown at now.
  void shown(Clock::time_point now);

 private:
  const Clock::duration interval_;
  bool anyShown_ = false;
  Clock::time_point lastShown_;
};

}  // namespace rt::ui
