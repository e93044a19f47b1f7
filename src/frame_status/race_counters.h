#pragma once
// The frame's live race counters: a status source that, whenever the queue
// or the writers changed, counts the writers by kind and the damaged rows of
// GlobalQueue, and remembers how long after the last refill the first damage
// was seen; its notice names a fault a lesson's watcher found (a
// deadlock), else the row the writers are paused on, else the trace
// writer's word on a trace that stopped; at rest, while no window is open
// beside the frame, it says where to begin.
// It reads the queue as a viewer does, word by word into memory of
// its own, never taking QueueLock and never writing, so it cannot hide or
// cause a race.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame_status/race_status.h"
#include "lesson/lesson.h"
#include "shared_state/queue_writes.h"
#include "ui/status_source.h"

namespace lumo {

class RaceCounters final : public rt::ui::StatusSource {
 public:
  // Refills before this point belong to an earlier run: the zones stay blank
  // until the next one. faults: what the lessons' watchers name now.
  explicit RaceCounters(std::function<FaultNotice()> faults = {});

  std::uint64_t changeCount() const override;
  void sample() override;
  std::vector<rt::ui::ZoneText> texts() const override { return raceStatusTexts(counts_); }
  // A fault in short, said at length in the description; else the
  // writers' pause; else the trace's notice.
  rt::ui::ZoneText notice() const override {
    if (!fault_.text.empty()) return fault_;
    return pause_.text.empty() ? traceNotice_ : pause_;
  }
  // While no window is open beside the frame, where to begin.
  rt::ui::ZoneText resting() const override { return hint_; }

 private:
  std::function<FaultNotice()> faults_;
  RefillRecord refill_;
  RaceCounts counts_;
  rt::ui::ZoneText traceNotice_;
  rt::ui::ZoneText fault_;
  rt::ui::ZoneText pause_;
  rt::ui::ZoneText hint_;
};

}  // namespace lumo
