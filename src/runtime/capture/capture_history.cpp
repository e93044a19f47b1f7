/*
 * Drains each registered thread's event ring into a per-thread deque under one mutex and samples
 * every gauge beside it. Unless told to keep everything, it trims both to a time window after each
 * collection. Readers copy out either a time-bounded snapshot or, through a ReadMark, only the
 * events they have not had yet. A process-wide instance is fed by a background thread that
 * collects every kCollectEvery, and once more when stopped.
 */
#include "runtime/capture/capture_history.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

#include "runtime/basics/contract.h"

namespace rt::capture {
namespace {

// Threads are held in the order they were found; readers get them ordered by capture number.
void sortByNumber(Snapshot& s) {
  std::sort(s.threads.begin(), s.threads.end(),
            [](const ThreadHistory& a, const ThreadHistory& b) { return a.number < b.number; });
}

}  // namespace

CaptureHistory::CaptureHistory(std::chrono::nanoseconds keep) : keepNs_(keep.count()) {}

void CaptureHistory::keepEverything() {
  std::lock_guard lock(mutex_);
  keepEverything_ = true;
}

void CaptureHistory::addGauge(std::string name, std::function<std::int64_t()> read) {
  std::lock_guard lock(mutex_);
  // A known name keeps its slot, so each sample's values stay aligned with gaugeNames_ by index.
  const auto known = std::find(gaugeNames_.begin(), gaugeNames_.end(), name);
  if (known != gaugeNames_.end()) {
    gauges_[static_cast<std::size_t>(known - gaugeNames_.begin())] = std::move(read);
    return;
  }
  gaugeNames_.push_back(std::move(name));
  gauges_.push_back(std::move(read));
}

void CaptureHistory::collect(std::int64_t now) {
  // Captures are listed before the lock is taken; new ones are matched by pointer and appended.
  const std::vector<std::shared_ptr<ThreadCapture>> captures = allCaptures();
  std::lock_guard lock(mutex_);
  for (const auto& capture : captures) {
    const bool known = std::any_of(threads_.begin(), threads_.end(),
                                   [&](const Thread& t) { return t.capture == capture; });
    if (!known) threads_.push_back({.capture = capture});
  }
  for (Thread& thread : threads_) {
    // An ended thread was fully drained when it was marked ended, so nothing is left to read.
    if (thread.ended) continue;
    // Ended before the ring is read: nothing can follow what is read now.
    const bool ended = thread.capture->ended();
    scratch_.clear();
    thread.capture->ring().take(scratch_);
    thread.events.insert(thread.events.end(), scratch_.begin(), scratch_.end());
    // collected counts every event ever taken, including those later forgotten; newSince depends
    // on it.
    thread.collected += scratch_.size();
    thread.counters = thread.capture->counters();
    thread.ended = ended;
  }
  GaugeSample sample{.at = now};
  for (const auto& read : gauges_) sample.values.push_back(read());
  samples_.push_back(std::move(sample));
  lastCollection_ = now;
  // With a 10 s keep and now at 25 s, whatever ended before 15 s is forgotten.
  if (!keepEverything_) forgetBefore(now - keepNs_);
}

void CaptureHistory::forgetBefore(std::int64_t limit) {
  for (Thread& thread : threads_)
    while (!thread.events.empty() && thread.events.front().end < limit) thread.events.pop_front();
  // A thread leaves the history only once it has ended and has no events left.
  std::erase_if(threads_, [](const Thread& t) { return t.ended && t.events.empty(); });
  while (!samples_.empty() && samples_.front().at < limit) samples_.pop_front();
}

ThreadHistory CaptureHistory::describe(const Thread& thread) {
  return {.number = thread.capture->number(),
          .name = thread.capture->name(),
          .started = thread.capture->started(),
          .counters = thread.counters,
          .ended = thread.ended};
}

Snapshot CaptureHistory::snapshot(std::int64_t from) const {
  std::lock_guard lock(mutex_);
  // whole needs both keepEverything and a start at or before 0, so that nothing in range could
  // have been forgotten.
  Snapshot s{.from = from, .to = lastCollection_, .whole = keepEverything_ && from <= 0};
  for (const Thread& thread : threads_) {
    ThreadHistory h = describe(thread);
    for (const Event& event : thread.events)
      if (event.end >= from) h.events.push_back(event);
    s.threads.push_back(std::move(h));
  }
  sortByNumber(s);
  s.gaugeNames = gaugeNames_;
  for (const GaugeSample& sample : samples_)
    if (sample.at >= from) s.samples.push_back(sample);
  return s;
}

Snapshot CaptureHistory::newSince(ReadMark& mark) const {
  std::lock_guard lock(mutex_);
  Snapshot s{.to = lastCollection_};
  ReadMark moved;
  for (const Thread& thread : threads_) {
    ThreadHistory h = describe(thread);
    // kept counts the events already forgotten: with 10 collected and 4 held, kept is 6. A mark of
    // 8 then yields the last 2 events; a mark of 3 yields all 4 and misses the 3 forgotten in
    // between.
    const std::uint64_t kept = thread.collected - thread.events.size();
    const std::uint64_t read = std::max(mark[h.number], kept);
    h.events.assign(thread.events.begin() + static_cast<std::ptrdiff_t>(read - kept),
                    thread.events.end());
    moved[h.number] = thread.collected;
    s.threads.push_back(std::move(h));
  }
  // Threads forgotten by the history leave the mark too.
  mark = std::move(moved);
  sortByNumber(s);
  return s;
}

std::vector<std::string> CaptureHistory::gaugeNames() const {
  std::lock_guard lock(mutex_);
  return gaugeNames_;
}

std::vector<GaugeSample> CaptureHistory::samplesAfter(std::int64_t at) const {
  std::lock_guard lock(mutex_);
  // Samples are appended in collection order, so every sample from the first one strictly after at
  // onward is later too.
  const auto first = std::find_if(samples_.begin(), samples_.end(),
                                  [at](const GaugeSample& sample) { return sample.at > at; });
  return {first, samples_.end()};
}

namespace {

struct Collector {
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;
};

Collector& collector() {
  static Collector instance;
  return instance;
}

}  // namespace

CaptureHistory& history() {
  static CaptureHistory instance(kMonitorSpan);
  return instance;
}

void startCollector() {
  Collector& c = collector();
  // Assigning to a still-joinable std::thread would terminate the process.
  expects(!c.thread.joinable(), "startCollector needs a collector not yet started");
  c.stopping = false;
  c.thread = std::thread([&c] {
    std::unique_lock lock(c.mutex);
    while (!c.stopping) {
      // The lock is dropped while collecting, so stopCollector can set stopping during a
      // collection.
      lock.unlock();
      history().collect(sinceEpoch(Clock::now()));
      lock.lock();
      // The predicate rechecks stopping, so a notify sent before the wait began still ends the
      // loop at once.
      c.wake.wait_for(lock, kCollectEvery, [&c] { return c.stopping; });
    }
  });
}

void stopCollector() {
  Collector& c = collector();
  expects(c.thread.joinable(), "stopCollector needs a started collector");
  {
    std::lock_guard lock(c.mutex);
    c.stopping = true;
  }
  c.wake.notify_all();
  c.thread.join();
  // After the join, one last collection takes whatever was recorded since the last periodic one.
  history().collect(sinceEpoch(Clock::now()));
}

}  // namespace rt::capture
