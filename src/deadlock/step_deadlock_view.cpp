/*
 * Builds, from a StepDeadlock, the text lines the step-by-step window shows: the goal, who holds
 * and waits for each lock, each writer's program with its next line marked, the steps taken, and
 * the reply to a step key. It only reads the StepDeadlock. The goal lines compare the steps taken
 * with the model's shortest schedule for the scenario. The cycle text comes from findCycles over
 * the live wait-for graph. A waiting writer's lock is always named through lockTakenAt of its next
 * line, because a writer waits only at a take.
 */
#include "deadlock/step_deadlock_view.h"

#include "deadlock/deadlock_watch.h"
#include "deadlock/lesson_locks.h"
#include "stepping/program_marks.h"

namespace lumo {
namespace {

// The TallyLock counterpart of kWaitingForQueueLock, chosen by deadlockProgramLines.
const rt::ui::LineMark kWaitingForTallyLock{rt::ui::LineTone::Alert, "esperando TallyLock"};

// The cycle's text with the writers named "A" and "B".
std::string cycleOf(const StepDeadlock& steps) {
  // findCycles sorts cycles by their lowest thread, so the first one is shown; with no cycle the
  // text is empty.
  const std::vector<Cycle> cycles = findCycles(steps.waits());
  if (cycles.empty()) return {};
  return cycleText(cycles.front(), [](std::uint32_t thread) {
    return letterName(static_cast<ThreadLetter>(thread));
  });
}

// Reached only when the model finds no deadlock, so every scenario other than TryEnter gets the
// same-order reason.
std::string whyUnreachable(LockScenario scenario) {
  if (scenario == LockScenario::TryEnter)
    return "Imposible con TryEnter: B no espera QueueLock, lo intenta y, si no puede, suelta "
           "TallyLock";
  return "Imposible con el mismo orden: quien espera un cerrojo no tiene ninguno, así que nadie "
         "espera en círculo";
}

std::string orderOfB(LockScenario scenario) {
  switch (scenario) {
    case LockScenario::OppositeOrders: return "Orden de B: 2-1 (Mismo orden: no)";
    case LockScenario::SameOrder: return "Orden de B: 1-2 (Mismo orden: sí)";
    case LockScenario::TryEnter: return "Orden de B: 2, luego intenta 1 (Con TryEnter)";
  }
  return {};
}

}  // namespace

std::vector<ShownLine> deadlockGoalLines(const StepDeadlock& steps) {
  std::vector<ShownLine> lines;
  // The breadth-first walk runs again on every call; the minimum shown falls back to 0 if it finds
  // no deadlock.
  const auto fewest = fewestStepsToDeadlock(steps.scenario());
  if (steps.deadlocked()) {
    // With opposite orders the fewest is four: A takes QueueLock, B takes TallyLock, then each
    // writer's take of the other's lock is a step that waits.
    lines.push_back({"Meta conseguida en " + std::to_string(steps.taken().size()) +
                         " pasos (el mínimo es " + std::to_string(fewest ? fewest->size() : 0) +
                         "): ni A ni B pueden dar otro paso",
                     {}});
    lines.push_back({"Interbloqueo: " + cycleOf(steps), {}});
  } else if (fewest) {
    lines.push_back({"Meta: Consigue un interbloqueo", {}});
  } else {
    lines.push_back({"Meta: Consigue un interbloqueo. " + whyUnreachable(steps.scenario()), {}});
  }
  lines.push_back({orderOfB(steps.scenario()), {}});
  return lines;
}

std::vector<ShownLine> deadlockLockLines(const StepDeadlock& steps) {
  std::vector<ShownLine> lines;
  for (const LessonLock lock : kLessonLocks) {
    const auto holder = steps.holder(lock);
    lines.push_back(
        {lockName(lock) + ": " + (holder ? "lo tiene " + letterName(*holder) : "libre"), {}});
  }
  // Only waiting writers are listed; the lock comes from the take line each one stands at.
  for (const ThreadLetter w : kThreadLetters)
    if (steps.waiting(w))
      lines.push_back({letterName(w) + " espera " + lockName(*lockTakenAt(steps.next(w))), {}});
  lines.push_back({"Pares hechos: A " + std::to_string(steps.pairs(ThreadLetter::A)) + ", B " +
                       std::to_string(steps.pairs(ThreadLetter::B)),
                   {}});
  if (steps.scenario() == LockScenario::TryEnter)
    lines.push_back({"Renuncias de B: " + std::to_string(steps.giveUps()), {}});
  return lines;
}

std::vector<ShownLine> deadlockProgramLines(const StepDeadlock& steps, ThreadLetter writer) {
  rt::ui::LineMark mark = kNextStepMark;
  // A waiting writer's next line is marked with the lock it waits for instead of the plain
  // next-step mark.
  if (steps.waiting(writer))
    mark = lockTakenAt(steps.next(writer)) == LessonLock::Queue ? kWaitingForQueueLock
                                                                : kWaitingForTallyLock;
  const auto program = lockProgram(orderOf(steps.scenario(), writer));
  std::vector<ShownLine> lines;
  // Lines are matched to next() by value, not by index, so every line equal to it gets the mark.
  for (std::size_t n = 0; n < program.size(); ++n)
    lines.push_back({std::string(lessonLineText(program[n])),
                     program[n] == steps.next(writer) ? mark : rt::ui::LineMark{}});
  return lines;
}

std::string sentence(const StepDeadlock::Taken& taken) {
  const std::string who = letterName(taken.writer);
  const std::string other = letterName(otherThread(taken.writer));
  switch (taken.line) {
    case LessonLine::TakeQueue:
    case LessonLine::TakeTally: {
      const std::string lock = lockName(*lockTakenAt(taken.line));
      return taken.waited ? who + " espera " + lock + " (lo tiene " + other + ")"
                          : who + " toma " + lock;
    }
    case LessonLine::TryQueue:
      // gaveUp was set by step when the other writer held QueueLock at the try.
      return taken.gaveUp ? who + " intenta QueueLock, que tiene " + other +
                                ": suelta TallyLock y vuelve a empezar"
                          : who + " intenta QueueLock y lo toma";
    case LessonLine::DoPair: return who + " hace el par";
    case LessonLine::ReleaseQueue:
    case LessonLine::ReleaseTally:
      // letIn adds that the other writer, which was waiting for this lock, now holds it.
      return who + " " + std::string(lessonLineText(taken.line)) +
             (taken.letIn ? " y " + other + " lo toma" : "");
  }
  return {};
}

std::vector<ShownLine> deadlockHistoryLines(const StepDeadlock& steps) {
  return numberedLatestFirst(steps.taken());
}

std::string deadlockAnswerText(const StepDeadlock& steps, ThreadLetter writer,
                               StepDeadlock::Answer answer) {
  const std::string who = letterName(writer);
  switch (answer) {
    // A plain move gets no reply; the history already shows it.
    case StepDeadlock::Answer::Moved: return {};
    // step pushes its Taken before running the line, so the last entry is the step that just began
    // to wait.
    case StepDeadlock::Answer::Waits: return sentence(steps.taken().back());
    case StepDeadlock::Answer::CannotMove:
      return who + " no puede moverse: espera " + lockName(*lockTakenAt(steps.next(writer)));
    case StepDeadlock::Answer::Late: return "El paso de " + who + " no terminó en un segundo";
  }
  return {};
}

}  // namespace lumo
