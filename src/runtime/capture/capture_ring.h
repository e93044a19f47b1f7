#pragma once
// What a program thread records of its own work (passes, lock waits and
// hand-overs, semaphore waits and releases, sleeps until the next tick), and
// the ring it records into: one writing thread and one reading thread, no
// lock. An event that finds the ring full is counted as dropped, never
// written over one not yet read.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rt::capture {

enum class Kind : std::uint8_t {
  Pass,           // a writer's pass, begin to end; link: the lock entries it made
  Sleep,          // a writer waiting for its next tick: from its start or a pass to the next pass
  LockWait,       // a contended wait for the lock; link: the hand-over that let it in, 0 none
  HandOver,       // the lock handed to the oldest waiting thread (an instant); link: its number
  SemaphoreWait,  // a wait for a semaphore; link: the release it took
  SemaphoreRelease,  // a release that raised a semaphore's count (an instant); link: its number
};

// Times are nanoseconds since the capture's epoch; an instant ends where it
// begins.
struct Event {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::uint64_t link = 0;
  Kind kind = Kind::Pass;
  bool operator==(const Event&) const = default;
};

class EventRing {
 public:
  // Room for this many unread events: a writer records a handful of events
  // per pass and the collector reads every few tens of milliseconds.
  static constexpr std::size_t kCapacity = 2048;

  // The writing thread only. False, and the event counted as dropped, when
  // the ring is full.
  bool push(const Event& event) {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == kCapacity) {
      dropped_.store(dropped_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      return false;
    }
    slots_[head % kCapacity] = event;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // The reading thread only: appends every unread event to out.
  void take(std::vector<Event>& out) {
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    for (std::uint64_t i = tail; i != head; ++i) out.push_back(slots_[i % kCapacity]);
    tail_.store(head, std::memory_order_release);
  }

  // Any thread.
  std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  alignas(64) std::atomic<std::uint64_t> head_{0};
  std::atomic<std::uint64_t> dropped_{0};
  alignas(64) std::atomic<std::uint64_t> tail_{0};
  std::array<Event, kCapacity> slots_{};
};

}  // namespace rt::capture
