/*
 * Turns a StepRace into the Spanish lines and sentences its window shows, and only reads the race.
 * bufferLines pairs each buffer field with the row it was copied from, then lists each writer's n
 * and any chosen row. programLines marks one line of a writer's program according to its standing.
 * sentence words each step taken, handing copy and SetCurrent lines to stepSentence, and
 * historyLines numbers those sentences latest first through numberedLatestFirst. answerText words
 * the reply to a step key.
 */
#include "step_race/step_race_view.h"

#include <cstddef>
#include <optional>

#include "runtime/basics/contract.h"
#include "shared_state/global_queue.h"

namespace lumo {

using rt::expects;

namespace {

const rt::ui::LineMark kReplayLine{rt::ui::LineTone::Caution, "siguiente paso de la repetición"};
const rt::ui::LineMark kMovingLine{rt::ui::LineTone::Alert, "paso sin terminar"};

// The empty return after the switch is reached only by a value outside the enum's named cases.
std::string programText(StepLine line) {
  switch (line) {
    case StepLine::Wait: return "espera QueueLock";
    case StepLine::Draw: return "n := random(1, 4)";
    case StepLine::CopyC0: return "buffer.C0 := fila[n].C0";
    case StepLine::CopyC1: return "buffer.C1 := fila[n].C1";
    case StepLine::CopyC2: return "buffer.C2 := fila[n].C2";
    case StepLine::SetCurrent: return "actual := n";
    case StepLine::WriteC0: return "fila[actual].C0 := buffer.C0";
    case StepLine::WriteC1: return "fila[actual].C1 := buffer.C1";
    case StepLine::WriteC2: return "fila[actual].C2 := buffer.C2";
    case StepLine::Release: return "libera QueueLock";
  }
  return {};
}

std::string withoutPadding(std::string text) {
  // find_last_not_of gives npos for an empty or all-space string, and npos + 1 wraps to 0, so the
  // whole text is erased; for "ab  " the last non-space is at 1, and erasing from 2 leaves "ab".
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string fromRow(int row) {
  return " (de la fila " + std::to_string(row) + ")";
}

}  // namespace

std::vector<ShownLine> bufferLines(const StepRace& race) {
  const rt::RecordQueue& table = race.table();
  // rows is indexed by field, C0 to C2, so it must hold at least three entries.
  const auto& rows = race.bufferRows();
  std::vector<ShownLine> lines{
      {"Actual: " + std::to_string(table.current()), {}},
      {"C0: " + std::to_string(getC0(table)) + fromRow(rows[0]), {}},
      {"C1: " + getC1(table) + fromRow(rows[1]), {}},
      {"C2: " + withoutPadding(getC2(table)) + fromRow(rows[2]), {}},
  };
  for (ThreadLetter writer : kThreadLetters) {
    // A row of 0 is shown as "-".
    const int row = race.row(writer);
    lines.push_back(
        {"n de " + letterName(writer) + ": " + (row == 0 ? "-" : std::to_string(row)), {}});
  }
  if (const std::optional<int> chosen = race.chosen())
    lines.push_back({"El próximo sorteo toma la fila " + std::to_string(*chosen), {}});
  return lines;
}

std::vector<ShownLine> programLines(const StepRace& race, ThreadLetter writer, bool replaysNext) {
  // The replay's mark only replaces the usual next-step mark; a writer waiting for QueueLock, or
  // one whose step has not finished, is marked that way even on the replay's next line, since
  // those checks come after.
  rt::ui::LineMark mark = replaysNext ? kReplayLine : kNextStepMark;
  if (race.standing(writer) == StepRace::Standing::WaitingForLock) mark = kWaitingForQueueLock;
  if (race.standing(writer) == StepRace::Standing::Moving) mark = kMovingLine;
  std::vector<ShownLine> lines;
  // The lines come from stepProgram(locked), so Wait and Release appear only with the lock; only
  // the line equal to race.next(writer) carries the mark.
  for (StepLine line : stepProgram(race.locked()))
    lines.push_back({programText(line), line == race.next(writer) ? mark : rt::ui::LineMark{}});
  return lines;
}

std::string stepSentence(const std::string& who, StepLine line, int row) {
  // Only copy and write-back lines name a field, taken from kFieldNames by fieldOf(line).
  const std::string field = readsIntoBuffer(line) || writesBack(line)
                                ? std::string(kFieldNames[fieldOf(line)])
                                : std::string();
  const std::string number = std::to_string(row);
  if (readsIntoBuffer(line))
    return who + " copia " + field + " de la fila " + number + " al buffer";
  if (writesBack(line)) return who + " copia " + field + " del buffer a la fila " + number;
  // sentence() sends here only the copy lines and SetCurrent, so any other line breaks this
  // contract.
  expects(line == StepLine::SetCurrent, "stepSentence: a line that copies or sets actual");
  return who + " pone actual := " + number;
}

std::string sentence(const StepRace::Taken& taken) {
  const std::string who = letterName(taken.writer);
  const std::string row = std::to_string(taken.row);
  switch (taken.line) {
    // waited tells a wait step that blocked on the lock from one that entered straight away.
    case StepLine::Wait: return who + (taken.waited ? " espera QueueLock" : " entra en QueueLock");
    // chosen tells a row picked with a row key ("toma") from a drawn one ("sortea").
    case StepLine::Draw: return who + (taken.chosen ? " toma la fila " : " sortea la fila ") + row;
    case StepLine::CopyC0:
    case StepLine::CopyC1:
    case StepLine::CopyC2:
    case StepLine::SetCurrent:
    case StepLine::WriteC0:
    case StepLine::WriteC1:
    case StepLine::WriteC2: return stepSentence(who, taken.line, taken.row);
    case StepLine::Release:
      // letIn adds that the other writer, which was waiting, now enters.
      return who + " libera QueueLock" +
             (taken.letIn ? " y " + letterName(otherThread(taken.writer)) + " entra" : "");
  }
  return {};
}

std::vector<ShownLine> historyLines(const StepRace& race) {
  return numberedLatestFirst(race.taken());
}

std::string answerText(ThreadLetter writer, StepRace::Answer answer) {
  const std::string who = letterName(writer);
  switch (answer) {
    // A step that moved gets no answer, because its sentence already appears in the history.
    case StepRace::Answer::Moved: return {};
    case StepRace::Answer::WaitsForLock: return who + " espera QueueLock";
    case StepRace::Answer::CannotMove: return who + " no puede moverse: espera QueueLock";
    case StepRace::Answer::Late: return "El paso de " + who + " no terminó en un segundo";
    case StepRace::Answer::StillMoving:
      return who + " no puede moverse: su paso anterior aún no terminó";
  }
  return {};
}

}  // namespace lumo
