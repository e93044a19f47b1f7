#pragma once
// A lesson, described once: the entries it adds to the "Test" menu and the
// procedures they start, what it starts with the frame, the watcher it
// runs while the program does, the locks "Monitor de Hilos" lists for it,
// the faults it names there and in the frame's status bar, the names its
// trace marks give its locks, and the scenario it brings to the step
// window with its goals. What shows lessons reads the table of them
// (windows/lesson_table.h) and names none of them.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "capture_readers/thread_states.h"
#include "runtime/threads/start.h"
#include "step_race/step_race.h"
#include "stepping/step_scenario.h"
#include "ui/status_source.h"

namespace lumo {

// An entry of the "Test" menu: its text, its label, and the procedure it
// starts on a thread of its own.
struct LessonEntry {
  std::string text;
  std::string label;
  rt::Procedure procedure;
};

// A lock of the lesson as the monitor lists it now: who holds it (a
// capture number; 0: nobody), how many are queued for it, those of them
// that said they wait for it, and how a lane draws a wait for it.
struct ShownLock {
  std::string name;
  std::uint32_t holder = 0;
  int queued = 0;
  std::vector<std::uint32_t> waiters;
  ThreadState waitState = ThreadState::LockWait;
  bool operator==(const ShownLock&) const = default;
};

// A thread's name by its capture number.
using ThreadNamer = std::function<std::string(std::uint32_t)>;

// A fault the lesson's watcher confirmed, as the monitor shows it: a line
// of the locks' list (its title, and text naming the threads it holds),
// and, for each thread it holds, the words its lane's description begins
// with; those lanes are marked.
struct ShownFault {
  std::string title;
  std::string text;
  std::vector<std::pair<std::uint32_t, std::string>> threads;
  bool operator==(const ShownFault&) const = default;
};

// What the frame's status bar says of the lesson's faults now (an empty
// text for none); changes grows whenever it changes.
struct FaultNotice {
  std::uint64_t changes = 0;
  rt::ui::ZoneText zone;
};

// Where a lesson's entries stand in the "Test" menu: before the step
// window's and the monitor's entries, as the first lessons' do, or after.
enum class MenuPlace { BeforeTools, AfterTools };

// Every part but the menu entries may be left out.
struct Lesson {
  std::vector<LessonEntry> entries;
  MenuPlace place = MenuPlace::AfterTools;
  // Started on a thread of its own when the frame opens.
  rt::Procedure withFrame;
  // Run by the module on the program main thread, after the capture starts
  // and before the frame opens; and after every window is gone.
  std::function<void()> startWatch, stopWatch;
  // The states its threads can be in beside every thread's, for the
  // monitor's lanes (capture_readers/thread_states.h).
  std::vector<ThreadStateKind> laneStates;
  std::function<std::vector<ShownLock>()> locks;
  std::function<std::vector<ShownFault>(const ThreadNamer&)> faults;
  std::function<FaultNotice()> notice;
  // A lock by the number its trace marks give it; empty when not its own.
  std::function<std::string(std::uint32_t)> lockName;
  // Its scenario for the step window, which shows the race's table: race
  // outlives the scenario.
  std::function<std::unique_ptr<StepScenario>(StepRace& race)> scenario;
  // Its scenario's goals as challenges ("Retos"), as the scenario's
  // goals() gives them, without starting its threads.
  std::function<std::vector<StepGoal>()> goals;
};

}  // namespace lumo
