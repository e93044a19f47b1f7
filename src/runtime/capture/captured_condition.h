#pragma once
// Waits on and notifies a lesson's condition variable as the calling
// thread's capture records them: while it sleeps its activity says so, each
// sleep is recorded with the notify that woke it, and each notify that woke
// a sleeper is recorded, so that the monitor's lanes and the trace's arrows
// show who woke whom.

#include <vector>

#include "runtime/sync/condition_variable.h"

namespace rt::capture {

// ConditionVariable::wait(), the thread named by its capture's number.
ConditionVariable::Woken capturedWait(ConditionVariable& condition, CriticalSection& section,
                                      const ConditionVariable::GiveUp* giveUp = nullptr);
ConditionVariable::Notified capturedNotifyOne(ConditionVariable& condition);
std::vector<ConditionVariable::Notified> capturedNotifyAll(ConditionVariable& condition);

}  // namespace rt::capture
