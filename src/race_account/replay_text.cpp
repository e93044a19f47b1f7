/*
 * Turns a replay plan and the race's taken steps into Spanish text. The account window gets one
 * offer line. The step race gets a list: a heading, each table row's queue row (with the fields a
 * row already held damaged at the start), the writers' thread names, and a first line giving the
 * next step, the end, or that the steps left the plan. Progress comes from replayProgress on every
 * call, so the list follows whatever the race has taken.
 */
#include "race_account/replay_text.h"

#include <string>
#include <vector>

#include "race_account/account_text.h"
#include "step_race/step_race_view.h"

namespace lumo {

namespace {

std::string whyNot(NoReplay reason) {
  switch (reason) {
    case NoReplay::Undamaged: return "la fila no tiene daño que repetir";
    case NoReplay::MixedField:
      return "un campo mezcla bytes de dos filas, y la carrera copia campos enteros";
  }
  return {};
}

// " (ya dañada: tenía el C0 de la fila 5; el C1 y el C2 de la fila 8)" for
// a table row the replay starts from as the story found it; "" for a row
// of its own.
std::string startText(const ReplayPlan& plan, std::size_t i) {
  const auto& fields = plan.start[i];
  std::string text;
  std::vector<bool> told(kStepFields, false);
  for (std::size_t field = 0; field < kStepFields; ++field) {
    const int from = fields[field];
    // A field holding table row i + 1's own field is not damage. For example, start[1] = {2, 1, 1}
    // skips field 0 and tells fields 1 and 2 together as coming from queueRows[0].
    if (told[field] || from == static_cast<int>(i) + 1) continue;
    std::vector<std::string> names;
    // The scan starts at field, because earlier fields are already told. Marking told stops the
    // outer loop from telling a grouped field twice.
    for (std::size_t same = field; same < kStepFields; ++same) {
      if (fields[same] != from) continue;
      names.push_back("el " + std::string(kFieldNames[same]));
      told[same] = true;
    }
    // from is a 1-based table row, so queueRows[from - 1] is the queue row it stands for.
    text += (text.empty() ? "" : "; ") + listed(names) + " de la fila " +
            std::to_string(plan.queueRows[static_cast<std::size_t>(from - 1)]);
  }
  return text.empty() ? "" : " (ya dañada: tenía " + text + ")";
}

// "fila 1 = fila 12 de la cola, fila 2 = fila 37 (ya dañada: ...)"
std::string rowsText(const ReplayPlan& plan) {
  std::string text = "Tabla: ";
  for (std::size_t i = 0; i < plan.queueRows.size(); ++i) {
    if (i > 0) text += ", ";
    text += "fila " + std::to_string(i + 1) + " = fila " + std::to_string(plan.queueRows[i]);
    // Only the first entry says "de la cola"; the rest are read the same way.
    if (i == 0) text += " de la cola";
    text += startText(plan, i);
  }
  return text;
}

std::string writersText(const StandsFor& standsFor) {
  std::string text;
  for (ThreadLetter writer : kThreadLetters) {
    const std::string& name = standsFor[slotOf(writer)];
    // An empty name is a thread the record does not name, and it is left out. If both names are
    // empty, the caller shows no writers line.
    if (name.empty()) continue;
    text += (text.empty() ? "" : ", ") + letterName(writer) + " = " + name;
  }
  return text;
}

std::string stepText(const ReplayStep& step) {
  // A draw gets its own sentence here; every other line is told by stepSentence.
  if (step.line == StepLine::Draw)
    return letterName(step.writer) + " toma la fila " + std::to_string(step.row);
  return stepSentence(letterName(step.writer), step.line, step.row);
}

// The next step: the plan's own, after the lock's step its writer must take
// first, if any; or why the lock lets it go no further.
std::string nextText(const ReplayStep& next, std::size_t done, const StepRace& race) {
  const std::string who = letterName(next.writer);
  // The schedule holds no lock lines. A writer waiting for the lock the other holds cannot take
  // its planned step, so this order cannot be played.
  if (race.standing(next.writer) == StepRace::Standing::WaitingForLock)
    return who + " espera QueueLock: con el cerrojo, este orden no se puede jugar";
  std::string before;
  // When the writer stands at Wait or Release, stepReplay takes that lock line first, so it is
  // announced ahead of the numbered step.
  if (race.next(next.writer) == StepLine::Wait)
    before = who + " pide QueueLock, antes de ";
  else if (race.next(next.writer) == StepLine::Release)
    before = who + " libera QueueLock, antes de ";
  // done counts the schedule steps taken, starting at 0, so after 4 steps the next is shown as
  // "5.".
  return "Siguiente (Espacio): " + before + std::to_string(done + 1) + ". " + stepText(next);
}

}  // namespace

std::string replayOffer(const std::variant<ReplayPlan, NoReplay>& plan) {
  if (const NoReplay* reason = std::get_if<NoReplay>(&plan))
    return "No se puede reproducir paso a paso: " + whyNot(*reason) + ".";
  const ReplayPlan& replay = std::get<ReplayPlan>(plan);
  const std::string steps = std::to_string(replay.schedule.size()) + " pasos";
  if (replay.followsAccount)
    return "\"Reproducir paso a paso\" repite estos pasos en la Carrera Paso a Paso, en " + steps +
           ".";
  return "\"Reproducir paso a paso\" da el mismo daño en la Carrera Paso a Paso, en " + steps +
         ": los pasos que el registro cuenta no se pueden jugar tal cual.";
}

std::optional<ThreadLetter> replayTurn(const ReplayPlan& plan, const StepRace& race) {
  const ReplayProgress progress = replayProgress(plan, race.taken());
  // This is the same stopping test stepReplay uses, so the marked writer and "Siguiente" always
  // agree.
  if (progress.left || progress.finished(plan)) return std::nullopt;
  return plan.schedule[progress.done].writer;
}

std::vector<ShownLine> replayLines(const ReplayPlan& plan, const StandsFor& standsFor,
                                   const StepRace& race) {
  std::vector<ShownLine> lines{
      {"Repetición de la fila " + std::to_string(plan.queueRow) + " de la cola", {}},
      {rowsText(plan), {}},
  };
  if (!plan.followsAccount) {
    lines.push_back({"Un orden que da el mismo daño; no son los pasos del registro", {}});
  } else {
    lines.push_back({"Los pasos del registro, tal como ocurrieron", {}});
    if (std::string writers = writersText(standsFor); !writers.empty())
      lines.push_back({std::move(writers), {}});
  }
  const ReplayProgress progress = replayProgress(plan, race.taken());
  const std::string played = "la fila " + std::to_string(plan.tableRow) + " de la tabla";
  // The status line goes in front of the heading. It is checked before finished, which already
  // requires the steps not to have left the plan.
  if (progress.left) {
    lines.insert(lines.begin(), {"Los pasos dados se apartan de la repetición: Deshacer o "
                                 "Reiniciar vuelven a ella",
                                 {}});
  } else if (progress.finished(plan)) {
    lines.insert(lines.begin(),
                 {"Repetición terminada: " + played + " tiene ahora el daño de la fila " +
                      std::to_string(plan.queueRow) + " de la cola",
                  {}});
  } else {
    lines.insert(lines.begin(), {nextText(plan.schedule[progress.done], progress.done, race), {}});
  }
  return lines;
}

}  // namespace lumo
