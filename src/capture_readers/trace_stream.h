#pragma once
// A capture turned into trace-event records a piece at a time, so that a
// trace can grow in its file while the run goes on (see trace_json.h for
// what the records are). The file it makes is a JSON array whose records
// each start a line: "[" and the first record, then "\n," and one more
// record per line, and "\n]" at the end. Cut anywhere between two lines it
// is still the array form trace viewers open without the closing bracket.
//
// A thread's events are written once the collector has held them for
// kSettle, and a writer's lock waits and hand-overs only with the pass they
// belong to, so that each thread's records go forward in time from piece to
// piece. An arrow is drawn when its first end is written only if its other
// end has been collected by then: a trace that ends normally has both ends
// of every arrow it shows. The threads' counters can only be known at the
// end, and are written with the closing.

#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "runtime/capture/capture_history.h"

namespace lumo {

inline constexpr std::int64_t kSettleNs = 1'000'000'000;
// An add's until that writes every event taken.
inline constexpr std::int64_t kWriteEverything = std::numeric_limits<std::int64_t>::max();

class TraceStream {
 public:
  // Times are written from from (nanoseconds from the epoch); whole: the
  // capture is followed from its start.
  TraceStream(std::int64_t from, bool whole);

  // The array's opening and the records naming the process and the trace.
  std::string opening() const;
  // Takes news (each thread's events not given before, its name and its
  // counters) and the gauges' samples, and returns the records of what can
  // be written of everything taken so far: the events that ended before
  // until and the samples not written before.
  std::string add(const rt::capture::Snapshot& news, std::int64_t until);
  // Every thread's counters, and the array's closing. After the last add,
  // whose until was past every event.
  std::string closing() const;

 private:
  struct Thread {
    std::string name;
    rt::capture::Counters counters;
    std::deque<rt::capture::Event> pending;
  };
  // How many of the thread's pending events can be written before until.
  std::size_t ready(const Thread& thread, std::int64_t until) const;
  void write(std::uint32_t tid, std::deque<rt::capture::Event>& events, std::size_t count,
             std::string& out);
  // Whether the arrow with this id is drawn, asked at each of its ends.
  bool drawn(std::uint64_t id, const std::set<std::uint64_t>& otherEnds);
  void take(const rt::capture::Event& event);

  const std::int64_t from_;
  const bool whole_;
  std::map<std::uint32_t, Thread> threads_;
  // Arrow ends collected and not yet written, by arrow id.
  std::set<std::uint64_t> pendingStarts_, pendingEnds_;
  // Arrows with one end written: whether they are drawn.
  std::map<std::uint64_t, bool> halfWritten_;
  std::int64_t lastSample_ = -1;
};

}  // namespace lumo
