#include "step_window/step_window.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "challenges/challenge_bests.h"
#include "challenges/challenge_texts.h"
#include "runtime/basics/contract.h"
#include "window_skeleton/procedure_window.h"
#include "window_skeleton/test_window_look.h"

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

// The replay's height below the race's own controls, in dialog units.
constexpr int kReplayHeight = 56;
// The history and the third thread's program, tall enough for its lines.
constexpr int kHistoryRow = 178;
constexpr int kHistoryHeight = 86;
constexpr int kScenarioRow = kHistoryRow + kHistoryHeight + 4;
constexpr int kConditionRow = kScenarioRow + kSmallButtonHeight + 4;
constexpr int kRaceHeight = kConditionRow + kSmallButtonHeight + 4;

// What a control asks of the scenario shown; none for the lists.
std::optional<StepKey> keyOf(int control) {
  switch (control) {
    case kStepAButton: return StepKey::StepA;
    case kStepBButton: return StepKey::StepB;
    case kStepCButton: return StepKey::StepC;
    case kRow1Button: return StepKey::Row1;
    case kRow2Button: return StepKey::Row2;
    case kRow3Button: return StepKey::Row3;
    case kRow4Button: return StepKey::Row4;
    case kUndoButton: return StepKey::Undo;
    case kResetButton: return StepKey::Reset;
    case kLockButton: return StepKey::Lock;
    case kScenarioButton: return StepKey::Scenario;
    case kSameOrderButton: return StepKey::SameOrder;
    case kNextButton: return StepKey::Next;
    case kWhileButton: return StepKey::WhileLoop;
    case kOneConditionButton: return StepKey::OneCondition;
    case kNotifyAllButton: return StepKey::NotifyAll;
    case kSpuriousWakeButton: return StepKey::SpuriousWake;
    default: return std::nullopt;
  }
}

void bindBoards(rt::Window& window, StepBoards& boards, bool replays) {
  window.bindList(kGoalList, &boards.goal);
  window.bindList(kTableList, &boards.table);
  window.bindList(kBufferList, &boards.buffer);
  window.bindList(kProgramAList, &boards.programA);
  window.bindList(kProgramBList, &boards.programB);
  window.bindList(kProgramCList, &boards.programC);
  window.bindList(kHistoryList, &boards.history);
  if (replays) window.bindList(kReplayList, &boards.replay);
}

// Shows one of its scenarios at a time, the first at the start, and hands
// it the learner's keys; key E moves on to the next when the one shown lets
// it go.
class StepRaceWindow final : public ProcedureWindow {
 public:
  StepRaceWindow(rt::Window& window, const char* name, Scenarios& scenarios, StepBoards& boards,
                 bool replays, std::size_t first)
      : ProcedureWindow(name, window),
        scenarios_(scenarios),
        boards_(boards),
        replays_(replays),
        shownIndex_(first) {
    rt::expects(first < scenarios_.size(), "the step window shows one of its scenarios first");
    shown().enter();
    show();
  }
  ~StepRaceWindow() override { shown().leave(); }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    if (const std::optional<StepKey> key = keyOf(rt::acceptedControl())) {
      StepReply reply = shown().take(*key);
      answer_ = std::move(reply.answer);
      if (const std::optional<GoalReached> reached = shown().reached(); reached && !replays_)
        answer_ = greeting(*reached);
      if (reply.nextScenario) {
        shown().leave();
        boards_.programC.show({});  // only a scenario of three threads fills it
        shownIndex_ = (shownIndex_ + 1) % scenarios_.size();
        shown().enter();
        answer_ = "Escenario: " + shown().name();
      }
    } else {
      answer_.clear();
    }
    show();
    return level;
  }

 private:
  StepScenario& shown() { return *scenarios_[shownIndex_]; }
  void show() { shown().show(boards_, answer_); }

  // Keeps the steps as the learner's best if they are, and says so.
  std::string greeting(const GoalReached& reached) {
    const std::vector<StepGoal> goals = shown().goals();
    const auto goal = std::find_if(goals.begin(), goals.end(),
                                   [&](const StepGoal& g) { return g.id == reached.id; });
    rt::expects(goal != goals.end(), "a scenario reaches only goals of its own");
    return reachedText(reached.steps, goal->fewest,
                       challengeBests().record(reached.id, reached.steps));
  }

  Scenarios& scenarios_;
  StepBoards& boards_;
  const bool replays_;
  std::size_t shownIndex_;
  std::string answer_;
};

// "&Escenario: Carrera / Interbloqueo": what key E goes through.
std::string scenarioButtonText(const std::vector<std::string>& names) {
  std::string text = "&Escenario";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? ": " : " / ") + names[i];
  return text;
}

}  // namespace

rt::ui::WindowDefinition stepRaceDefinition(bool replays,
                                            const std::vector<std::string>& scenarioNames) {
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
      list("?HISTORIA", "Historia", "252L(2)~Historia~", 4, kHistoryRow, 252, kHistoryHeight),
      button("?ESCENARIO", scenarioButtonText(scenarioNames), "E", 4, kScenarioRow, 180),
      button("?MISMOORDEN", "&Mismo orden", "M", 188, kScenarioRow, 56),
      button("?PASOC", "Paso &C", "C", 4, kConditionRow, 40),
      list("?PROGRAMAC", "Programa C", "106L(2)~Programa C~", 260, kHistoryRow, 108,
           kHistoryHeight),
      button("?WHILE", "&While", "W", 48, kConditionRow, 34),
      button("?UNASOLACONDICION", "&Una sola condición", "U", 86, kConditionRow, 80),
      button("?NOTIFYALL", "&notify_all", "N", 170, kConditionRow, 50),
      button("?DESPERTAR", "Des&pertar espurio", "P", 224, kConditionRow, 76),
  };
  if (replays) {
    d.controls.push_back(button("?SIGUIENTE", "&Siguiente", "Space", 4, kRaceHeight, 50));
    d.controls.push_back(list("?REPETICION", "Repetición", "306L(2)~Repetición~", 58, kRaceHeight,
                              310, kReplayHeight - 4));
  }
  return d;
}

void runStepWindow(const char* name, bool replays, Scenarios scenarios, StepBoards& boards,
                   std::size_t first) {
  std::vector<std::string> names;
  for (const auto& scenario : scenarios) names.push_back(scenario->name());
  runProcedure<StepRaceWindow>(
      stepRaceDefinition(replays, names),
      [&boards, replays](rt::Window& window) { bindBoards(window, boards, replays); }, name,
      scenarios, boards, replays, first);
}

}  // namespace lumo
