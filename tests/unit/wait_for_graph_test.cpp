// The deadlock watcher's cycle finding: the lesson's own deadlock and a few
// shapes around it, then random wait-for graphs of up to 8 threads and 4
// locks against a reference that follows every thread's waits on its own.

#include "deadlock/wait_for_graph.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

namespace {

using lumo::Cycle;
using lumo::WaitForGraph;

struct GraphCase {
  const char* name;
  WaitForGraph graph;
  std::vector<Cycle> cycles;
};

class CyclesOf : public testing::TestWithParam<GraphCase> {};

TEST_P(CyclesOf, AreFoundEachOnceFromTheirLowestThread) {
  EXPECT_EQ(lumo::findCycles(GetParam().graph), GetParam().cycles);
}

// Locks 1 and 2; threads 3, 4 and 5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CyclesOf,
    testing::Values(
        GraphCase{"OppositeOrders", {{{1, 3}, {2, 4}}, {{3, 2}, {4, 1}}}, {{{3, 2}, {4, 1}}}},
        GraphCase{"SeenFromTheHigherThreadFirst",
                  {{{1, 3}, {2, 4}}, {{4, 1}, {3, 2}}},
                  {{{3, 2}, {4, 1}}}},
        GraphCase{"AWaiterOutsideTheCycle",
                  {{{1, 3}, {2, 4}}, {{5, 1}, {3, 2}, {4, 1}}},
                  {{{3, 2}, {4, 1}}}},
        GraphCase{"AChainThatEndsAtARunningThread", {{{1, 3}, {2, 4}}, {{4, 1}, {5, 2}}}, {}},
        GraphCase{"AWaitForAFreeLock", {{{1, 3}}, {{3, 2}, {4, 1}}}, {}},
        GraphCase{"NobodyWaits", {{{1, 3}, {2, 4}}, {}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The threads on a cycle, each cycle as a set, found by following each
// thread's waits for as many steps as there are threads.
std::set<std::set<std::uint32_t>> referenceCycles(const WaitForGraph& graph, int threads) {
  std::map<std::uint32_t, std::uint32_t> ownerOf, lockWaited;
  for (const auto& o : graph.owners) ownerOf[o.lock] = o.owner;
  for (const auto& w : graph.waits) lockWaited[w.thread] = w.lock;
  const auto next = [&](std::uint32_t t) -> std::uint32_t {
    if (!lockWaited.contains(t) || !ownerOf.contains(lockWaited[t])) return 0;
    return ownerOf[lockWaited[t]];
  };
  std::set<std::set<std::uint32_t>> cycles;
  for (std::uint32_t t = 1; t <= static_cast<std::uint32_t>(threads); ++t) {
    std::set<std::uint32_t> orbit{t};
    std::uint32_t at = next(t);
    for (int i = 0; i < threads && at != 0 && at != t; ++i, at = next(at)) orbit.insert(at);
    if (at == t) cycles.insert(orbit);
  }
  return cycles;
}

TEST(WaitForGraph, RandomGraphsHaveTheCyclesTheReferenceFinds) {
  constexpr int kGraphs = 20000, kMostThreads = 8, kMostLocks = 4;
  std::mt19937 draw(27);
  for (int g = 0; g < kGraphs; ++g) {
    const int threads = std::uniform_int_distribution(1, kMostThreads)(draw);
    const int locks = std::uniform_int_distribution(1, kMostLocks)(draw);
    WaitForGraph graph;
    std::map<std::uint32_t, std::uint32_t> ownerOf;
    for (std::uint32_t lock = 1; lock <= static_cast<std::uint32_t>(locks); ++lock) {
      const auto owner =
          static_cast<std::uint32_t>(std::uniform_int_distribution(0, threads)(draw));
      if (owner == 0) continue;
      graph.owners.push_back({lock, owner});
      ownerOf[lock] = owner;
    }
    for (std::uint32_t t = 1; t <= static_cast<std::uint32_t>(threads); ++t) {
      const auto lock = static_cast<std::uint32_t>(std::uniform_int_distribution(0, locks)(draw));
      // A thread never waits for a lock it holds: the locks are recursive.
      if (lock != 0 && ownerOf[lock] != t) graph.waits.push_back({t, lock});
    }
    SCOPED_TRACE(g);
    const std::vector<Cycle> found = lumo::findCycles(graph);
    std::set<std::set<std::uint32_t>> asSets;
    for (const Cycle& cycle : found) {
      std::set<std::uint32_t> threadsOf;
      for (std::size_t i = 0; i < cycle.size(); ++i) {
        threadsOf.insert(cycle[i].thread);
        // Each link's lock is held by the next link's thread.
        EXPECT_EQ(ownerOf[cycle[i].lock], cycle[(i + 1) % cycle.size()].thread);
      }
      EXPECT_EQ(cycle.front().thread, *threadsOf.begin());
      asSets.insert(threadsOf);
    }
    EXPECT_EQ(asSets.size(), found.size()) << "a cycle found twice";
    ASSERT_EQ(asSets, referenceCycles(graph, threads));
  }
}

}  // namespace
