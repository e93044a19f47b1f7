#include "capture_readers/thread_states.h"

namespace lumo {
namespace {

using rt::capture::Event;
using rt::capture::Kind;

void add(std::vector<StateSpan>& spans, std::int64_t begin, std::int64_t end, ThreadState state) {
  if (begin < end) spans.push_back({begin, end, state});
}

}  // namespace

void StateSpanner::take(const Event& event, std::vector<StateSpan>& out) {
  switch (event.kind) {
    case Kind::Sleep: add(out, event.begin, event.end, ThreadState::Sleep); break;
    case Kind::SemaphoreWait: add(out, event.begin, event.end, ThreadState::GreenWait); break;
    case Kind::LockWait:
    case Kind::Paused: waits_.push_back(event); break;
    case Kind::Pass: {
      const ThreadState working = event.link > 0 ? ThreadState::InsideLock : ThreadState::Pass;
      std::int64_t at = event.begin;
      for (const Event& wait : waits_) {
        add(out, at, wait.begin, working);
        add(out, wait.begin, wait.end,
            wait.kind == Kind::Paused ? ThreadState::Paused : ThreadState::LockWait);
        at = wait.end;
      }
      add(out, at, event.end, working);
      waits_.clear();
      break;
    }
    case Kind::HandOver:
    case Kind::SemaphoreRelease:
    case Kind::RowDamaged:
    case Kind::DeadlockWait: break;
  }
}

}  // namespace lumo
