#pragma once
// The thread monitor's figures where the window layer reads them: the
// monitor's thread puts each new view up; the display thread reads the lanes,
// the locks' lines and the table's lines from it at any time.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "thread_monitor/thread_monitor_view.h"
#include "ui/lane_source.h"
#include "ui/list_source.h"

namespace lumo {

class ThreadMonitorBoard final : public rt::ui::LaneSource {
 public:
  ThreadMonitorBoard();
  ThreadMonitorBoard(const ThreadMonitorBoard&) = delete;
  ThreadMonitorBoard& operator=(const ThreadMonitorBoard&) = delete;

  // Puts view up; with Detail::Drawing, the table and what the lanes tell a
  // screen reader stay as they were (a new lane tells nothing until the
  // next figures).
  void put(MonitorView view, Detail detail);

  std::uint64_t changeCount() const override;
  std::shared_ptr<const std::vector<rt::ui::Lane>> lanes() const override;
  std::vector<rt::ui::LaneKey> legend() const override { return monitorLegend(); }

  // A line per program lock (who holds it, how many wait, who they are),
  // then one per fault a lesson confirmed.
  const rt::ui::ListSource& locks() const { return locks_; }
  // A line per thread.
  const rt::ui::ListSource& table() const { return table_; }

 private:
  class Lines final : public rt::ui::ListSource {
   public:
    using Fill = std::vector<rt::ui::FieldValue> (*)(const MonitorView&, int line);
    Lines(const ThreadMonitorBoard& board, const std::uint64_t& changes,
          int (*count)(const MonitorView&), Fill fill)
        : board_(board), changes_(changes), count_(count), fill_(fill) {}
    int count() const override;
    std::uint64_t changeCount() const override;
    rt::ui::LineMark line(int n, std::vector<rt::ui::FieldValue>& out) const override;

   private:
    const ThreadMonitorBoard& board_;
    const std::uint64_t& changes_;  // the board's, under its mutex
    int (*count_)(const MonitorView&);
    Fill fill_;
  };

  mutable std::mutex mutex_;
  MonitorView view_;  // but its lanes, which are in lanes_
  std::shared_ptr<const std::vector<rt::ui::Lane>> lanes_ =
      std::make_shared<const std::vector<rt::ui::Lane>>();
  std::uint64_t changes_ = 0, rowChanges_ = 0;
  Lines locks_, table_;
};

}  // namespace lumo
