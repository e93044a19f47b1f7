#include "runtime/thread_priority.h"

#include <sys/resource.h>
#include <unistd.h>

namespace rt {

bool runBehindDisplay() {
  // On Linux the nice value belongs to each thread, named by its thread id.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kBackgroundNice) == 0;
}

}  // namespace rt
