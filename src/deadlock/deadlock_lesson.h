#pragma once
// The deadlock lesson as the table of lessons lists it: its "Interbloqueo"
// entry, its watcher, its two locks with who holds and who waits for each,
// its deadlocks named in the monitor and the status bar, its locks' names
// in the trace and its step scenario.

#include <vector>

#include "deadlock/wait_for_graph.h"
#include "lesson/lesson.h"

namespace lumo {

// The title of a deadlock's line in the monitor's list of locks.
inline constexpr const char* kDeadlockLine = "Interbloqueo";

Lesson deadlockLesson();

// The lesson's locks now, each with its holder, its line and the writers
// that said they wait for it.
std::vector<ShownLock> shownLessonLocks();
// Each cycle as the monitor shows it: its line, and for each of its
// threads "en interbloqueo: " and what it waits for.
std::vector<ShownFault> shownDeadlocks(const std::vector<Cycle>& cycles, const ThreadNamer& nameOf);

}  // namespace lumo
