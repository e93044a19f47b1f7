#pragma once
// GlobalQueue's writers run free, recording where every word came from,
// until some row is damaged; and the accounts of the rows they damaged.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "eventually.h"
#include "race_account/row_account.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/queue/record_queue.h"
#include "runtime/threads/thread_number.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_writes.h"
#include "shared_state/row_writes.h"

struct Writers {
  std::vector<std::uint32_t> locked, unlocked;
};

// Writers on threads of their own, pairs each, locked or not, each counting
// its row writes; their thread numbers. Captured: each first makes its
// capture, as the program's writers do.
inline Writers runWriters(int lockedWriters, int unlockedWriters, int pairs,
                          bool captured = false) {
  Writers numbers;
  numbers.locked.resize(static_cast<std::size_t>(lockedWriters));
  numbers.unlocked.resize(static_cast<std::size_t>(unlockedWriters));
  std::vector<std::thread> threads;
  const auto start = [&](std::uint32_t& number, void (*pass)(int)) {
    threads.emplace_back([&number, pairs, pass, captured] {
      number = rt::threadNumber();
      if (captured) rt::capture::thisThread();
      const lumo::RowWriteCounting counting;
      pass(pairs);
    });
  };
  for (std::uint32_t& number : numbers.locked) start(number, lumo::safePass);
  for (std::uint32_t& number : numbers.unlocked) start(number, lumo::unsafePass);
  for (std::thread& thread : threads) thread.join();
  return numbers;
}

inline std::vector<lumo::RowAccount> damagedAccounts() {
  std::vector<lumo::RowAccount> accounts;
  for (int row = 1; row <= lumo::kQueueRows; ++row) {
    std::optional<lumo::RowAccount> account = lumo::takeAccount(lumo::GlobalQueue, row);
    if (account && account->damaged()) accounts.push_back(std::move(*account));
  }
  return accounts;
}

class FreeRunAccounts : public testing::Test {
 protected:
  static constexpr int kPairsPerRound = 5000;

  void SetUp() override {
    rt::RecordQueue::setRecording(true);
    lumo::refillGlobalQueue();
  }
  void TearDown() override { rt::RecordQueue::setRecording(false); }

  bool captureWriters_ = false;

  // Runs rounds of the writers until some row is damaged; the writers of
  // the last round. One round nearly always does it, but on a busy machine
  // the writers may seldom run at once: how many rounds is up to it.
  Writers damageRows(int lockedWriters, int unlockedWriters) {
    Writers writers;
    EXPECT_TRUE(eventually([&] {
      writers = runWriters(lockedWriters, unlockedWriters, kPairsPerRound, captureWriters_);
      return !damagedAccounts().empty();
    }));
    return writers;
  }
};
