/*
 * Keeps one process-wide list of the live writer counters. A counter's constructor numbers it and
 * adds it to the list; its destructor removes it. Both bump the change count so status sources
 * know to resample. The snapshot functions read the counters only while holding the mutex, so no
 * counter can be destroyed during a read.
 */
#include "frame_status/writer_passes.h"

#include <algorithm>
#include <mutex>

namespace lumo {
namespace {

// The open counters; a counter leaves the list before it is destroyed, and
// readers look at the counters only while they hold the list's mutex.
struct Registry {
  std::mutex mutex;
  std::vector<const WriterPassCounter*> open;
  int opened = 0;
  // Atomic, so writerChanges can read it without the mutex. Relaxed order is enough because it
  // only signals that something changed.
  std::atomic<std::uint64_t> changes{0};
};

Registry& registry() {
  // A function-local static is built on first use, and C++ makes that first construction
  // thread-safe.
  static Registry instance;
  return instance;
}

}  // namespace

WriterPassCounter::WriterPassCounter(bool locked) : locked_(locked) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  // opened only grows, and only under the mutex, so writer numbers start at 1 and are never handed
  // out twice.
  writer_ = ++r.opened;
  r.open.push_back(this);
  r.changes.fetch_add(1, std::memory_order_relaxed);
}

WriterPassCounter::~WriterPassCounter() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase(r.open, this);
  r.changes.fetch_add(1, std::memory_order_relaxed);
}

std::vector<WriterPasses> openWriterPasses() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::vector<WriterPasses> snapshot;
  snapshot.reserve(r.open.size());
  for (const WriterPassCounter* counter : r.open)
    snapshot.push_back({counter->writer(), counter->locked(), counter->passes()});
  return snapshot;
}

WriterCounts openWriterCounts() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  WriterCounts counts;
  for (const WriterPassCounter* counter : r.open)
    ++(counter->locked() ? counts.locked : counts.unlocked);
  return counts;
}

std::uint64_t writerChanges() {
  return registry().changes.load(std::memory_order_relaxed);
}

}  // namespace lumo
