#pragma once
// What the thread monitor shows, decided once from the capture: a lane
// per thread over the last kMonitorSpan with its state now and the share of
// each state, a line per program lock (who holds it, how many wait, who
// they are) and one per fault a lesson confirmed (a deadlock), the lanes of
// the threads it holds marked, and a table row per thread (ticks and pairs
// per second, time waiting, mean and 99th percentile wait, hand-overs
// received, tries given up, events dropped, whom its notifies woke).
// Decided here once: both window layers show the view it returns.

#include <cstdint>
#include <string>
#include <vector>

#include "capture_readers/thread_tally.h"
#include "capture_readers/wake_ups.h"
#include "lesson/lesson.h"
#include "runtime/capture/capture_history.h"
#include "ui/lane_source.h"

namespace lumo {

// A line of the locks' list: a lock, who holds it ("nadie" when nobody
// does), how many wait and the names of those known to; or a fault a
// lesson confirmed, how many threads it holds and what it says of them.
struct LockLine {
  std::string lock, owner;
  int waiting = 0;
  std::string waiters;
  bool operator==(const LockLine&) const = default;
};

// One line of the table, each figure as shown; woke: the names of the
// threads its notifies woke within the span, the most recently woken first,
// each once ("" when none).
struct ThreadRow {
  std::string name, ticksPerSecond, pairsPerSecond, waitingPercent, meanWaitMs, p99WaitMs,
      handOvers, giveUps, dropped, woke;
  bool operator==(const ThreadRow&) const = default;
};

struct MonitorView {
  std::vector<rt::ui::Lane> lanes;
  std::vector<LockLine> locks;
  std::vector<ThreadRow> rows;
};

// What the lessons tell the monitor of their locks and of the faults their
// watchers confirmed.
struct LocksNow {
  std::vector<ShownLock> locks;
  std::vector<ShownFault> faults;
};

// What a view holds: the lanes' drawing and the lock's line always; the
// table and what the lanes tell a screen reader only with Detail::Figures.
enum class Detail { Drawing, Figures };

using Activities = std::vector<std::pair<std::uint32_t, rt::capture::ThreadCapture::Activity>>;

// The monitor's running account of every captured thread, fed with what the
// capture collected since it last looked, so that a refresh costs the new
// events and the lanes' buckets, not the whole stretch's events.
class MonitorTally {
 public:
  // What CaptureHistory::newSince gave: each thread's new events, its
  // counters and whether it ended. A thread no longer listed is forgotten;
  // every stretch moves on to news.to.
  void take(const rt::capture::Snapshot& news);

  // The view at the last take; activities: each thread's activity now, by
  // number (a thread missing is taken as ended). A thread known to wait for
  // a lock is shown waiting, and one a fault holds has its lane marked.
  MonitorView view(const LocksNow& locks, const Activities& activities, Detail detail) const;

 private:
  struct Thread {
    rt::capture::ThreadHistory about;  // without events
    ThreadTally tally;
  };
  std::string nameOf(std::uint32_t number) const;
  // Their names, joined by ", ".
  std::string namesOf(const std::vector<std::uint32_t>& numbers) const;

  std::vector<Thread> threads_;  // in order of numbers
  WakeUps wakeUps_;
};

// The legend of the lanes, in style order: a key per thread state.
std::vector<rt::ui::LaneKey> monitorLegend();

}  // namespace lumo
