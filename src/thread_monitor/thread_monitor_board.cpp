/*
 * Holds the thread monitor's latest view for two threads: put replaces it under the mutex, while
 * the lanes and both lists read it under that same mutex at any time. The two Lines list sources
 * share the board's view and mutex, each with its own count and fill function and its own change
 * counter: locks_ follows changes_, which moves on every put, and table_ follows rowChanges_,
 * which moves only when figures arrive. The lanes live apart, in a shared pointer to a const
 * vector, so a reader keeps the set it took after the lock is released.
 */
#include "thread_monitor/thread_monitor_board.h"

namespace lumo {
namespace {

int lockCount(const MonitorView& view) {
  return static_cast<int>(view.locks.size());
}

// line is 1-based; Lines::line calls this only for 1..count, so the index stays in range.
std::vector<rt::ui::FieldValue> lockFields(const MonitorView& view, int line) {
  const LockLine& l = view.locks[static_cast<std::size_t>(line - 1)];
  return {l.lock, l.owner, std::int64_t{l.waiting}, l.waiters};
}

int threadCount(const MonitorView& view) {
  return static_cast<int>(view.rows.size());
}

std::vector<rt::ui::FieldValue> rowFields(const MonitorView& view, int line) {
  const ThreadRow& r = view.rows[static_cast<std::size_t>(line - 1)];
  return {r.name,      r.ticksPerSecond, r.pairsPerSecond, r.waitingPercent, r.meanWaitMs,
          r.p99WaitMs, r.handOvers,      r.giveUps,        r.dropped,        r.woke};
}

}  // namespace

ThreadMonitorBoard::ThreadMonitorBoard()
    : locks_(*this, changes_, lockCount, lockFields),
      table_(*this, rowChanges_, threadCount, rowFields) {}

void ThreadMonitorBoard::put(MonitorView view, Detail detail) {
  std::lock_guard lock(mutex_);
  const bool figures = detail == Detail::Figures;
  if (!figures) {
    // A Drawing view carries no rows, so the old ones stay. Descriptions carry over by position
    // only where the name matches: a lane whose index now holds another thread gets no description
    // until the next figures.
    view.rows = std::move(view_.rows);
    for (std::size_t i = 0; i < view.lanes.size() && i < lanes_->size(); ++i)
      if (view.lanes[i].name == (*lanes_)[i].name)
        view.lanes[i].description = (*lanes_)[i].description;
  }
  // A fresh vector replaces the old one rather than changing it, so a lanes() pointer already
  // handed out stays whole.
  auto lanes = std::make_shared<const std::vector<rt::ui::Lane>>(std::move(view.lanes));
  view_ = std::move(view);
  lanes_ = std::move(lanes);
  // The lanes and locks redraw on every put; the table only when its rows are new.
  ++changes_;
  if (figures) ++rowChanges_;
}

std::uint64_t ThreadMonitorBoard::changeCount() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

std::shared_ptr<const std::vector<rt::ui::Lane>> ThreadMonitorBoard::lanes() const {
  std::lock_guard lock(mutex_);
  return lanes_;
}

std::uint64_t ThreadMonitorBoard::Lines::changeCount() const {
  std::lock_guard lock(board_.mutex_);
  return changes_;
}

int ThreadMonitorBoard::Lines::count() const {
  std::lock_guard lock(board_.mutex_);
  return count_(board_.view_);
}

rt::ui::LineMark ThreadMonitorBoard::Lines::line(int n,
                                                 std::vector<rt::ui::FieldValue>& out) const {
  std::lock_guard lock(board_.mutex_);
  out.clear();
  // A line out of range comes back empty; no line is ever marked.
  if (n >= 1 && n <= count_(board_.view_)) out = fill_(board_.view_, n);
  return {};
}

}  // namespace lumo
