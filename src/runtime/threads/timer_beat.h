#pragma once
// Window timers tick on one process-wide beat, as the ticks of a system
// clock do: a timer of interval i falls due at the instants k * i of the
// timer clock, whenever it was set. Every 10 ms timer of the program thus
// ticks at the same instants, so writers started at any moments run their
// passes together. The timer clock is read here alone, so tests can step it.

#include <chrono>

namespace rt::beat {

using Clock = std::chrono::steady_clock;
using TimePoint = Clock::time_point;

// The timer clock: the steady clock, unless a test has replaced it.
TimePoint now();

// The first beat of interval strictly after moment. The beats count from the
// clock's own zero, the one epoch every thread of the process shares.
TimePoint nextBeat(std::chrono::milliseconds interval, TimePoint moment);

// Tests: the timer clock reads clock() while this lives. clock must be
// callable from any thread; replacements do not nest.
class ClockReplacement {
 public:
  explicit ClockReplacement(TimePoint (*clock)());
  ~ClockReplacement();
  ClockReplacement(const ClockReplacement&) = delete;
  ClockReplacement& operator=(const ClockReplacement&) = delete;
};

}  // namespace rt::beat
