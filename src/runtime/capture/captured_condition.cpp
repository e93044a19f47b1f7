/*
 * Wraps the condition variable's wait and notify calls so the calling thread's capture records
 * them. The wait marks the thread as waiting on a condition, then records the sleep with the
 * notify that ended it. Notifies record each sleeper they woke.
 */
#include "runtime/capture/captured_condition.h"

#include "runtime/capture/thread_capture.h"

namespace rt::capture {

ConditionVariable::Woken capturedWait(ConditionVariable& condition, CriticalSection& section,
                                      const ConditionVariable::GiveUp* giveUp) {
  ThreadCapture& capture = thisThread();
  capture.conditionWaitBegan();
  const ConditionVariable::Woken woken = condition.wait(section, capture.number(), giveUp);
  capture.conditionWaited(woken.sleptAt, woken.wokenAt, Clock::now(), woken.notify);
  return woken;
}

ConditionVariable::Notified capturedNotifyOne(ConditionVariable& condition) {
  ThreadCapture& capture = thisThread();
  const ConditionVariable::Notified notified = condition.notifyOne(capture.number());
  // A notify of 0 woke no sleeper, so nothing is recorded for it.
  if (notified.notify != 0) capture.notified(notified.at, notified.notify);
  return notified;
}

std::vector<ConditionVariable::Notified> capturedNotifyAll(ConditionVariable& condition) {
  ThreadCapture& capture = thisThread();
  const std::vector<ConditionVariable::Notified> all = condition.notifyAll(capture.number());
  for (const ConditionVariable::Notified& notified : all)
    capture.notified(notified.at, notified.notify);
  return all;
}

}  // namespace rt::capture
