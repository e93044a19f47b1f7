#pragma once
// A process-local lock: enter() blocks (handling no messages) while another
// thread is inside; leave() lets the next one in. A thread that finds the
// lock held for a few spins queues; queued threads get in in the order they
// queued, and the oldest one gets the lock handed over within a bounded
// number of turns, so busy threads take turns in batches and none starves,
// yet the lock is not handed to a sleeping thread on every turn. A wait may
// be given up (a deadlocked writer whose window closes): the thread leaves
// the line without the lock, and the line goes on past it. A thread that
// gives up its own work may hand the lock straight to the oldest queued one.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>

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

  // How a thread got in, or that it gave up. It waited (queued) when the
  // lock stayed held through the short spin; the clock is read only then,
  // never on a free lock.
  struct Entry {
    bool queued = false;
    std::chrono::steady_clock::time_point waitBegan, waitEnded;  // when queued
    std::uint32_t handOver = 0;  // the hand-over that let it in; 0: none
    bool gaveUp = false;         // it did not get in, and must not leave
  };

  // Asked, from the waiting thread, every kGiveUpLook at most while it
  // waits: true gives the wait up.
  using GiveUp = std::function<bool()>;
  static constexpr std::chrono::milliseconds kGiveUpLook{10};

  // holder names the entering thread to holder(); 0 names nobody. A free
  // lock is taken inline with one compare-and-swap. With giveUp, a wait
  // ends without the lock once it says so.
  Entry enter(std::uint32_t holder = 0, const GiveUp* giveUp = nullptr) {
    if (!tryTake()) [[unlikely]]
      return enterContended(holder, giveUp);
    holder_.store(holder, std::memory_order_relaxed);
    return {};
  }
  // The number of the hand-over this leave made to the oldest queued thread
  // (numbered from 1), or 0 when it simply let go. With nobody queued, a
  // leave is two stores.
  std::uint32_t leave() {
    holder_.store(0, std::memory_order_relaxed);
    if (nextTicket_.load() != oldestTicket_.load()) [[unlikely]]
      return leaveWithQueue();
    state_.store(kFree, std::memory_order_release);
    return 0;
  }
  // For a thread that gives up its work inside (a writer that could not have
  // its second lock in time): hands the lock to the oldest queued thread, so
  // that the leaver, coming straight back, queues behind it instead of
  // taking the lock again before that thread wakes. Lets go when nobody is
  // queued. Returns the hand-over's number, or 0, as leave() does.
  std::uint32_t leaveToOldest();
  // For a thread that leaves and will not come back soon (a writer at the
  // end of its pass): wakes the oldest queued thread, if any, to look for the
  // free lock now instead of at the end of its nap. Any thread may call it.
  void wakeOldest();
  // The threads queued for their turn, those that gave up not counted: a
  // snapshot.
  int queued() const;
  // Who is inside now, as named to enter(); 0 when nobody is, or when the
  // one inside gave no name. A snapshot.
  std::uint32_t holder() const;

 private:
  bool tryTake() {
    std::uint32_t expected = kFree;
    return state_.compare_exchange_strong(expected, kHeld, std::memory_order_acquire,
                                          std::memory_order_relaxed);
  }
  Entry enterContended(std::uint32_t holder, const GiveUp* giveUp);
  std::uint32_t leaveWithQueue();
  std::uint32_t handOverToOldest();
  Entry enterQueued(const GiveUp* giveUp);
  // False when the wait was given up.
  bool waitToBeOldest(std::uint32_t ticket, const GiveUp* giveUp);
  bool takeAsOldest(const GiveUp* giveUp, std::uint32_t& handOver);
  // The oldest, in or giving up, makes the next ticket not given up the oldest.
  void passOldestOn(std::uint32_t ticket);
  void giveUpTicket(std::uint32_t ticket);

  enum : std::uint32_t { kFree, kHeld, kHandedOver };
  // Queued threads sleep on the slot of their ticket, so moving the oldest
  // ticket on wakes one thread, not every queued one.
  static constexpr std::size_t kSlots = 64;

  alignas(64) std::atomic<std::uint32_t> state_{kFree};
  // Turns since the oldest queued thread last got in; only the holder
  // touches it, and the lock orders the holders.
  std::uint32_t turnsSinceOldest_ = 0;
  // Hand-overs made so far; only the holder counts, and the taker of a
  // hand-over reads the number it was handed after the hand-over.
  std::uint32_t handOvers_ = 0;
  std::atomic<std::uint32_t> holder_{0};
  alignas(64) std::atomic<std::uint32_t> nextTicket_{0};
  // Changed only under lineMutex_, so that a thread giving up sees at once
  // whether its ticket has come up or will be passed over.
  std::atomic<std::uint32_t> oldestTicket_{0};
  std::array<std::atomic<std::uint32_t>, kSlots> slots_{};
  // Only on the queued path: tickets given up before they came up.
  std::mutex lineMutex_;
  std::set<std::uint32_t> givenUp_;
  std::atomic<int> givenUpWaiting_{0};
};

}  // namespace rt
