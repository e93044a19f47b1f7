/*
 * Turns a thread's captured events into time-ordered state spans clipped to a stretch, and sums
 * spans into each state's share of that stretch. Sleeps and semaphore waits become spans directly;
 * lock waits are held until the next pass, which is split around them.
 */
#include "state/thread_states.h"

#include <algorithm>

namespace lumo {
namespace {

using rt::capture::Event;
using rt::capture::Kind;

void add(std::vector<StateSpan>& spans, std::int64_t begin, std::int64_t end, ThreadState state,
         std::int64_t from, std::int64_t to) {
  // Clipping can leave a span empty or reversed, and such a span is dropped; e.g. 5..12 in stretch
  // 8..10 gives 8..10, while in 20..30 it gives nothing.
  begin = std::max(begin, from);
  end = std::min(end, to);
  if (begin < end) spans.push_back({begin, end, state});
}

}  // namespace

std::vector<StateSpan> stateSpans(const rt::capture::ThreadHistory& thread, std::int64_t from,
                                  std::int64_t to) {
  std::vector<StateSpan> spans;
  // Lock waits are recorded before the pass that holds them: they are kept
  // until their pass comes, which splits itself around them.
  std::vector<const Event*> waits;
  for (const Event& event : thread.events) {
    switch (event.kind) {
      case Kind::Sleep: add(spans, event.begin, event.end, ThreadState::Sleep, from, to); break;
      case Kind::SemaphoreWait:
        add(spans, event.begin, event.end, ThreadState::GreenWait, from, to);
        break;
      case Kind::LockWait: waits.push_back(&event); break;
      case Kind::Pass: {
        const ThreadState working = event.link > 0 ? ThreadState::InsideLock : ThreadState::Pass;
        std::int64_t at = event.begin;
        // Example: a pass 0..100 holding waits 10..30 and 50..60 gives working 0..10, wait 10..30,
        // working 30..50, wait 50..60, working 60..100.
        for (const Event* wait : waits) {
          add(spans, at, wait->begin, working, from, to);
          add(spans, wait->begin, wait->end, ThreadState::LockWait, from, to);
          at = wait->end;
        }
        add(spans, at, event.end, working, from, to);
        waits.clear();
        break;
      }
      case Kind::HandOver:
      case Kind::SemaphoreRelease: break;
    }
  }
  // Waits come out only when their pass arrives, so spans may be out of order; the stable sort
  // keeps equal begins in emission order.
  std::stable_sort(spans.begin(), spans.end(),
                   [](const StateSpan& a, const StateSpan& b) { return a.begin < b.begin; });
  return spans;
}

std::array<double, kThreadStates> stateShares(const std::vector<StateSpan>& spans,
                                              std::int64_t from, std::int64_t to) {
  std::array<double, kThreadStates> shares{};
  // An empty or reversed stretch gives all zeros instead of dividing by a zero or negative length.
  if (to <= from) return shares;
  for (const StateSpan& span : spans)
    shares[static_cast<std::size_t>(span.state)] +=
        static_cast<double>(span.end - span.begin) / static_cast<double>(to - from);
  return shares;
}

}  // namespace lumo
