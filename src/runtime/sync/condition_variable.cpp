/*
 * Queues a Sleeper on the waiting thread's stack at the back of asleep_ under mutex_, leaves the
 * section, and sleeps on woken_ until its own flag is set. Notifiers pop from the front under the
 * same mutex, fill in the notify number, notifier and wake time, then wake every thread on woken_,
 * and each checks only its own flag. A Sleeper leaves asleep_ before its thread stops sleeping, so
 * nobody touches it after sleep() returns.
 */
#include "runtime/sync/condition_variable.h"

#include <algorithm>
#include <atomic>

namespace rt {
namespace {

// The notifies made so far, by every condition variable.
std::atomic<std::uint64_t> notifies{0};

}  // namespace

ConditionVariable::Woken ConditionVariable::wait(CriticalSection& section, std::uint32_t holder,
                                                 const GiveUp* giveUp, const Points* points) {
  Sleeper me{.thread = holder};
  {
    std::lock_guard lock(mutex_);
    // Queued before the section is let go, so a notifier that gets in after the leave already
    // finds it.
    asleep_.push_back(&me);
  }
  section.leave();
  Woken woken{.sleptAt = std::chrono::steady_clock::now()};
  if (points != nullptr && points->asleep) points->asleep();
  if (!sleep(me, giveUp)) {
    woken.wokenAt = std::chrono::steady_clock::now();
    woken.gaveUp = true;
    return woken;
  }
  woken.wokenAt = me.wokenAt;
  woken.notify = me.notify;
  woken.notifier = me.notifier;
  if (points != nullptr && points->woken) points->woken();
  woken.entry = section.enter(holder, giveUp);
  woken.gaveUp = woken.entry.gaveUp;
  return woken;
}

bool ConditionVariable::sleep(Sleeper& me, const GiveUp* giveUp) {
  std::unique_lock lock(mutex_);
  const auto notified = [&me] { return me.woken; };
  if (giveUp == nullptr) {
    woken_.wait(lock, notified);
    return true;
  }
  // wait_for returns the flag, so this loop wakes once every kGiveUpLook while not notified.
  while (!woken_.wait_for(lock, CriticalSection::kGiveUpLook, notified)) {
    // The caller's give-up is asked outside the lock, as it may take its
    // own locks.
    lock.unlock();
    const bool givingUp = (*giveUp)();
    lock.lock();
    // A notify may land while the lock was dropped; then the wait counts as woken, and that notify
    // is not lost to a give-up.
    if (givingUp && !notified()) {
      asleep_.erase(std::find(asleep_.begin(), asleep_.end(), &me));
      return false;
    }
  }
  return true;
}

ConditionVariable::Notified ConditionVariable::wakeOldest(std::uint32_t notifier) {
  Sleeper* oldest = asleep_.front();
  asleep_.pop_front();
  // fetch_add returns the old count, so the first notify of the process gets 1.
  oldest->notify = notifies.fetch_add(1) + 1;
  oldest->notifier = notifier;
  wake(*oldest);
  return {oldest->thread, oldest->notify, oldest->wokenAt};
}

void ConditionVariable::wake(Sleeper& sleeper) {
  sleeper.woken = true;
  sleeper.wokenAt = std::chrono::steady_clock::now();
}

bool ConditionVariable::wakeWithoutNotify(std::uint32_t sleeper) {
  {
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(asleep_.begin(), asleep_.end(),
                                    [sleeper](const Sleeper* s) { return s->thread == sleeper; });
    if (found == asleep_.end()) return false;
    wake(**found);
    asleep_.erase(found);
  }
  woken_.notify_all();
  return true;
}

ConditionVariable::Notified ConditionVariable::notifyOne(std::uint32_t notifier) {
  Notified notified;
  {
    std::lock_guard lock(mutex_);
    if (asleep_.empty()) return notified;
    notified = wakeOldest(notifier);
  }
  // notify_all, because every sleeper shares woken_ and notify_one could wake a thread whose flag
  // is still unset.
  woken_.notify_all();
  return notified;
}

std::vector<ConditionVariable::Notified> ConditionVariable::notifyAll(std::uint32_t notifier) {
  std::vector<Notified> all;
  {
    std::lock_guard lock(mutex_);
    while (!asleep_.empty()) all.push_back(wakeOldest(notifier));
  }
  if (!all.empty()) woken_.notify_all();
  return all;
}

std::vector<std::uint32_t> ConditionVariable::sleepers() const {
  std::lock_guard lock(mutex_);
  std::vector<std::uint32_t> threads;
  for (const Sleeper* sleeper : asleep_) threads.push_back(sleeper->thread);
  return threads;
}

}  // namespace rt
