/*
 * Holds the lessons' thread states after the base ones and turns captured events into state spans.
 * useLessonStates checks the lessons' kinds and numbers them into a file-level list, which
 * stateCount, stateKind and lessonState then read. StateSpanner holds lock waits and pauses until
 * the pass that follows, then cuts that pass around them.
 */
#include "capture_readers/thread_states.h"

#include <algorithm>

#include "runtime/basics/contract.h"

namespace lumo {
namespace {

std::vector<ThreadStateKind> lessonKinds;

using rt::capture::Event;
using rt::capture::Kind;

void add(std::vector<StateSpan>& spans, std::int64_t begin, std::int64_t end, ThreadState state) {
  // Empty or reversed intervals give no span.
  if (begin < end) spans.push_back({begin, end, state});
}

}  // namespace

void useLessonStates(const std::vector<ThreadStateKind>& kinds) {
  rt::expects(static_cast<int>(kinds.size()) <= kLessonStateRoom,
              "the lessons' states fit in the room left for them");
  std::vector<ThreadStateKind> all(kThreadStateKinds.begin(), kThreadStateKinds.end());
  for (ThreadStateKind kind : kinds) {
    rt::expects(!kind.name.empty() && !kind.style.patternName.empty(),
                "a lesson's state has a name and a pattern's name");
    rt::expects(std::all_of(all.begin(), all.end(),
                            [&kind](const ThreadStateKind& other) {
                              return drawnApart(other, kind) && other.name != kind.name;
                            }),
                "a lesson's state is named and drawn apart from every other state");
    // Lesson states are numbered on from the base ones: with the eight base states, the first
    // lesson state is 8 and the next is 9.
    kind.state = static_cast<ThreadState>(all.size());
    all.push_back(kind);
  }
  // Another run of the program in the same process sets the same states:
  // they are left as they are, unwritten.
  const std::vector<ThreadStateKind> added(all.begin() + kBaseThreadStates, all.end());
  if (added != lessonKinds) lessonKinds = added;
}

int stateCount() {
  return kBaseThreadStates + static_cast<int>(lessonKinds.size());
}

const ThreadStateKind& stateKind(ThreadState state) {
  const auto index = static_cast<std::size_t>(state);
  if (index < kThreadStateKinds.size()) return kThreadStateKinds[index];
  // Indexes past the base table pick from the lessons' list; an index past both breaks the
  // contract.
  rt::expects(index - kThreadStateKinds.size() < lessonKinds.size(), "a state in use");
  return lessonKinds[index - kThreadStateKinds.size()];
}

ThreadState lessonState(std::string_view name) {
  const auto found =
      std::find_if(lessonKinds.begin(), lessonKinds.end(),
                   [name](const ThreadStateKind& kind) { return kind.name == name; });
  rt::expects(found != lessonKinds.end(), "a lesson's state by a name it has");
  return found->state;
}

void StateSpanner::take(const Event& event, std::vector<StateSpan>& out) {
  switch (event.kind) {
    case Kind::Sleep: add(out, event.begin, event.end, ThreadState::Sleep); break;
    case Kind::SemaphoreWait: add(out, event.begin, event.end, ThreadState::GreenWait); break;
    case Kind::ConditionWait:
      add(out, event.begin, event.end, ThreadState::ConditionWait);
      // After the condition wait ends, the time until the lock is taken again counts as WokenWait.
      add(out, event.end, rt::capture::relockedAt(event), ThreadState::WokenWait);
      break;
    case Kind::LockWait:
    case Kind::Paused: waits_.push_back(event); break;
    case Kind::Pass: {
      // A pass with a positive link counts as inside QueueLock; any other pass is a plain pass.
      const ThreadState working = event.link > 0 ? ThreadState::InsideLock : ThreadState::Pass;
      std::int64_t at = event.begin;
      // For example, a pass from 0 to 100 holding a lock wait from 30 to 50 gives working 0–30,
      // LockWait 30–50 and working 50–100.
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
    // These kinds add no span.
    case Kind::HandOver:
    case Kind::SemaphoreRelease:
    case Kind::RowDamaged:
    case Kind::DeadlockWait:
    case Kind::Notify: break;
  }
}

}  // namespace lumo
