/*
 * Connects a StepRace to the stepping window's keys and boards. take() maps each key to a race
 * action and a reply line. step() turns a writer's step into a reply and notes whether that step
 * first caused a kind of damage. show() redraws the goal, buffer, programs and history from the
 * race. reached() hands reached_ out once through std::exchange.
 */
#include "step_race/race_scenario.h"

#include <vector>

#include "step_race/step_race_view.h"

namespace lumo {

StepReply RaceScenario::take(StepKey key) {
  switch (key) {
    case StepKey::StepA: return step(ThreadLetter::A);
    case StepKey::StepB: return step(ThreadLetter::B);
    // There is no third writer in this scenario, so StepC only answers kNoThreadC.
    case StepKey::StepC: return {kNoThreadC};
    case StepKey::Row1:
    case StepKey::Row2:
    case StepKey::Row3:
    case StepKey::Row4: {
      // The row keys are taken as consecutive from Row1: Row3 gives 3 - 1 + 1... that is, row 3.
      const int row = static_cast<int>(key) - static_cast<int>(StepKey::Row1) + 1;
      race_.choose(row);
      return {"El próximo sorteo toma la fila " + std::to_string(row)};
    }
    case StepKey::Undo: return {undoLast(race_)};
    case StepKey::Reset: race_.reset(); return {"Tabla llena de nuevo"};
    case StepKey::Lock:
      // setLocked() resets the race, so toggling refills the table and clears the steps taken.
      race_.setLocked(!race_.locked());
      return {race_.locked() ? "Cada par va ahora entre espera y libera QueueLock"
                             : "Los pares van ahora sin QueueLock"};
    case StepKey::Scenario: return {.nextScenario = true};
    case StepKey::Next: return {};
  }
  return {};
}

StepReply RaceScenario::step(ThreadLetter writer) {
  // Damage is read before the step so that raceGoalReached() can tell whether this step made the
  // first of its kind.
  const QueueDamage before = race_.damageMade();
  StepReply reply{answerText(writer, race_.step(writer))};
  reached_ = raceGoalReached(before, race_.damageMade(), static_cast<int>(race_.taken().size()));
  return reply;
}

void RaceScenario::show(StepBoards& boards, const std::string& answer) {
  // goal_ keeps any damage it has seen, so the goal text stays advanced after an undo or reset
  // removes that damage.
  goal_.saw(race_.damageMade());
  showGoal(boards.goal,
           {{goal_.text(race_.locked()), {}},
            {race_.locked() ? "Con QueueLock: sí" : "Con QueueLock: no", {}}},
           answer);
  boards.table.stepped();
  boards.buffer.show(bufferLines(race_));
  // The base class marks no turn; a subclass overriding markedTurn() chooses which program gets
  // its next line marked.
  const std::optional<ThreadLetter> turn = markedTurn();
  for (ThreadLetter writer : kThreadLetters)
    (writer == ThreadLetter::A ? boards.programA : boards.programB)
        .show(programLines(race_, writer, turn == writer));
  boards.history.show(historyLines(race_));
}

}  // namespace lumo
