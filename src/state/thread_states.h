#pragma once
// What a captured thread was doing, moment by moment, in the five states the
// thread monitor's lanes and the trace show: running a pass, waiting for
// QueueLock, inside QueueLock (a locked writer's pass outside its waits),
// sleeping until its next tick, waiting for GreenLight.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/capture_history.h"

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

// The thread's states between from and to, in time order, each span cut to
// that stretch; moments without a recorded state (before the first event, a
// pass still running) have no span.
std::vector<StateSpan> stateSpans(const rt::capture::ThreadHistory& thread, std::int64_t from,
                                  std::int64_t to);

// The share of each state in spans over the stretch from..to, 0 to 1.
std::array<double, kThreadStates> stateShares(const std::vector<StateSpan>& spans,
                                              std::int64_t from, std::int64_t to);

}  // namespace lumo
