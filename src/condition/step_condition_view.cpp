/*
 * Turns a StepCondition into the lesson's text: goal lines, the buffer, lock and condition lines,
 * each thread's program with a mark on the line it stands at, the history of moves, and the
 * sentences that answer a move or a settings toggle. Each function reads place() again, so what is
 * shown follows the real threads, not the model. The fewest moves to each goal come from a search
 * cached per goal and settings. conditionGoalReached compares two places to report a goal once, on
 * the move that reaches it.
 */
#include "condition/step_condition_view.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>

#include "runtime/basics/contract.h"
#include "stepping/program_marks.h"

namespace lumo {
namespace {

using enum BufferProgramLine;

// The ids tie a GoalReached to its entry in conditionGoals.
constexpr const char* kEmptyTakeGoal = "condicion.buffer_vacio";
constexpr const char* kAllAsleepGoal = "condicion.todos_duermen";
constexpr const char* kEmptyTakeText = "Consigue que un consumidor lea de un buffer vacío";
constexpr const char* kAllAsleepText = "Consigue que todos duerman";
constexpr const char* kAllAsleepSettings = "con While y Una sola condición";

// The all-asleep challenge is set under while and one condition, the same settings
// kAllAsleepSettings names.
const ConditionSettings kAllAsleepChallenge{.whileLoop = true, .oneCondition = true};

// The fewest moves to goal under settings, or none; each search runs once,
// not on every key.
std::optional<int> fewestCount(ConditionGoal goal, const ConditionSettings& settings) {
  // Static, and shared across calls and threads. An unreachable pair is cached as nullopt too, so
  // its search is not run again.
  static std::mutex mutex;
  static std::map<std::pair<ConditionGoal, ConditionSettings>, std::optional<int>> found;
  const std::lock_guard lock(mutex);
  const auto key = std::pair(goal, settings);
  if (const auto known = found.find(key); known != found.end()) return known->second;
  const auto fewest = fewestMovesTo(goal, settings);
  // The count is the length of the move list the search returns.
  return found[key] = fewest ? std::optional(static_cast<int>(fewest->size())) : std::nullopt;
}

int fewestMoves(ConditionGoal goal, const ConditionSettings& settings) {
  const std::optional<int> fewest = fewestCount(goal, settings);
  // conditionGoals relies on this: each challenge's settings must have a winning path.
  rt::expects(fewest.has_value(), "each of the scenario's challenges can be won");
  return *fewest;
}

// "A", "A y B", "A, B y C".
std::string namesOf(const std::vector<ThreadLetter>& threads) {
  std::string names;
  for (std::size_t i = 0; i < threads.size(); ++i) {
    // Example {A, B, C}: i = 1 is not last and gets ", ", and i = 2 is last and gets " y ".
    if (i > 0) names += i + 1 == threads.size() ? " y " : ", ";
    names += letterName(threads[i]);
  }
  return names;
}

std::string yesNo(bool on) {
  return on ? "sí" : "no";
}

bool allAsleep(const ConditionPlace& place) {
  return std::ranges::all_of(place.threads, [](const auto& t) { return t.asleep; });
}

std::string whyUnreachable(ConditionGoal goal, const ConditionSettings& settings) {
  // Called only when the search found no path. For AllAsleep the reasons are checked in order: if,
  // then two conditions, and otherwise notify_all.
  if (goal == ConditionGoal::EmptyTake)
    return "Imposible con While: el consumidor despertado vuelve a mirar el buffer antes de tomar";
  if (!settings.whileLoop)
    return "Imposible con if: un consumidor despertado toma sin volver a dormir";
  if (!settings.oneCondition)
    return "Imposible con dos condiciones: cada aviso despierta a alguien del otro lado";
  return "Imposible con notify_all: cada aviso despierta a todos los que duermen";
}

// The goal's line: to reach, reached (in how many moves, against the
// fewest), or why it cannot be.
ShownLine goalLine(ConditionGoal goal, const StepCondition& steps, const ConditionPlace& place) {
  const ConditionSettings& settings = steps.settings();
  const std::optional<int> fewest = fewestCount(goal, settings);
  const bool emptyTake = goal == ConditionGoal::EmptyTake;
  const auto& taken = steps.taken();
  if (emptyTake ? place.emptyTake : allAsleep(place)) {
    // EmptyTake counts up to the first move that took from an empty buffer. Example: that move at
    // index 4 gives 5. AllAsleep counts every move made.
    const auto made = emptyTake
                          ? std::ranges::find_if(taken, [](const auto& t) { return t.emptyTake; }) -
                                taken.begin() + 1
                          : static_cast<std::ptrdiff_t>(taken.size());
    const std::string what = emptyTake
                                 ? letterName(taken[made - 1].thread) + " tomó de un buffer vacío"
                                 : "A, B y C duermen y nadie puede despertarlos";
    return {"Meta conseguida en " + std::to_string(made) + " pasos (el mínimo es " +
                std::to_string(fewest.value_or(0)) + "): " + what,
            {}};
  }
  // Unreached: the goal text, the required settings for AllAsleep, and a reason when the current
  // settings leave no path.
  std::string text = std::string("Meta: ") + (emptyTake ? kEmptyTakeText : kAllAsleepText);
  if (!emptyTake) text += std::string(" (") + kAllAsleepSettings + ")";
  if (!fewest) text += ". " + whyUnreachable(goal, settings);
  return {text, {}};
}

// A mark's words live as long as the program.
const rt::ui::LineMark kAsleepForItems{rt::ui::LineTone::Alert, "duerme en hay elementos"};
const rt::ui::LineMark kAsleepForRoom{rt::ui::LineTone::Alert, "duerme en hay sitio"};
const rt::ui::LineMark kAsleepOnTheOne{rt::ui::LineTone::Alert, "duerme en condición"};
const rt::ui::LineMark kWaitingForBufferLock{rt::ui::LineTone::Alert, "esperando BufferLock"};

// The mark of the line a thread stands at.
rt::ui::LineMark markOf(const ConditionThreadState& state, ThreadLetter thread,
                        const ConditionSettings& settings) {
  // Order of the marks: waiting for the lock first, then the plain next-step mark, then the
  // condition the thread sleeps on.
  if (state.waitsForLock) return kWaitingForBufferLock;
  if (!state.asleep) return kNextStepMark;
  if (settings.oneCondition) return kAsleepOnTheOne;
  return sleepsOn(thread, settings) == BufferWait::Items ? kAsleepForItems : kAsleepForRoom;
}

}  // namespace

const std::vector<StepGoal>& conditionGoals() {
  // Built on the first call, which runs both searches through fewestCount. The empty-take goal is
  // searched under default settings.
  static const std::vector<StepGoal> goals{
      {.id = kEmptyTakeGoal,
       .goal = kEmptyTakeText,
       .wins = "que A o B tome un elemento con el buffer vacío",
       .fewest = fewestMoves(ConditionGoal::EmptyTake, {})},
      {.id = kAllAsleepGoal,
       .goal = kAllAsleepText,
       .wins = std::string(kAllAsleepSettings) + ", que A, B y C duerman a la vez",
       .fewest = fewestMoves(ConditionGoal::AllAsleep, kAllAsleepChallenge)},
  };
  return goals;
}

std::optional<GoalReached> conditionGoalReached(const ConditionPlace& before,
                                                const ConditionPlace& after, int moves) {
  // Only a change from before to after counts, so a goal is reported once and not on later moves
  // while it still holds. If both change in one move, only the empty take is reported.
  if (!before.emptyTake && after.emptyTake) return GoalReached{kEmptyTakeGoal, moves};
  if (!allAsleep(before) && allAsleep(after)) return GoalReached{kAllAsleepGoal, moves};
  return std::nullopt;
}

std::vector<ShownLine> conditionGoalLines(const StepCondition& steps) {
  const ConditionPlace place = steps.place();
  const ConditionSettings& settings = steps.settings();
  return {goalLine(ConditionGoal::EmptyTake, steps, place),
          goalLine(ConditionGoal::AllAsleep, steps, place),
          {"While: " + yesNo(settings.whileLoop) + " · Una sola condición: " +
               yesNo(settings.oneCondition) + " · notify_all: " + yesNo(settings.notifyAll),
           {}}};
}

std::vector<ShownLine> conditionBufferLines(const StepCondition& steps) {
  const ConditionPlace place = steps.place();
  const ConditionSettings& settings = steps.settings();
  std::vector<ShownLine> lines{
      {"Buffer: " + std::to_string(place.count) + " de " + std::to_string(kSteppedSlots) +
           (place.count == 0 ? " (vacío)" : " (lleno)"),
       {}},
      {std::string(kBufferLockName) + ": " +
           (place.holder ? "lo tiene " + letterName(*place.holder) : "libre"),
       {}}};
  for (const ThreadLetter t : kThreeThreadLetters)
    if (place.threads[slotOf(t)].waitsForLock)
      lines.push_back({letterName(t) + " espera " + kBufferLockName, {}});
  // With one condition, only the Items slot is listed, under the name conditionName gives for one
  // condition.
  std::vector<BufferWait> used{BufferWait::Items};
  if (!settings.oneCondition) used.push_back(BufferWait::Room);
  for (const BufferWait what : used) {
    const auto& sleepers = place.sleepers[sleepersSlot(what)];
    const std::string name = conditionName(what, settings.oneCondition);
    lines.push_back({name + ": " +
                         (sleepers.empty() ? "nadie duerme"
                                           : (sleepers.size() == 1 ? "duerme " : "duermen ") +
                                                 namesOf(sleepers)),
                     {}});
  }
  return lines;
}

std::vector<ShownLine> conditionProgramLines(const StepCondition& steps, ThreadLetter thread) {
  const ConditionSettings& settings = steps.settings();
  const ConditionThreadState state = steps.place().threads[slotOf(thread)];
  const rt::ui::LineMark mark = markOf(state, thread, settings);
  std::vector<ShownLine> lines;
  for (std::size_t n = 0; n < kBufferProgramLines; ++n) {
    const auto line = static_cast<BufferProgramLine>(n);
    lines.push_back({bufferProgramLineText(line, thread, settings),
                     line == state.line ? mark : rt::ui::LineMark{}});
  }
  return lines;
}

std::vector<ShownLine> conditionHistoryLines(const StepCondition& steps) {
  return numberedLatestFirst(steps.taken());
}

std::string sentence(const StepCondition::Taken& taken) {
  const std::string who = letterName(taken.thread);
  const bool producer = isProducer(taken.thread);
  const std::string letIn = taken.letIn ? " y " + letterName(*taken.letIn) + " lo toma" : "";
  // Handled before the switch, because a spurious wake-up is recorded with line Woken too.
  if (taken.move == ConditionMove::WakeSpuriously)
    return "Despertar espurio: " + who + " despierta sin aviso";
  switch (taken.line) {
    case TakeLock:
      return taken.waited ? who + " espera " + kBufferLockName : who + " toma el cerrojo";
    case Check:
      if (producer)
        return who + (taken.cannotGoOn ? " mira el buffer: lleno, va a dormir"
                                       : " mira el buffer: hay sitio");
      return who + (taken.cannotGoOn ? " mira el buffer: vacío, va a dormir"
                                     : " mira el buffer: hay un elemento");
    // letIn is added only on the two lines that let go of the lock.
    case Sleep: return who + " suelta el cerrojo y duerme" + letIn;
    case Woken: return who + " despertado";
    case Retake:
      return taken.waited ? who + " espera " + kBufferLockName + " para volver"
                          : who + " toma el cerrojo de nuevo";
    case Move:
      if (producer) return who + " pone un elemento";
      return taken.emptyTake ? who + " toma de un buffer vacío" : who + " toma un elemento";
    case Notify:
      return who + " avisa" +
             (taken.woke.empty() ? ": nadie duerme" : " y despierta a " + namesOf(taken.woke));
    case ReleaseLock: return who + " suelta el cerrojo" + letIn;
  }
  return {};
}

std::string conditionAnswerText(const StepCondition& steps, ConditionMove move,
                                StepCondition::Answer answer) {
  using Answer = StepCondition::Answer;
  const std::string who =
      move == ConditionMove::WakeSpuriously ? std::string() : letterName(stepperOf(move));
  switch (answer) {
    case Answer::Moved: return {};
    case Answer::WaitsForLock:
    // stepThread pushes its Taken before running the thread, so back() is this move. Asleep and
    // InLockLine record nothing and get their own text.
    case Answer::Sleeps: return sentence(steps.taken().back());
    case Answer::Asleep:
      return who + " no puede moverse: duerme hasta que alguien avise (o Despertar espurio)";
    case Answer::InLockLine: return who + " no puede moverse: espera " + kBufferLockName;
    case Answer::NobodyAsleep: return "Nadie duerme: no hay a quién despertar";
    case Answer::Late:
      return move == ConditionMove::WakeSpuriously
                 ? "El despertar no terminó en un segundo"
                 : "El paso de " + who + " no terminó en un segundo";
  }
  return {};
}

std::string settingsAnswerText(ConditionFix fix, const ConditionSettings& settings) {
  // Describes the setting as it stands after the toggle.
  switch (fix) {
    case ConditionFix::WhileLoop:
      return settings.whileLoop ? "Los consumidores vuelven a mirar el buffer al despertar (while)"
                                : "Los consumidores toman al despertar sin volver a mirar (if)";
    case ConditionFix::OneCondition:
      return settings.oneCondition ? "Una sola condición: todos duermen y avisan en condición"
                                   : "Dos condiciones: hay elementos y hay sitio";
    case ConditionFix::NotifyAll:
      return settings.notifyAll ? "notify_all: cada aviso despierta a todos los que duermen"
                                : "notify_one: cada aviso despierta al que más lleva durmiendo";
  }
  return {};
}

}  // namespace lumo
