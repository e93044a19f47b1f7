#pragma once
// The producer-consumer lesson's shared state: a bounded buffer of items,
// the lock around it, and the condition variables its threads sleep on:
// "hay sitio" and "hay elementos", or, when the learner asks for one
// condition, a single "condición" that every thread sleeps on and every
// notify wakes one sleeper of.

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/sync/condition_variable.h"
#include "runtime/sync/critical_section.h"

namespace lumo {

inline constexpr int kBufferSlots = 4;
// With one condition for both waits the buffer keeps a single slot. Only
// then can the producer sleep behind a sleeping consumer while another
// consumer's notify wakes that consumer instead: with more slots than
// consumers, every item put wakes a sleeping consumer before the producer
// can find the buffer full.
inline constexpr int kOneConditionSlots = 1;

// What a thread of the lesson waits for.
enum class BufferWait { Room, Items };

// What the lesson's windows show of the buffer: a reading taken at once.
struct BufferPicture {
  int capacity = kBufferSlots;
  int count = 0;
  std::array<int, kBufferSlots> items{};  // the first count are in the buffer
  bool oneCondition = false;
};

// A condition as the monitor lists it: its name and who sleeps on it.
struct ConditionLine {
  std::string name;
  std::vector<std::uint32_t> sleepers;
};

class ConditionBuffer {
 public:
  rt::CriticalSection& lock() { return lock_; }

  // Inside the lock.
  bool full() const;
  bool empty() const;
  void put(int item);
  std::optional<int> take();  // the oldest item; none when empty
  // Sleeps until a notify for what (a captured wait); false when the wait
  // was given up, and the lock is not held then.
  bool sleep(BufferWait what, const rt::ConditionVariable::GiveUp* giveUp);
  // Wakes one sleeper waiting for what (a captured notify).
  void notify(BufferWait what);

  // Anywhere, without the lock: the count a thread that does not lock
  // reads, a reading for the windows, the sleepers of each condition.
  int countWithoutLock() const;
  BufferPicture picture() const;
  std::vector<ConditionLine> conditions() const;
  int sleeping() const;  // on every condition

  // One condition for both waits, or two. A change wakes every sleeper to
  // look again under the new rule; items beyond the new capacity stay until
  // consumers take them.
  void useOneCondition(bool one);
  bool oneCondition() const { return oneCondition_.load(std::memory_order_relaxed); }

  // Empty, with two conditions, as a program run finds it; with none of
  // the lesson's threads running.
  void reset();

 private:
  rt::ConditionVariable& conditionFor(BufferWait what);
  int capacity() const;

  rt::CriticalSection lock_;
  rt::ConditionVariable roomCondition_, itemsCondition_, sharedCondition_;
  // Written inside the lock, read by anyone: the unlocked consumer's look
  // and the windows' readings are what make them atomic.
  std::atomic<int> count_{0};
  std::array<std::atomic<int>, kBufferSlots> items_{};
  std::atomic<bool> oneCondition_{false};
};

ConditionBuffer& conditionBuffer();

// The names the monitor and the trace give the lesson's lock and conditions.
inline constexpr const char* kBufferLockName = "BufferLock";
std::string conditionName(BufferWait what, bool oneCondition);

}  // namespace lumo
