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
// The last row: "Paso C", then the scenarios' own keys.
constexpr int kOwnKeysRow = kScenarioRow + kSmallButtonHeight + 4;
constexpr int kRaceHeight = kOwnKeysRow + kSmallButtonHeight + 4;
constexpr int kWindowWidth = 372;
constexpr int kOwnKeysLeft = 48;
// A button is about this wide a character of its text, with its edges.
constexpr int kButtonCharWidth = 4;
constexpr int kButtonEdges = 10;
constexpr int kButtonGap = 4;

// What a control asks of the scenario shown; none for the lists.
std::optional<StepKey> keyOf(int control, bool replays) {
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
    // Without a replay, its number is the first own key's.
    case kNextButton: return replays ? std::optional(StepKey::Next) : std::nullopt;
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

// The text of a button as read, without its mnemonic's mark.
std::string withoutMnemonic(std::string text) {
  std::erase(text, '&');
  return text;
}

// A button's width for its text, counting characters, not bytes.
int buttonWidth(const std::string& text) {
  const auto characters = std::count_if(text.begin(), text.end(), [](char c) {
    return c != '&' && (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  });
  return kButtonEdges + kButtonCharWidth * static_cast<int>(characters);
}

// A scenario's own key, whose it is and which of its keys.
struct OwnedKey {
  std::size_t scenario = 0, index = 0;
  OwnKey key;
};

std::vector<OwnedKey> ownedKeys(const Scenarios& scenarios) {
  std::vector<OwnedKey> owned;
  for (std::size_t s = 0; s < scenarios.size(); ++s) {
    const std::vector<OwnKey> keys = scenarios[s]->ownKeys();
    for (std::size_t k = 0; k < keys.size(); ++k) owned.push_back({s, k, keys[k]});
  }
  return owned;
}

// Shows one of its scenarios at a time, the first at the start, and hands
// it the learner's keys, its own among them; another scenario's own key is
// answered with whose it is. Key E moves on to the next scenario when the
// one shown lets it go.
class StepRaceWindow final : public ProcedureWindow {
 public:
  StepRaceWindow(rt::Window& window, const char* name, Scenarios& scenarios, StepBoards& boards,
                 bool replays, std::size_t first)
      : ProcedureWindow(name, window),
        scenarios_(scenarios),
        boards_(boards),
        replays_(replays),
        ownKeys_(ownedKeys(scenarios)),
        shownIndex_(first) {
    rt::expects(first < scenarios_.size(), "the step window shows one of its scenarios first");
    shown().enter();
    show();
  }
  ~StepRaceWindow() override { shown().leave(); }

  Level takeAccepted() override {
    const Level level = ProcedureWindow::takeAccepted();
    if (std::optional<StepReply> reply = replyTo(rt::acceptedControl())) {
      answer_ = std::move(reply->answer);
      if (const std::optional<GoalReached> reached = shown().reached(); reached && !replays_)
        answer_ = greeting(*reached);
      if (reply->nextScenario) {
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

  // What the scenario shown answers to a control; none for the lists.
  std::optional<StepReply> replyTo(int control) {
    if (const std::optional<StepKey> key = keyOf(control, replays_)) return shown().take(*key);
    for (std::size_t n = 0; n < ownKeys_.size(); ++n) {
      if (control != ownKeyControl(replays_, n)) continue;
      const OwnedKey& own = ownKeys_[n];
      if (own.scenario == shownIndex_) return shown().takeOwn(own.index);
      return StepReply{withoutMnemonic(own.key.text) + " es del escenario " +
                       scenarios_[own.scenario]->name()};
    }
    return std::nullopt;
  }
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
  const std::vector<OwnedKey> ownKeys_;
  std::size_t shownIndex_;
  std::string answer_;
};

// "&Escenario: " and the scenarios' names, each after " / ": what key E
// goes through.
std::string scenarioButtonText(const std::vector<std::string>& names) {
  std::string text = "&Escenario";
  for (std::size_t i = 0; i < names.size(); ++i) text += (i == 0 ? ": " : " / ") + names[i];
  return text;
}

}  // namespace

int ownKeyControl(bool replays, std::size_t n) {
  return (replays ? kReplayList : kProgramCList) + 1 + static_cast<int>(n);
}

rt::ui::WindowDefinition stepRaceDefinition(bool replays,
                                            const std::vector<std::string>& scenarioNames,
                                            const std::vector<OwnKey>& ownKeys) {
  rt::ui::WindowDefinition d =
      testWindowLook(rt::ui::WindowKind::Child, "Carrera Paso a Paso", kWindowWidth,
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
      button("?PASOC", "Paso &C", "C", 4, kOwnKeysRow, 40),
      list("?PROGRAMAC", "Programa C", "106L(2)~Programa C~", 260, kHistoryRow, 108,
           kHistoryHeight),
  };
  if (replays) {
    d.controls.push_back(button("?SIGUIENTE", "&Siguiente", "Space", 4, kRaceHeight, 50));
    d.controls.push_back(list("?REPETICION", "Repetición", "306L(2)~Repetición~", 58, kRaceHeight,
                              310, kReplayHeight - 4));
  }
  int x = kOwnKeysLeft;
  for (const OwnKey& key : ownKeys) {
    const int width = buttonWidth(key.text);
    rt::expects(x + width <= kWindowWidth - kButtonGap, "the scenarios' own keys fit on one row");
    d.controls.push_back(button(key.label, key.text, key.key, x, kOwnKeysRow, width));
    x += width + kButtonGap;
  }
  return d;
}

void runStepWindow(const char* name, bool replays, Scenarios scenarios, StepBoards& boards,
                   std::size_t first) {
  std::vector<std::string> names;
  for (const auto& scenario : scenarios) names.push_back(scenario->name());
  std::vector<OwnKey> ownKeys;
  for (const OwnedKey& owned : ownedKeys(scenarios)) ownKeys.push_back(owned.key);
  runProcedure<StepRaceWindow>(
      stepRaceDefinition(replays, names, ownKeys),
      [&boards, replays](rt::Window& window) { bindBoards(window, boards, replays); }, name,
      scenarios, boards, replays, first);
}

}  // namespace lumo
