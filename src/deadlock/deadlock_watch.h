#pragma once
// The deadlock watcher: a thread of its own looks at who waits for whom
// among the lesson's locks (currentWaits()) kWatchLooksPerSecond times a
// second, never on anybody's locking path. A cycle seen in two looks in a
// row is a deadlock: a real one never ends by itself, while a picture that
// mixed two moments does not come back the same. It is named for the
// frame's status bar until it is gone, and the window layer is asked to
// refresh when that changes; each wait of a newly confirmed cycle is
// recorded on the watcher's capture, for the trace.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "deadlock/wait_for_graph.h"
#include "lesson/lesson.h"

namespace lumo {

inline constexpr int kWatchLooksPerSecond = 4;

// The module starts and stops it, on the program main thread.
void startDeadlockWatch();
void stopDeadlockWatch();

struct DeadlockNews {
  std::uint64_t changes = 0;  // grows whenever the text changes
  std::string text;           // empty: no deadlock
  std::string headline;       // text in short, for the status bar
  std::vector<Cycle> cycles;  // the cycles text names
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

// "espera TallyLock (lo tiene OrdenB 2)": what the thread of the cycle's
// link waits for, and who has it; nameOf names a thread by its number.
std::string waitText(const Cycle& cycle, std::size_t link, const ThreadNamer& nameOf);
// "OrdenA 1 espera TallyLock (lo tiene OrdenB 2), OrdenB 2 espera QueueLock
// (lo tiene OrdenA 1)": each link's thread and its waitText.
std::string cycleText(const Cycle& cycle, const ThreadNamer& nameOf);
// "Interbloqueo: " and its cycleText, a sentence a cycle. Empty for no cycle.
std::string deadlockText(const std::vector<Cycle>& cycles, const ThreadNamer& nameOf);
// "Ciclo: OrdenA 1 y OrdenB 2": the threads of each cycle, short enough for
// the status bar's first zone at the frame's first size (about 28
// characters), where deadlockText is not. Empty for no cycle.
std::string deadlockHeadline(const std::vector<Cycle>& cycles, const ThreadNamer& nameOf);

}  // namespace lumo
