// A lesson of the test's own, added through the table of lessons alone,
// shows where every lesson shows: its entry in the "Test" menu after the
// tools, its window on a thread of its own, its lock and its lane state in
// "Monitor de Hilos", and its scenario of three real threads in the step
// window, reached with key E.

#include "windows/lesson_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "lesson/lesson.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/sync/critical_section.h"
#include "runtime/threads/stepped_thread.h"
#include "step_window/step_window.h"
#include "support/session.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/test_window_look.h"
#include "windows/main_frame.h"
#include "windows/thread_monitor_window.h"

namespace {

using namespace std::chrono_literals;
using rt::SteppedThread;

// One wait limit shared by the UI polls, the scenario's thread steps and the settle loop.
constexpr auto kPatience = 60s;
// Menu bar index; index 0 is "File".
constexpr int kTestMenu = 1;  // after "File"

// The lesson's one lock: the window "Turno" holds it while it is open.
rt::CriticalSection turnLock;

// The window holds turnLock from construction to destruction, so the lock's holder is whichever
// thread runs the window.
class TurnWindow final : public lumo::ProcedureWindow {
 public:
  explicit TurnWindow(rt::Window& window) : ProcedureWindow("Turno", window) {
    // The holder is recorded by thread number; the monitor test expects that holder to show with a
    // name starting "Turno".
    turnLock.enter(rt::capture::thisThread().number());
  }
  ~TurnWindow() override { turnLock.leave(); }
};

void Turno() {
  // The thread is named before the window opens, so both the lock holder and the lane carry the
  // name "Turno".
  rt::capture::nameThisThread("Turno");
  lumo::runProcedure<TurnWindow>(lumo::testWindowLook(rt::ui::WindowKind::Child, "Turno", 120, 40));
}

// The lane state that the lock's waitState refers to; waits marks it as a waiting state. Because
// the holder never waits, its share shows as 0 %.
constexpr lumo::ThreadStateKind kTurnWait{
    .name = "espera CerrojoTurno",
    .style = {{0x00, 0x80, 0x80}, rt::ui::LanePattern::Sparse, "disperso"},
    .waits = true};

// "Tres en fila": three real threads, A, B and C, each taking CerrojoFila
// and letting it go, a line a key; the lock lets one in at a time.
class ThreeInLine final : public lumo::StepScenario {
 public:
  static constexpr int kThreads = 3;

  // Each thread starts held and is waited for until it stands still at its first stop, so every
  // step starts from a known place.
  ThreeInLine() {
    for (int i = 0; i < kThreads; ++i)
      threads_[i] = std::make_unique<SteppedThread>(
          [this, i](SteppedThread& thread) { run(thread, i); }, SteppedThread::Begins::Held);
    for (auto& thread : threads_) thread->awaitStill(kPatience);
  }

  std::string name() const override { return "Tres en fila"; }

  // StepA to StepC move one thread each, and Scenario asks for the next scenario; any other key
  // only gets a reply.
  lumo::StepReply take(lumo::StepKey key) override {
    switch (key) {
      case lumo::StepKey::StepA: return {step(0)};
      case lumo::StepKey::StepB: return {step(1)};
      case lumo::StepKey::StepC: return {step(2)};
      case lumo::StepKey::Scenario: return {.nextScenario = true};
      default: return {"Tres en fila solo da pasos"};
    }
  }

  void show(lumo::StepBoards& boards, const std::string& answer) override {
    boards.goal.show({{"Meta: que los tres pasen por CerrojoFila", {}}, {answer, {}}});
    boards.programA.show(programLines(0));
    boards.programB.show(programLines(1));
    // The third thread is shown on the buffer board.
    boards.buffer.show(programLines(2));
  }

 private:
  static constexpr std::array<const char*, kThreads> kLetters = {"A", "B", "C"};

  std::string step(int i) {
    SteppedThread& thread = *threads_[i];
    const std::string letter = kLetters[i];
    // A thread that is not still is blocked in the lock, so the step leaves it as it is and only
    // reports the wait.
    if (!thread.still()) return letter + " espera CerrojoFila";
    // A thread that is outside is about to take the lock, and one that is inside is about to
    // release it.
    const bool takes = !inside_[i].load();
    // turnHeld ignores thread i here, because takes already means thread i is outside, so only
    // another thread can hold the lock.
    const bool held = takes && turnHeld();
    const SteppedThread::Outcome outcome = thread.go(held, kPatience);
    if (outcome == SteppedThread::Outcome::WaitsInLock) return letter + " espera CerrojoFila";
    // After a release, this waits until any waiter the leave let in shows as inside, so the reply
    // and boards agree.
    if (!takes) awaitSettled();
    return letter + (takes ? " toma CerrojoFila" : " libera CerrojoFila");
  }

  // A waiter the leave let in takes the lock and stands at its next stop
  // soon after: waits for that, with the patience of a step.
  void awaitSettled() const {
    const auto settled = [this] {
      bool waiting = false;
      for (int i = 0; i < kThreads; ++i) {
        // The check is settled as soon as some inside thread stands at its stop; otherwise it is
        // settled only when nobody waits in the lock.
        if (inside_[i].load() && threads_[i]->still()) return true;
        waiting = waiting || threads_[i]->waitingInLock();
      }
      return !waiting;
    };
    // The loop is bounded by kPatience and yields between checks, with no failure if the deadline
    // passes.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!settled() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  }

  bool turnHeld() const {
    return std::any_of(inside_.begin(), inside_.end(), [](const auto& in) { return in.load(); });
  }

  std::vector<lumo::ShownLine> programLines(int i) const {
    // Waiting in the lock takes precedence over the inside flag, which takes precedence over
    // "fuera".
    const std::string state = threads_[i]->waitingInLock() ? "espera"
                              : inside_[i].load()          ? "dentro"
                                                           : "fuera";
    return {{std::string(kLetters[i]) + ": " + state, {}},
            {"toma CerrojoFila", {}},
            {"libera CerrojoFila", {}}};
  }

  void run(SteppedThread& thread, int i) {
    // The thread stops before each take; a false return from stop ends the loop.
    while (thread.stop()) {
      {
        // LockWait covers only the enter, so waitingInLock is true just while the thread is
        // blocked.
        const SteppedThread::LockWait waiting(thread);
        // The lock is entered with id i + 1 and the thread's give-up token; if the wait is given
        // up, the thread ends.
        if (lock_.enter(static_cast<std::uint32_t>(i + 1), &thread.giveUp()).gaveUp) return;
      }
      inside_[i] = true;
      thread.stop();
      // The inside flag is cleared before leave, so a waiter let in never sees this thread as
      // still inside.
      inside_[i] = false;
      lock_.leave();
    }
  }

  rt::CriticalSection lock_;
  std::array<std::atomic<bool>, kThreads> inside_{};
  // Last: the threads end before the lock goes.
  std::array<std::unique_ptr<SteppedThread>, kThreads> threads_;
};

// The whole lesson is described by this one table entry: its menu entry and procedure, its menu
// place, its lane state, a locks callback for the monitor, and a factory for the step scenario.
lumo::Lesson turnLesson() {
  return {
      .entries = {{"Turno", "?TESTTURNO", Turno}},
      .place = lumo::MenuPlace::AfterTools,
      .laneStates = {kTurnWait},
      .locks =
          [] {
            // Holder and queue are read each time the monitor calls this, not when the lesson is
            // built.
            return std::vector<lumo::ShownLock>{{.name = "CerrojoTurno",
                                                 .holder = turnLock.holder(),
                                                 .queued = turnLock.queued(),
                                                 .waiters = {},
                                                 .waitState = lumo::lessonState(kTurnWait.name)}};
          },
      .scenario = [](lumo::StepRace&) -> std::unique_ptr<lumo::StepScenario> {
        return std::make_unique<ThreeInLine>();
      },
  };
}

std::vector<lumo::Lesson> programAndTurn() {
  // The program's own lessons come first, so "Turno" is last in the menu and its scenario is last
  // in the step cycle.
  std::vector<lumo::Lesson> lessons = lumo::programLessons();
  lessons.push_back(turnLesson());
  return lessons;
}

std::string firstText(rt::ui::Automation& ui, rt::ui::WindowId window, int control, int line) {
  const auto lines = ui.markedLines(window, control);
  // An empty string is returned when the line is missing or has no texts, so polls can compare it
  // before the list fills.
  return line < static_cast<int>(lines.size()) && !lines[line].texts.empty()
             ? lines[line].texts.front()
             : std::string();
}

TEST(LessonTable, ATestsOwnLessonShowsInTheMenuTheMonitorAndTheStepWindow) {
  Session session(programAndTurn());
  session.startToFrame();
  auto& ui = session.ui();

  const std::vector<std::string> menu = ui.menuEntries(kTestMenu);
  EXPECT_EQ(menu, (std::vector<std::string>{"Secciones Criticas", "Semaforos",
                                            "Carrera Paso a Paso", "Monitor de Hilos", "Retos",
                                            "Interbloqueo", "Productor-Consumidor", "Turno"}));

  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Turno")));
  session.waitForWindow("Turno");
  ASSERT_TRUE(ui.chooseMenu(lumo::kMenuThreadMonitor));
  const auto monitor = session.waitForWindow("Monitor de Hilos");
  std::string shown;
  EXPECT_TRUE(rt::ui::waitUntil(
      ui,
      [&] {
        for (const auto& line : ui.markedLines(monitor, lumo::kMonitorLock))
          if (line.texts.size() >= 2 && line.texts[0] == "CerrojoTurno") shown = line.texts[1];
        return shown.starts_with("Turno");
      },
      kPatience))
      << "CerrojoTurno held by the window's thread; shown: " << shown;
  std::string lane;
  EXPECT_TRUE(rt::ui::waitUntil(
      ui,
      [&] {
        for (const auto& l : ui.readLanes(monitor))
          if (l.name.starts_with("Turno")) lane = l.description;
        // The lane description includes the lesson's state among its shares, at 0 % for a holder
        // that never waits.
        return lane.find("espera CerrojoTurno 0 %") != std::string::npos;
      },
      kPatience))
      << "the lesson's lane state among the shares; last: " << lane;

  ASSERT_TRUE(ui.chooseMenu(lumo::kMenuStepRace));
  const auto step = session.waitForWindow("Carrera Paso a Paso");
  const auto answer = [&](const std::string& expected) {
    return rt::ui::waitUntil(
        ui, [&] { return firstText(ui, step, lumo::kGoalList, 1) == expected; }, kPatience);
  };
  ASSERT_TRUE(ui.press(step, lumo::kScenarioButton));
  // The first press of the scenario key leads to "Interbloqueo".
  ASSERT_TRUE(answer("Escenario: Interbloqueo"));
  ASSERT_TRUE(ui.press(step, lumo::kStepCButton));
  // Pressing C in a two-thread scenario replies kNoThreadC instead of moving anything.
  EXPECT_TRUE(answer(lumo::kNoThreadC)) << "a scenario of two threads has no C";
  ASSERT_TRUE(ui.press(step, lumo::kScenarioButton));
  ASSERT_TRUE(answer("Escenario: Condición")) << "the program's lessons come first";
  ASSERT_TRUE(ui.press(step, lumo::kScenarioButton));
  ASSERT_TRUE(answer("Escenario: Tres en fila"));

  // C takes the lock; A and B wait in it; C lets go and one of them gets in.
  ASSERT_TRUE(ui.press(step, lumo::kStepCButton));
  // C starts outside, so its first step takes the free lock.
  EXPECT_TRUE(answer("C toma CerrojoFila"));
  ASSERT_TRUE(ui.press(step, lumo::kStepAButton));
  // A tries while C holds the lock and blocks, which step reports as waiting.
  EXPECT_TRUE(answer("A espera CerrojoFila"));
  ASSERT_TRUE(ui.press(step, lumo::kStepBButton));
  EXPECT_TRUE(answer("B espera CerrojoFila"));
  ASSERT_TRUE(ui.press(step, lumo::kStepCButton));
  EXPECT_TRUE(answer("C libera CerrojoFila"));
  const auto states = [&] {
    return std::array<std::string, 3>{firstText(ui, step, lumo::kProgramAList, 0),
                                      firstText(ui, step, lumo::kProgramBList, 0),
                                      firstText(ui, step, lumo::kBufferList, 0)};
  };
  EXPECT_TRUE(rt::ui::waitUntil(
      ui,
      [&] {
        const auto now = states();
        // Which waiter gets in after C's release is not fixed, so either A or B may be inside
        // while the other waits.
        return now[2] == "C: fuera" && ((now[0] == "A: dentro" && now[1] == "B: espera") ||
                                        (now[0] == "A: espera" && now[1] == "B: dentro"));
      },
      kPatience))
      << states()[0] << " | " << states()[1] << " | " << states()[2];
  session.exitProgram();
}

}  // namespace
