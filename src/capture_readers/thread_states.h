#pragma once
// What a captured thread was doing, moment by moment, in the five states the
// thread monitor's lanes and the trace show: running a pass, waiting for
// QueueLock, inside QueueLock (a locked writer's pass outside its waits),
// sleeping until its next tick, waiting for GreenLight.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/capture/capture_ring.h"

namespace lumo {

enum class ThreadState { Pass, LockWait, InsideLock, Sleep, GreenWait };
inline constexpr int kThreadStates = 5;

inline constexpr std::array<std::string_view, kThreadStates> kThreadStateNames = {
    "pasada", "espera QueueLock", "dentro de QueueLock", "duerme", "espera GreenLight"};

inline std::string_view stateName(ThreadState state) {
  return kThreadStateNames[static_cast<std::size_t>(state)];
}

struct StateSpan {
  std::int64_t begin = 0, end = 0;  // nanoseconds from the capture's epoch
  ThreadState state = ThreadState::Pass;
  bool operator==(const StateSpan&) const = default;
};

// Turns a thread's events, fed in the order recorded, into its state spans.
// Lock waits are recorded before the pass that holds them: they are kept
// until their pass comes, which splits itself around them.
class StateSpanner {
 public:
  // Appends the spans event closes to out, uncut.
  void take(const rt::capture::Event& event, std::vector<StateSpan>& out);

 private:
  std::vector<rt::capture::Event> waits_;
};

}  // namespace lumo
