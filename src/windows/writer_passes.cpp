#include "windows/writer_passes.h"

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
};

Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

WriterPassCounter::WriterPassCounter(bool locked) : locked_(locked) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  writer_ = ++r.opened;
  r.open.push_back(this);
}

WriterPassCounter::~WriterPassCounter() {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  std::erase(r.open, this);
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

}  // namespace lumo
