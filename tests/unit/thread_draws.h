#pragma once
// What writers started one after another will draw from random(1, 100):
// each new thread takes its numbers from the one sequence in turn, so the
// second thread's first row is not the sequence's second number.

#include <cstdint>
#include <thread>
#include <vector>

#include "runtime/queue/random.h"
#include "shared_state/queue_record.h"

// After seed, the rows drawn by new threads one after the other, counts[t]
// of them on thread t, in that order. Seeds again before it returns.
inline std::vector<int> drawsOfThreads(std::uint32_t seed, const std::vector<int>& counts) {
  rt::seedRandom(seed);
  std::vector<int> rows;
  for (int count : counts) {
    std::thread([&] {
      for (int i = 0; i < count; ++i) rows.push_back(rt::random(1, lumo::kQueueRows));
    }).join();
  }
  rt::seedRandom(seed);
  return rows;
}
