#pragma once
// A process-local lock: enter() blocks (handling no messages) while another
// thread is inside; leave() lets the next one in. A thread that finds the
// lock held for a few spins queues; queued threads get in in the order they
// queued, and the oldest one gets the lock handed over within a bounded
// number of turns, so busy threads take turns in batches and none starves,
// yet the lock is not handed to a sleeping thread on every turn.

#include <array>
#include <atomic>
#include <cstdint>

namespace rt {

class CriticalSection {
 public:
  // The most turns other threads take between two hand-overs to the oldest
  // queued thread: a hand-over leaves the lock idle until that thread wakes
  // up, so it comes once per batch of turns (about half a millisecond of a
  // writer's short turns, against tens of microseconds to wake a thread).
  static constexpr std::uint32_t kTurnsBeforeHandOver = 16000;

  CriticalSection() = default;
  CriticalSection(const CriticalSection&) = delete;
  CriticalSection& operator=(const CriticalSection&) = delete;

  void enter();
  void leave();
  // The threads queued for their turn: a snapshot for tests.
  int queued() const;

 private:
  bool tryTake();
  void enterQueued();
  void waitToBeOldest(std::uint32_t ticket);
  void takeAsOldest();

  enum : std::uint32_t { kFree, kHeld, kHandedOver };
  // Queued threads sleep on the slot of their ticket, so moving the oldest
  // ticket on wakes one thread, not every queued one.
  static constexpr std::size_t kSlots = 64;

  alignas(64) std::atomic<std::uint32_t> state_{kFree};
  // Turns since the oldest queued thread last got in; only the holder
  // touches it, and the lock orders the holders.
  std::uint32_t turnsSinceOldest_ = 0;
  alignas(64) std::atomic<std::uint32_t> nextTicket_{0};
  std::atomic<std::uint32_t> oldestTicket_{0};
  std::array<std::atomic<std::uint32_t>, kSlots> slots_{};
};

}  // namespace rt
