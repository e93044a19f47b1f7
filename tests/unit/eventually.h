#pragma once
// Waits for a condition other threads bring about, looking again and again,
// for a minute at most: true once it holds, false when the minute is up.

#include <chrono>
#include <thread>

template <typename Condition>
bool eventually(Condition condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}
