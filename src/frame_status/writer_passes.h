#pragma once
// Every writer window counts the passes it has finished, so a load run can
// tell how many ticks each writer achieves. A writer bumps only its own
// counter, relaxed and outside QueueLock; a snapshot lists the open writers.

#include <atomic>
#include <cstdint>
#include <vector>

namespace lumo {

struct WriterPasses {
  int writer = 0;  // numbered in opening order from 1, never reused
  bool locked = false;
  std::uint64_t passes = 0;
};

// One writer's counter, listed while it lives. Only its owner counts.
class WriterPassCounter {
 public:
  explicit WriterPassCounter(bool locked);
  ~WriterPassCounter();
  WriterPassCounter(const WriterPassCounter&) = delete;
  WriterPassCounter& operator=(const WriterPassCounter&) = delete;

  // A load and a store: one thread counts, so no locked instruction is needed.
  void passDone() {
    passes_.store(passes_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  }

  int writer() const { return writer_; }
  bool locked() const { return locked_; }
  std::uint64_t passes() const { return passes_.load(std::memory_order_relaxed); }

 private:
  const bool locked_;
  int writer_ = 0;
  std::atomic<std::uint64_t> passes_{0};
};

// The writers open now, in opening order.
std::vector<WriterPasses> openWriterPasses();

// How many writers of each kind are open now.
struct WriterCounts {
  int locked = 0;
  int unlocked = 0;
  bool operator==(const WriterCounts&) const = default;
};
WriterCounts openWriterCounts();
// Grows whenever a writer opens or closes. Any thread.
std::uint64_t writerChanges();

}  // namespace lumo
