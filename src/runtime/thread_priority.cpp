#include "runtime/thread_priority.h"

#include <pthread.h>
#include <sched.h>

namespace rt {

bool runBehindDisplay() {
  const sched_param idleClassHasNoPriority{};
  return pthread_setschedparam(pthread_self(), SCHED_IDLE, &idleClassHasNoPriority) == 0;
}

}  // namespace rt
