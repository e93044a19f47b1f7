#pragma once
// What the thread monitor shows, decided once from a capture snapshot: a lane
// per thread over the last kMonitorSpan with its state now and the share of
// each state, who holds QueueLock now and how many wait for it, and a table
// row per thread (ticks and pairs per second, time waiting, mean and 99th
// percentile wait, hand-overs received, events dropped). Plain functions:
// both window layers show what they return.

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/capture_history.h"
#include "ui/lane_source.h"

namespace lumo {

struct LockNow {
  std::string owner;  // "nadie" when nobody holds it
  int waiting = 0;
  bool operator==(const LockNow&) const = default;
};

// One line of the table, each figure as shown.
struct ThreadRow {
  std::string name, ticksPerSecond, pairsPerSecond, waitingPercent, meanWaitMs, p99WaitMs,
      handOvers, dropped;
  bool operator==(const ThreadRow&) const = default;
};

struct MonitorView {
  std::vector<rt::ui::Lane> lanes;
  LockNow lock;
  std::vector<ThreadRow> rows;
};

// What QueueLock looked like when the snapshot was taken.
struct LockState {
  std::uint32_t holder = 0;  // capture number, 0: nobody
  int queued = 0;
};

// now: the end of the stretch shown, from the capture's epoch; activities:
// each thread's activity now, by number (a thread missing is taken as ended).
MonitorView monitorView(
    const rt::capture::Snapshot& snapshot, std::int64_t now, LockState lock,
    const std::vector<std::pair<std::uint32_t, rt::capture::ThreadCapture::Activity>>& activities);

// The legend of the lanes, in style order: the five states.
std::vector<std::string> monitorLegend();

}  // namespace lumo
