#pragma once
// A capture turned into trace-event records a piece at a time, so that a
// trace can grow in its file while the run goes on (see trace_json.h for
// what the records are). The file it makes is a JSON array whose records
// each start a line: "[" and the first record, then "\n," and one more
// record per line, and "\n]" at the end. Cut anywhere between two lines it
// is still the array form trace viewers open without the closing bracket.
//
// A writer's lock waits and hand-overs are written only with the pass they
// belong to, so that each thread's records go forward in time from piece to
// piece. An arrow's end is written as soon as its event is, since the other
// end may still be on its way; in the last piece, only arrows whose other
// end was collected. So a trace that ends normally has both ends of every
// arrow, unless a thread dropped the event of one. The threads' counters can
// only be known at the end, and are written with the closing.
//
// A row's first damage is an instant on the thread that wrote it, and an
// arrow to it from the pass in which the other thread made the copy it
// carried (found by the queue pair numbers the passes record), at the
// pair's share of that pass or, if that is later, at the damage. That arrow
// is drawn only when its start can still be written: when the other
// thread's pass was written before the damage was collected, the instant
// still names the thread and its pair, and no arrow is drawn.
//
// A deadlock the watcher confirmed is, on the track of each thread waiting
// in it, a slice "espera <lock> (interbloqueo)" from when the wait began to
// queue to its confirmation, within that thread's pass; an arrow from it to
// the slice of the thread that holds the lock; and, on the first thread's
// track, an instant "interbloqueo" whose "ciclo" names the whole cycle.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "capture_readers/trace_arrows.h"
#include "runtime/capture/capture_history.h"

namespace lumo {

// Names a program lock by its number, as the wait-for graph numbers it.
using LockNamer = std::function<std::string(std::uint32_t)>;
// "cerrojo 2": for a trace made without the program's names of its locks.
std::string numberedLock(std::uint32_t lock);

class ThreadRecords;

class TraceStream {
 public:
  // Times are written from from (nanoseconds from the epoch); whole: the
  // capture is followed from its start; lockName names the locks of a
  // deadlock.
  TraceStream(std::int64_t from, bool whole, LockNamer lockName = numberedLock);

  // The array's opening and the records naming the process and the trace.
  std::string opening() const;
  // Takes news (each thread's events not given before, its name and its
  // counters) and the gauges' samples, and returns the records of what can
  // be written of everything taken so far; last: nothing more will come,
  // everything is written.
  std::string add(const rt::capture::Snapshot& news, bool last);
  // Every thread's counters, and the array's closing. After the last add.
  std::string closing() const;

 private:
  struct Thread {
    std::string name;
    rt::capture::Counters counters;
    std::deque<rt::capture::Event> pending;
    // The arrow of each pending first damage, in their order; 0: none.
    std::deque<std::uint64_t> pendingDamageArrows;
    // The queue pair after the last pass written; whether one was.
    std::uint32_t pairsWritten = 0;
    bool passWritten = false;
  };
  // A first damage's arrow whose start, in the pass holding the other
  // thread's pair, is not written yet.
  struct DamageStart {
    std::uint32_t pair;
    std::uint64_t arrow;
    std::int64_t damagedAt;  // the copy ran no later
  };
  // How many of the thread's pending events can be written now.
  static std::size_t ready(const Thread& thread, bool last);
  void write(std::uint32_t tid, Thread& thread, std::size_t count, bool last, std::string& out);
  void take(std::uint32_t tid, Thread& thread, const rt::capture::Event& event);
  void takeDamageStarts(std::uint32_t tid, const rt::capture::Event& pass);
  void takeDamage(Thread& thread, const rt::capture::Event& event);
  // Whether a pass of thread tid not yet written ran its pair.
  bool pendingPassHolds(std::uint32_t tid, std::uint32_t pair) const;
  void writeDamageStarts(std::uint32_t tid, const rt::capture::Event& pass, bool last,
                         ThreadRecords& records);
  void writeDamage(const rt::capture::Event& event, std::uint64_t arrow, bool last,
                   ThreadRecords& records);
  // A wait in a deadlock, recorded by the watcher: taken onto the waiting
  // thread's events, and written with them.
  void takeDeadlock(const rt::capture::Event& event);
  void writeDeadlockWait(const rt::capture::Event& event, ThreadRecords& records);
  std::string nameOf(std::uint32_t tid) const;

  const std::int64_t from_;
  const bool whole_;
  const LockNamer lockName_;
  std::map<std::uint32_t, Thread> threads_;
  // Which arrows are drawn, of every kind.
  ArrowBook arrows_;
  // First damages' arrows: the starts wanted, by the thread they go on.
  std::map<std::uint32_t, std::vector<DamageStart>> damageStarts_;
  std::uint64_t lastDamageArrow_ = 0;
  // The text of each deadlock taken, by its cycle's number, until written.
  std::map<std::uint32_t, std::string> cycleTexts_;
  std::int64_t lastSample_ = -1;
};

}  // namespace lumo
