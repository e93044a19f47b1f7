#pragma once
// The deadlock watcher: a thread of its own looks at who waits for whom
// among the lesson's locks (currentWaits()) kWatchLooksPerSecond times a
// second, never on anybody's locking path. A cycle seen in two looks in a
// row is a deadlock: a real one never ends by itself, while a picture that
// mixed two moments does not come back the same. It is named for the
// frame's status bar until it is gone, and the window layer is asked to
// refresh when that changes.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "deadlock/wait_for_graph.h"

namespace lumo {

inline constexpr int kWatchLooksPerSecond = 4;

// The module starts and stops it, on the program main thread.
void startDeadlockWatch();
void stopDeadlockWatch();

struct DeadlockNews {
  std::uint64_t changes = 0;  // grows whenever the text changes
  std::string text;           // empty: no deadlock
};
// Any thread.
DeadlockNews deadlockNews();

// The cycles of this look that the last look saw too.
class CycleConfirmer {
 public:
  std::vector<Cycle> look(std::vector<Cycle> now);

 private:
  std::vector<Cycle> last_;
};

// "Interbloqueo: OrdenA 1 espera TallyLock (lo tiene OrdenB 2), OrdenB 2
// espera QueueLock (lo tiene OrdenA 1)", a sentence a cycle; nameOf names a
// thread by its number. Empty for no cycle.
std::string deadlockText(const std::vector<Cycle>& cycles,
                         const std::function<std::string(std::uint32_t)>& nameOf);

}  // namespace lumo
