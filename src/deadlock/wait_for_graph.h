#pragma once
// Who waits for whom among the program's locks, as a watcher sees it at one
// moment: each lock's owner, and the lock each waiting thread waits for. A
// thread waits for one lock at a time, so following "waits for the lock
// that this one holds" from any thread either ends at a thread that waits
// for nothing or comes round to where it was: a cycle, a deadlock that no
// thread in it can leave by itself. The deadlock watcher calls this on what
// it reads of the locks; threads and locks go by their numbers.

#include <cstdint>
#include <vector>

namespace lumo {

struct LockOwner {
  std::uint32_t lock = 0;
  std::uint32_t owner = 0;
};
struct ThreadWait {
  std::uint32_t thread = 0;
  std::uint32_t lock = 0;
  std::int64_t since = 0;  // when the wait began, on the capture's clock; 0: not told
};

// Each lock at most once, each thread at most once.
struct WaitForGraph {
  std::vector<LockOwner> owners;
  std::vector<ThreadWait> waits;
};

// One thread of a cycle and the lock it waits for, which the next link's
// thread holds (the last link's lock, the first's thread).
struct CycleLink {
  std::uint32_t thread = 0;
  std::uint32_t lock = 0;
  bool operator==(const CycleLink&) const = default;
};
// Its links from its lowest-numbered thread on.
using Cycle = std::vector<CycleLink>;

// Every cycle once, in order of their first threads.
std::vector<Cycle> findCycles(const WaitForGraph& graph);

}  // namespace lumo
