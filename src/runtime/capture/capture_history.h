#pragma once
// The capture collector: drains every thread's ring into a history kept in
// memory (the last few seconds, or everything when asked to keep it) and
// samples the gauges (values such as the threads waiting for a lock)
// beside it. A thread of its own collects every kCollectEvery; readers (the
// thread monitor, the trace writer) take snapshots at any time.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/capture/thread_capture.h"

namespace rt::capture {

inline constexpr std::chrono::milliseconds kCollectEvery{50};

struct ThreadHistory {
  std::uint32_t number = 0;
  std::string name;
  std::int64_t started = 0;
  std::vector<Event> events;  // in the order recorded
  Counters counters;          // as of the collection that read the events
  bool ended = false;
};

struct GaugeSample {
  std::int64_t at = 0;
  std::vector<std::int64_t> values;  // one per gauge, in the order added
};

struct Snapshot {
  std::int64_t from = 0, to = 0;  // nanoseconds from the epoch
  // From the capture's start, with every thread's counters final for the
  // events it holds: a trace of it must hold as many events as they count.
  bool whole = false;
  std::vector<ThreadHistory> threads;  // in order of numbers
  std::vector<std::string> gaugeNames;
  std::vector<GaugeSample> samples;
};

// How many events of each thread (by number) a reader has had from a
// history, so that newSince() gives it each event once.
using ReadMark = std::map<std::uint32_t, std::uint64_t>;

class CaptureHistory {
 public:
  // Keeps what ended within keep of the last collection.
  explicit CaptureHistory(std::chrono::nanoseconds keep);

  // From now on nothing is forgotten; a snapshot from 0 is then the whole
  // run. Before any thread records, for a whole run.
  void keepEverything();
  // A gauge of that name is read by read from now on; samples taken before
  // a gauge was added lack its value.
  void addGauge(std::string name, std::function<std::int64_t()> read);

  // Reads every ring and samples every gauge, at now (from the epoch).
  void collect(std::int64_t now);
  // What the history holds of the events that ended at or after from.
  Snapshot snapshot(std::int64_t from) const;
  // Every thread the history holds, with only the events collected since
  // mark (those forgotten meanwhile are missed), and mark moved past them.
  // Its from is 0 and it holds no gauge samples.
  Snapshot newSince(ReadMark& mark) const;
  // The gauges' names, and the samples the history holds taken after at.
  std::vector<std::string> gaugeNames() const;
  std::vector<GaugeSample> samplesAfter(std::int64_t at) const;

 private:
  struct Thread {
    std::shared_ptr<ThreadCapture> capture;
    std::deque<Event> events;
    std::uint64_t collected = 0;  // events ever collected: the last one's is collected - 1
    Counters counters;
    bool ended = false;
  };
  void forgetBefore(std::int64_t limit);
  static ThreadHistory describe(const Thread& thread);

  mutable std::mutex mutex_;
  const std::int64_t keepNs_;
  bool keepEverything_ = false;
  std::int64_t lastCollection_ = 0;
  std::vector<Thread> threads_;
  std::vector<std::string> gaugeNames_;
  std::vector<std::function<std::int64_t()>> gauges_;
  std::deque<GaugeSample> samples_;
  std::vector<Event> scratch_;
};

// The process's history, kept for kMonitorSpan and collected by a thread of
// its own between startCollector() and stopCollector().
inline constexpr std::chrono::seconds kMonitorSpan{10};
CaptureHistory& history();
void startCollector();
void stopCollector();

}  // namespace rt::capture
