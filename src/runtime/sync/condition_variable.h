#pragma once
// A condition variable for the lessons' threads, used with the runtime's
// critical section. wait() queues the thread as a sleeper, lets the section
// go, sleeps until a notify wakes it, and enters the section again: a
// notify made after the sleeper let the section go always finds it, so a
// wake-up is lost only when the program checks its condition outside the
// section. Sleepers wake in the order they slept. Notifies are numbered
// across every condition variable of the process, and a sleeper is told
// which woke it, so that who woke whom can be shown.
// A wait may be given up (its window closes, the program ends): the thread
// leaves without the section. A thread run one step at a time is told where
// its wait stands, and may be woken without a notify, as a spurious wake-up
// wakes it.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "runtime/sync/critical_section.h"

namespace rt {

class ConditionVariable {
 public:
  using GiveUp = CriticalSection::GiveUp;

  ConditionVariable() = default;
  ConditionVariable(const ConditionVariable&) = delete;
  ConditionVariable& operator=(const ConditionVariable&) = delete;

  // How a wait ended.
  struct Woken {
    bool gaveUp = false;  // given up: the section is not held
    // From when it let the section go to its notify (or to when it gave up).
    std::chrono::steady_clock::time_point sleptAt, wokenAt;
    // The notify that woke it (numbered from 1); 0 when given up asleep or
    // woken without one.
    std::uint64_t notify = 0;
    std::uint32_t notifier = 0;    // who made it, as named to notifyOne() or notifyAll()
    CriticalSection::Entry entry;  // how the section was entered again
  };

  // Where a wait stands, told on the waiting thread: asleep once it is
  // counted among the sleepers and has let the section go; woken once
  // woken, before it enters the section again (not when it gives up).
  struct Points {
    std::function<void()> asleep, woken;
  };

  // Called inside section by holder (as named to its enter()): lets the
  // section go, sleeps until notified, and enters the section again. With
  // giveUp, asked every CriticalSection::kGiveUpLook at most, the wait ends
  // once it says so, asleep or in the section's line.
  Woken wait(CriticalSection& section, std::uint32_t holder, const GiveUp* giveUp = nullptr,
             const Points* points = nullptr);
  // Waits until ready() holds, checked inside section before each sleep.
  // False when the wait was given up (the section is not held then).
  template <typename Ready>
  bool waitUntil(CriticalSection& section, std::uint32_t holder, Ready ready,
                 const GiveUp* giveUp = nullptr) {
    while (!ready())
      if (wait(section, holder, giveUp).gaveUp) return false;
    return true;
  }

  // A notified sleeper, by the number it gave wait(), and the notify's
  // number.
  struct Notified {
    std::uint32_t sleeper = 0;
    std::uint64_t notify = 0;
    std::chrono::steady_clock::time_point at;  // the sleep's end
    bool operator==(const Notified&) const = default;
  };
  // Wakes the oldest sleeper, if any; notifier names the notifying thread
  // to it. Nobody asleep: nothing is numbered, and {} comes back.
  Notified notifyOne(std::uint32_t notifier = 0);
  // Wakes every sleeper, oldest first, each with a notify of its own.
  std::vector<Notified> notifyAll(std::uint32_t notifier = 0);
  // Wakes sleeper, by the number it gave wait(), with no notify; false,
  // changing nothing, when it does not sleep here.
  bool wakeWithoutNotify(std::uint32_t sleeper);

  // The threads asleep on it now, oldest first, by the numbers they gave
  // wait(); woken ones that have not left yet are not counted. A snapshot.
  std::vector<std::uint32_t> sleepers() const;

 private:
  struct Sleeper {
    std::uint32_t thread = 0;
    bool woken = false;
    std::uint64_t notify = 0;  // 0 while asleep, and when woken without a notify
    std::uint32_t notifier = 0;
    std::chrono::steady_clock::time_point wokenAt;
  };
  Notified wakeOldest(std::uint32_t notifier);  // under mutex_
  void wake(Sleeper& sleeper);                  // under mutex_
  // Sleeps until woken or given up; true when woken.
  bool sleep(Sleeper& me, const GiveUp* giveUp);

  mutable std::mutex mutex_;
  std::condition_variable woken_;
  std::deque<Sleeper*> asleep_;  // oldest first
};

}  // namespace rt
