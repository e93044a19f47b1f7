#include "deadlock/wait_for_graph.h"

#include <algorithm>
#include <map>

namespace lumo {

// Each thread has at most one way on (to the owner of the lock it waits
// for), so one walk from each thread not yet seen finds every cycle: a walk
// that meets a thread of its own has gone round one, and one that meets a
// thread of an earlier walk joins what that walk found.
std::vector<Cycle> findCycles(const WaitForGraph& graph) {
  std::map<std::uint32_t, std::uint32_t> ownerOf, lockWaited;
  for (const LockOwner& o : graph.owners) ownerOf[o.lock] = o.owner;
  for (const ThreadWait& w : graph.waits) lockWaited[w.thread] = w.lock;

  std::map<std::uint32_t, int> walkOf;  // the walk that reached each thread
  std::vector<Cycle> cycles;
  int walk = 0;
  for (const auto& [start, ignored] : lockWaited) {
    if (walkOf.contains(start)) continue;
    ++walk;
    std::vector<CycleLink> path;
    for (std::uint32_t thread = start;;) {
      const auto seen = walkOf.find(thread);
      if (seen != walkOf.end()) {
        if (seen->second == walk) {
          const auto round = std::find_if(path.begin(), path.end(),
                                          [&](const CycleLink& l) { return l.thread == thread; });
          Cycle cycle(round, path.end());
          std::rotate(cycle.begin(),
                      std::min_element(cycle.begin(), cycle.end(),
                                       [](const CycleLink& a, const CycleLink& b) {
                                         return a.thread < b.thread;
                                       }),
                      cycle.end());
          cycles.push_back(std::move(cycle));
        }
        break;
      }
      walkOf[thread] = walk;
      const auto waited = lockWaited.find(thread);
      if (waited == lockWaited.end()) break;
      const auto owner = ownerOf.find(waited->second);
      if (owner == ownerOf.end()) break;
      path.push_back({thread, waited->second});
      thread = owner->second;
    }
  }
  std::sort(cycles.begin(), cycles.end(),
            [](const Cycle& a, const Cycle& b) { return a.front().thread < b.front().thread; });
  return cycles;
}

}  // namespace lumo
