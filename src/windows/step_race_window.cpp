#include "windows/step_race_window.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "runtime/threads/event_loop.h"
#include "shared_state/global_queue.h"
#include "shared_state/queue_list_source.h"
#include "step_race/lines_board.h"
#include "step_race/step_deadlock_view.h"
#include "step_race/step_race.h"
#include "step_race/step_race_goal.h"
#include "step_race/step_race_view.h"
#include "window_skeleton/procedure_window.h"
#include "windows/test_window_look.h"

namespace lumo {
namespace {

rt::ui::Control button(std::string label, std::string text, std::string key, int x, int y,
                       int width) {
  return testButton(std::move(label), std::move(text), {x, y, width, kSmallButtonHeight},
                    std::move(key));
}

// Lists are sized for a header of about 10 dialog units and lines of about 8.
rt::ui::Control list(std::string label, std::string text, std::string format, int x, int y,
                     int width, int height) {
  return testList(std::move(label), std::move(text), {x, y, width, height}, std::move(format));
}

// The race's table as the viewer lists a queue, redrawn after every step:
// a write-back moves the queue's change count only once all its fields are
// copied, and a step copies one.
class RaceTableSource final : public QueueListSource {
 public:
  explicit RaceTableSource(rt::RecordQueue& table) : QueueListSource(table) {}
  std::uint64_t changeCount() const override {
    return QueueListSource::changeCount() + steps_.load(std::memory_order_relaxed);
  }
  void stepped() { steps_.fetch_add(1, std::memory_order_relaxed); }

 private:
  std::atomic<std::uint64_t> steps_{0};
};

// The replay's height below the race's own controls, in dialog units.
constexpr int kReplayHeight = 56;
constexpr int kScenarioRow = 228;
constexpr int kRaceHeight = kScenarioRow + kSmallButtonHeight + 4;

// Undoes the last step of a race or a deadlock scenario, and says which.
template <typename Steps>
std::string undoLast(Steps& steps) {
  if (steps.taken().empty()) return "No hay pasos que deshacer";
  const std::string last = sentence(steps.taken().back());
  steps.undo();
  return "Deshecho: " + last;
}

// An account's story, set up in the race.
struct Replay {
  ReplayPlan plan;
  StandsFor standsFor;
};

// Everything the window's lists read; it outlives the window.
struct StepRaceLists {
  explicit StepRaceLists(rt::RecordQueue& viewed) : table(viewed) {}
  RaceTableSource table;
  LinesBoard goal, buffer, programA, programB, history, replay;

  void bind(rt::Window& window, bool replays) {
    window.bindList(kGoalList, &goal);
    window.bindList(kTableList, &table);
    window.bindList(kBufferList, &buffer);
    window.bindList(kProgramAList, &programA);
    window.bindList(kProgramBList, &programB);
    window.bindList(kHistoryList, &history);
    if (replays) window.bindList(kReplayList, &replay);
  }
};

class StepRaceWindow final : public ProcedureWindow {
 public:
  StepRaceWindow(rt::Window& window, StepRace& race, StepRaceLists& lists,
                 const Replay* replay = nullptr)
      : ProcedureWindow(replay != nullptr ? "RepeticionPasoAPaso" : "CarreraPasoAPaso", window),
        race_(race),
        lists_(lists),
        replay_(replay) {
    show();
  }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    const int control = rt::acceptedControl();
    answer_.clear();
    if (deadlock_) {
      takeInDeadlock(control);
      show();
      return level;
    }
    switch (control) {
      case kStepAButton: stepOf(StepRace::Writer::A); break;
      case kStepBButton: stepOf(StepRace::Writer::B); break;
      case kRow1Button:
      case kRow2Button:
      case kRow3Button:
      case kRow4Button: {
        const int row = control - kRow1Button + 1;
        race_.choose(row);
        answer_ = "El próximo sorteo toma la fila " + std::to_string(row);
        break;
      }
      case kUndoButton: answer_ = undoLast(race_); break;
      case kNextButton: stepReplay(); break;
      case kResetButton:
        race_.reset();
        answer_ = "Tabla llena de nuevo";
        break;
      case kLockButton:
        race_.setLocked(!race_.locked());
        answer_ = race_.locked() ? "Cada par va ahora entre espera y libera QueueLock"
                                 : "Los pares van ahora sin QueueLock";
        break;
      case kScenarioButton:
        if (replay_ != nullptr) {
          answer_ = "La repetición es del escenario Carrera";
          break;
        }
        deadlock_ = std::make_unique<StepDeadlock>();
        answer_ = "Escenario: Interbloqueo";
        break;
      case kSameOrderButton: answer_ = "Mismo orden es del escenario Interbloqueo"; break;
      default: break;
    }
    show();
    return level;
  }

 private:
  // The deadlock scenario's keys: the steps, undo and reset act on its
  // writers; the row keys, the lock key and the replay's are the race's.
  void takeInDeadlock(int control) {
    StepDeadlock& steps = *deadlock_;
    switch (control) {
      case kStepAButton:
      case kStepBButton: {
        const LockWriter writer = control == kStepAButton ? LockWriter::A : LockWriter::B;
        answer_ = deadlockAnswerText(steps, writer, steps.step(writer));
        break;
      }
      case kUndoButton: answer_ = undoLast(steps); break;
      case kResetButton:
        steps.reset();
        answer_ = "Cerrojos libres de nuevo";
        break;
      case kSameOrderButton: {
        const bool same = steps.scenario() != LockScenario::SameOrder;
        steps.setScenario(same ? LockScenario::SameOrder : LockScenario::OppositeOrders);
        answer_ =
            same ? "B toma ahora QueueLock primero, como A" : "B toma ahora TallyLock primero";
        break;
      }
      case kScenarioButton:
        deadlock_.reset();
        answer_ = "Escenario: Carrera";
        break;
      default: answer_ = "En el escenario Interbloqueo no hay sorteo ni Con QueueLock"; break;
    }
  }

  void stepOf(StepRace::Writer writer) { answer_ = answerText(writer, race_.step(writer)); }

  void stepReplay() {
    if (replay_ == nullptr) return;
    const std::optional<StepRace::Writer> turn = replayTurn(replay_->plan, race_);
    const std::optional<StepRace::Answer> answer = lumo::stepReplay(replay_->plan, race_);
    if (!turn || !answer) {
      answer_ = "La repetición no tiene más pasos";
      return;
    }
    answer_ = answerText(*turn, *answer);
  }

  void show() {
    if (deadlock_) {
      showDeadlock(*deadlock_);
      return;
    }
    goal_.saw(race_.damageMade());
    std::vector<ShownLine> goal{{goal_.text(race_.locked()), {}}};
    if (!answer_.empty()) goal.push_back({answer_, {}});
    goal.push_back({race_.locked() ? "Con QueueLock: sí" : "Con QueueLock: no", {}});
    lists_.goal.show(std::move(goal));
    lists_.table.stepped();
    lists_.buffer.show(bufferLines(race_));
    const std::optional<StepRace::Writer> turn =
        replay_ != nullptr ? replayTurn(replay_->plan, race_) : std::nullopt;
    for (StepRace::Writer writer : StepRace::kWriters) {
      const bool replaysNext = turn.has_value() && *turn == writer;
      (writer == StepRace::Writer::A ? lists_.programA : lists_.programB)
          .show(programLines(race_, writer, replaysNext));
    }
    lists_.history.show(historyLines(race_));
    if (replay_ != nullptr)
      lists_.replay.show(replayLines(replay_->plan, replay_->standsFor, race_));
  }

  void showDeadlock(const StepDeadlock& steps) {
    std::vector<ShownLine> goal = deadlockGoalLines(steps);
    if (!answer_.empty()) goal.insert(goal.begin() + 1, {answer_, {}});
    lists_.goal.show(std::move(goal));
    lists_.buffer.show(deadlockLockLines(steps));
    lists_.programA.show(deadlockProgramLines(steps, LockWriter::A));
    lists_.programB.show(deadlockProgramLines(steps, LockWriter::B));
    lists_.history.show(deadlockHistoryLines(steps));
  }

  StepRace& race_;
  StepRaceLists& lists_;
  // The deadlock scenario's writers, while it is the one shown.
  std::unique_ptr<StepDeadlock> deadlock_;
  const Replay* const replay_;
  RaceGoal goal_;
  std::string answer_;
};

}  // namespace

rt::ui::WindowDefinition stepRaceDefinition(bool replays) {
  rt::ui::WindowDefinition d = testWindowLook(rt::ui::WindowKind::Child, "Carrera Paso a Paso", 372,
                                              kRaceHeight + (replays ? kReplayHeight : 0));
  // The lists but the table's show the race's own sentences, with no
  // picture to cut them.
  d.controls = {
      button("?PASOA", "Paso &A", "A", 4, 4, 40),
      button("?PASOB", "Paso &B", "B", 46, 4, 40),
      button("?FILA1", "Fila &1", "1", 92, 4, 26),
      button("?FILA2", "Fila &2", "2", 120, 4, 26),
      button("?FILA3", "Fila &3", "3", 148, 4, 26),
      button("?FILA4", "Fila &4", "4", 176, 4, 26),
      button("?DESHACER", "&Deshacer ←", "Backspace", 208, 4, 42),
      button("?REINICIAR", "&Reiniciar", "R", 252, 4, 42),
      button("?QUEUELOCK", "Con Queue&Lock", "L", 300, 4, 68),
      list("?META", "Meta", "360L(2)~Meta~", 4, 22, 364, 36),
      list("?TABLA", "Tabla", "28R(2)|M~C 0~@n-5.0@56L(2)|M~C 1~@s20@56L(2)|M~C 2~@s200@", 4, 62,
           150, 46),
      list("?BUFFER", "Buffer", "146L(2)~Buffer~", 4, 112, 150, 62),
      list("?PROGRAMAA", "Programa A", "101L(2)~Programa A~", 158, 62, 105, 112),
      list("?PROGRAMAB", "Programa B", "101L(2)~Programa B~", 265, 62, 103, 112),
      list("?HISTORIA", "Historia", "360L(2)~Historia~", 4, 178, 364, 46),
      button("?ESCENARIO", "&Escenario: Carrera / Interbloqueo", "E", 4, kScenarioRow, 140),
      button("?MISMOORDEN", "&Mismo orden", "M", 148, kScenarioRow, 56),
  };
  if (replays) {
    d.controls.push_back(button("?SIGUIENTE", "&Siguiente", "Space", 4, kRaceHeight, 50));
    d.controls.push_back(list("?REPETICION", "Repetición", "306L(2)~Repetición~", 58, kRaceHeight,
                              310, kReplayHeight - 4));
  }
  return d;
}

void CarreraPasoAPaso() {
  // On the heap: a program thread's stack is small. Both outlive the window.
  auto race = std::make_unique<StepRace>();
  auto lists = std::make_unique<StepRaceLists>(race->table());
  runProcedure<StepRaceWindow>(
      stepRaceDefinition(), [&lists](rt::Window& window) { lists->bind(window, false); }, *race,
      *lists);
}

void RepeticionPasoAPaso(ReplayPlan plan, StandsFor standsFor) {
  auto replay = std::make_unique<Replay>(std::move(plan), std::move(standsFor));
  auto race = std::make_unique<StepRace>();
  race->setStart(replay->plan.start);
  auto lists = std::make_unique<StepRaceLists>(race->table());
  const Replay* replayed = replay.get();
  runProcedure<StepRaceWindow>(
      stepRaceDefinition(true), [&lists](rt::Window& window) { lists->bind(window, true); }, *race,
      *lists, replayed);
}

}  // namespace lumo
