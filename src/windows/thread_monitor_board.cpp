/*
 * Holds the latest MonitorView behind one mutex for a lane reader and two list readers. put swaps
 * in a view and counts the change. Each Lines pairs a line-count function with a line-fill
 * function: one line for QueueLock, one per thread row. Every read takes the same mutex, so no
 * line mixes two views.
 */
#include "windows/thread_monitor_board.h"

namespace lumo {
namespace {

int oneLine(const MonitorView&) {
  return 1;
}

std::vector<rt::ui::FieldValue> lockFields(const MonitorView& view, int) {
  return {std::string("QueueLock"), view.lock.owner, std::int64_t{view.lock.waiting}};
}

int threadCount(const MonitorView& view) {
  return static_cast<int>(view.rows.size());
}

std::vector<rt::ui::FieldValue> rowFields(const MonitorView& view, int line) {
  const ThreadRow& r = view.rows[static_cast<std::size_t>(line - 1)];
  return {r.name,       r.ticksPerSecond, r.pairsPerSecond, r.waitingPercent,
          r.meanWaitMs, r.p99WaitMs,      r.handOvers,      r.dropped};
}

}  // namespace

MonitorBoard::MonitorBoard()
    : lockLine_(*this, oneLine, lockFields), table_(*this, threadCount, rowFields) {}

void MonitorBoard::put(MonitorView view) {
  // The shared vector is built before the lock, and a reader keeps the vector it took after later
  // puts.
  auto lanes = std::make_shared<const std::vector<rt::ui::Lane>>(std::move(view.lanes));
  std::lock_guard lock(mutex_);
  view_ = std::move(view);
  lanes_ = std::move(lanes);
  ++changes_;
}

std::uint64_t MonitorBoard::changeCount() const {
  std::lock_guard lock(mutex_);
  return changes_;
}

std::shared_ptr<const std::vector<rt::ui::Lane>> MonitorBoard::lanes() const {
  std::lock_guard lock(mutex_);
  return lanes_;
}

int MonitorBoard::Lines::count() const {
  std::lock_guard lock(board_.mutex_);
  return count_(board_.view_);
}

rt::ui::LineMark MonitorBoard::Lines::line(int n, std::vector<rt::ui::FieldValue>& out) const {
  std::lock_guard lock(board_.mutex_);
  out.clear();
  // Out of range, out is left empty.
  if (n >= 1 && n <= count_(board_.view_)) out = fill_(board_.view_, n);
  return {};
}

}  // namespace lumo
