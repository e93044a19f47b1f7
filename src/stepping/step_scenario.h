#pragma once
// A scenario of the step-by-step window: real threads that the learner moves
// one line a key, the goal it sets, and what its lists show. The window holds
// its scenarios and knows none of them: it turns its controls into StepKeys,
// hands them to the scenario shown, and moves on to the next scenario when
// that one lets key E go.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shared_state/queue_list_source.h"
#include "stepping/lines_board.h"
#include "stepping/step_goal.h"

namespace lumo {

// What the learner can ask of a scenario, whatever the window draws for it.
enum class StepKey {
  StepA,
  StepB,
  StepC,  // a scenario of three threads
  Row1,
  Row2,
  Row3,
  Row4,
  Undo,
  Reset,
  Lock,      // "Con QueueLock"
  Scenario,  // "Escenario: ..."
  Next,      // "Siguiente", while the window replays an account
};

// A key a scenario brings of its own: a button on the window's last row,
// with its label, its text and the key that presses it.
struct OwnKey {
  std::string label, text, key;
};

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

// Everything the window's lists read; it outlives the window.
struct StepBoards {
  explicit StepBoards(rt::RecordQueue& viewed) : table(viewed) {}
  RaceTableSource table;
  LinesBoard goal, buffer, programA, programB, programC, history, replay;
};

// What a scenario of two threads answers to key C.
inline constexpr const char* kNoThreadC = "Este escenario tiene solo los hilos A y B";

// What a key did: the window's answer, and whether it moves on to the next
// scenario.
struct StepReply {
  std::string answer;  // empty when the step speaks for itself
  bool nextScenario = false;
};

class StepScenario {
 public:
  virtual ~StepScenario() = default;
  // Its name after "Escenario: ".
  virtual std::string name() const = 0;
  // It becomes the one shown, and stops being it; take() and show() come
  // only in between.
  virtual void enter() {}
  virtual void leave() {}
  virtual StepReply take(StepKey key) = 0;
  // Its own keys, and key n of them (in that order); the window answers
  // for it the keys of the other scenarios.
  virtual std::vector<OwnKey> ownKeys() const { return {}; }
  virtual StepReply takeOwn(std::size_t) { return {}; }
  // Puts the scenario on the boards, the answer to the last key among the
  // goal's lines.
  virtual void show(StepBoards& boards, const std::string& answer) = 0;
  // Its goals as challenges; and the goal the last key's step reached, once
  // (reached again after an undo or a reset, it is told again).
  virtual std::vector<StepGoal> goals() const { return {}; }
  virtual std::optional<GoalReached> reached() { return std::nullopt; }
};

// Shows a scenario's goal lines with the answer to the last key, if any,
// after the first of them (the goal itself).
inline void showGoal(LinesBoard& board, std::vector<ShownLine> goal, const std::string& answer) {
  if (!answer.empty()) goal.insert(goal.begin() + 1, {answer, {}});
  board.show(std::move(goal));
}

// Undoes the last step of a scenario's steps, and says which.
template <typename Steps>
std::string undoLast(Steps& steps) {
  if (steps.taken().empty()) return "No hay pasos que deshacer";
  const std::string last = sentence(steps.taken().back());
  steps.undo();
  return "Deshecho: " + last;
}

}  // namespace lumo
