#pragma once
// What a program thread records of its own work (passes, lock waits and
// hand-overs, semaphore waits and releases, sleeps until the next tick, the
// first damage it found in a row of the shared queue, a learner's pause
// that held it), and
// the ring it records into: one writing thread and one reading thread, no
// lock. An event that finds the ring full is counted as dropped, never
// written over one not yet read.

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace rt::capture {

enum class Kind : std::uint8_t {
  Pass,      // a writer's pass, begin to end; link: the lock entries it made; detail: QueuePairs
  Sleep,     // a writer waiting for its next tick: from its start or a pass to the next pass
  LockWait,  // a contended wait for the lock; link: the hand-over that let it in, 0 none
  HandOver,  // the lock handed to the oldest waiting thread (an instant); link: its number
  SemaphoreWait,     // a wait for a semaphore; link: the release it took
  SemaphoreRelease,  // a release that raised a semaphore's count (an instant); link: its number
  RowDamaged,    // a row first found damaged after the thread wrote it back (an instant); RowDamage
  DeadlockWait,  // a wait in a deadlock, from its start to when it was confirmed; DeadlockLink
  Paused,        // held at a pause point in a pass, from the stop to the release
  ConditionWait,  // asleep on a condition variable, from letting its lock go to its notify;
                  // link: the notify that woke it, 0 when given up; detail: when it had
                  // its lock back (from the epoch), 0 when given up
  Notify,         // a notify that woke a sleeper (an instant); link: its number
};

// Times are nanoseconds since the capture's epoch; an instant ends where it
// begins.
struct Event {
  std::int64_t begin = 0;
  std::int64_t end = 0;
  std::uint64_t link = 0;
  Kind kind = Kind::Pass;
  std::uint64_t detail = 0;
  bool operator==(const Event&) const = default;
};

// When a ConditionWait's thread had its lock back, after its notify; not
// after its end when the sleep was given up.
inline std::int64_t relockedAt(const Event& conditionWait) {
  return static_cast<std::int64_t>(conditionWait.detail);
}

// The queue's pair numbers of the pass's thread (RecordQueue's copier pairs)
// before its first pair and after its last: the pass ran the pairs after
// before up to after, so a copy named by its pair can be found in its pass.
// Both 0: the pass does not say.
struct QueuePairs {
  std::uint32_t before = 0;
  std::uint32_t after = 0;
  bool operator==(const QueuePairs&) const = default;
};
inline std::uint64_t packed(QueuePairs pairs) {
  return std::uint64_t{pairs.after} << 32 | pairs.before;
}
inline QueuePairs queuePairsOf(const Event& pass) {
  return {static_cast<std::uint32_t>(pass.detail), static_cast<std::uint32_t>(pass.detail >> 32)};
}
// Whether pair is one of pairs' (numbers wrap round at 2^32).
inline bool holdsPair(QueuePairs pairs, std::uint32_t pair) {
  return pair - pairs.before - 1 < pairs.after - pairs.before;
}

// How a row is damaged: it holds another row's whole record (an update lost
// in a race), or fields of different records or bytes of different values.
enum class Damage : std::uint8_t { Overwritten, Torn };
// As the lists and the trace name it.
constexpr const char* damageName(Damage damage) {
  return damage == Damage::Torn ? "fila rota" : "fila alterada";
}

// The first damage of a row since the queue was last refilled, found by the
// thread that wrote the row back. The other thread is the one whose copy
// the write-back carried (its capture number and its queue pair); 0: the
// record does not tell one.
struct RowDamage {
  std::uint16_t row = 0;
  Damage damage = Damage::Overwritten;
  std::uint32_t refill = 0;  // which refill of the queue it follows, from 1
  std::uint32_t other = 0;
  std::uint32_t otherPair = 0;
  bool operator==(const RowDamage&) const = default;
};
inline constexpr int kDamageShift = 16;
inline Event damageEvent(std::int64_t at, const RowDamage& damage) {
  return {.begin = at,
          .end = at,
          .link = std::uint64_t{damage.refill} << 32 |
                  std::uint64_t{static_cast<std::uint8_t>(damage.damage)} << kDamageShift |
                  damage.row,
          .kind = Kind::RowDamaged,
          .detail = std::uint64_t{damage.other} << 32 | damage.otherPair};
}
inline RowDamage rowDamageOf(const Event& event) {
  return {.row = static_cast<std::uint16_t>(event.link),
          .damage = static_cast<Damage>(static_cast<std::uint8_t>(event.link >> kDamageShift)),
          .refill = static_cast<std::uint32_t>(event.link >> 32),
          .other = static_cast<std::uint32_t>(event.detail >> 32),
          .otherPair = static_cast<std::uint32_t>(event.detail)};
}

// A thread's wait in a deadlock the watcher confirmed, which the watcher
// records: the waiting thread and the owner of the lock it waits for
// (capture numbers), the lock (as the wait-for graph numbers it), the
// cycle's number (from 1, counted by the watcher), the link's place in it
// and how many links it has.
struct DeadlockLink {
  std::uint32_t waiter = 0;
  std::uint32_t owner = 0;
  std::uint16_t lock = 0;
  std::uint32_t cycle = 0;
  std::uint8_t index = 0;
  std::uint8_t links = 0;
  bool operator==(const DeadlockLink&) const = default;
};
inline constexpr int kLinkShift = 8;
inline constexpr int kLockShift = 16;
inline Event deadlockEvent(std::int64_t waitBegan, std::int64_t seenAt, const DeadlockLink& l) {
  return {.begin = waitBegan,
          .end = seenAt,
          .link = std::uint64_t{l.waiter} << 32 | l.owner,
          .kind = Kind::DeadlockWait,
          .detail = std::uint64_t{l.cycle} << 32 | std::uint64_t{l.lock} << kLockShift |
                    std::uint64_t{l.index} << kLinkShift | l.links};
}
inline DeadlockLink deadlockLinkOf(const Event& event) {
  return {.waiter = static_cast<std::uint32_t>(event.link >> 32),
          .owner = static_cast<std::uint32_t>(event.link),
          .lock = static_cast<std::uint16_t>(event.detail >> kLockShift),
          .cycle = static_cast<std::uint32_t>(event.detail >> 32),
          .index = static_cast<std::uint8_t>(event.detail >> kLinkShift),
          .links = static_cast<std::uint8_t>(event.detail)};
}

class EventRing {
 public:
  // Room for this many unread events: a writer records a handful of events
  // per pass and the collector reads every 50 ms, so a ring holds seconds
  // of a busy writer's. Its slots become resident as its thread records
  // (40 KB in all), which is most of what a writer window costs.
  static constexpr std::size_t kCapacity = 1024;

  // The writing thread only. False, and the event counted as dropped, when
  // the ring is full.
  bool push(const Event& event) {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == kCapacity) {
      dropped_.store(dropped_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
      return false;
    }
    slots_[head % kCapacity] = std::bit_cast<Slot>(event);
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // The reading thread only: appends every unread event to out.
  void take(std::vector<Event>& out) {
    const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    for (std::uint64_t i = tail; i != head; ++i)
      out.push_back(std::bit_cast<Event>(slots_[i % kCapacity]));
    tail_.store(head, std::memory_order_release);
  }

  // Any thread.
  std::uint64_t dropped() const { return dropped_.load(std::memory_order_relaxed); }

 private:
  alignas(64) std::atomic<std::uint64_t> head_{0};
  std::atomic<std::uint64_t> dropped_{0};
  alignas(64) std::atomic<std::uint64_t> tail_{0};
  // An event's bytes, left unwritten until an event is pushed there: the
  // ring's pages then become resident only as a thread records, so the
  // ring of a thread that records little costs little memory. Only slots
  // between tail_ and head_, all written, are ever read.
  struct Slot {
    alignas(Event) std::byte bytes[sizeof(Event)];
  };
  static_assert(std::is_trivially_copyable_v<Event> && sizeof(Slot) == sizeof(Event));
  std::array<Slot, kCapacity> slots_;
};

}  // namespace rt::capture
