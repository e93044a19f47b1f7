#pragma once
// Waits for a condition other threads bring about, looking again and again,
// for a minute at most unless told otherwise: true once it holds, false when
// the time is up.

#include <chrono>
#include <thread>

template <typename Condition>
bool eventually(Condition condition,
                std::chrono::steady_clock::duration patience = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}
