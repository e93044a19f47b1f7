/*
 * Reads the timer clock, or a test's installed replacement, and rounds moments up to the next
 * multiple of an interval counted from the clock's epoch.
 */
#include "runtime/threads/timer_beat.h"

#include <atomic>

#include "runtime/basics/contract.h"

namespace rt::beat {
namespace {

std::atomic<TimePoint (*)()> replacement{nullptr};

}  // namespace

TimePoint now() {
  const auto clock = replacement.load(std::memory_order_acquire);
  return clock != nullptr ? clock() : Clock::now();
}

TimePoint nextBeat(std::chrono::milliseconds interval, TimePoint moment) {
  expects(interval.count() > 0, "a timer beat needs an interval of at least 1 ms");
  const auto sinceEpoch = moment.time_since_epoch();
  const auto beatsPassed = sinceEpoch / interval;
  // Interval 10 ms, moment 25 ms: beatsPassed is 2 and the beat is 30 ms; a moment of exactly 20
  // ms also gives 30 ms, as the beat is strictly later.
  return TimePoint{} + (beatsPassed + 1) * interval;
}

ClockReplacement::ClockReplacement(TimePoint (*clock)()) {
  expects(replacement.exchange(clock) == nullptr, "timer clock replacements do not nest");
}

ClockReplacement::~ClockReplacement() {
  replacement.store(nullptr, std::memory_order_release);
}

}  // namespace rt::beat
