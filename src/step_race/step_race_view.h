#pragma once
// What the step-by-step race window shows of a race, decided once for both
// window layers: the buffer and the current entry with the row each field
// came from, each writer's program with its next line marked, one Spanish
// sentence per step taken, and the answer to a key.

#include <string>
#include <type_traits>
#include <vector>

#include "step_race/lines_board.h"
#include "step_race/step_race.h"

namespace lumo {

// How a program's next line is marked, and the line a writer waits at.
inline const rt::ui::LineMark kNextStepMark{rt::ui::LineTone::Caution, "siguiente paso"};
inline const rt::ui::LineMark kWaitingForQueueLock{rt::ui::LineTone::Alert, "esperando QueueLock"};

// "Actual: 3", "C0: 3 (de la fila 3)", ..., then each writer's n and the
// row chosen for the next draw, if any.
std::vector<ShownLine> bufferLines(const StepRace& race);
// The writer's program, the line it runs next marked; as the replay's
// next step when replaysNext.
std::vector<ShownLine> programLines(const StepRace& race, StepRace::Writer writer,
                                    bool replaysNext = false);
// "1. A sortea la fila 3", one line per step taken, the latest first so
// that it is always in sight.
std::vector<ShownLine> historyLines(const StepRace& race);

// A writer of either scenario (StepRace::Writer, LockWriter) by its letter:
// "A", "B".
template <typename Writer>
requires std::is_enum_v<Writer> std::string writerName(Writer writer) {
  return writer == Writer::A ? "A" : "B";
}
std::string sentence(const StepRace::Taken& taken);
// The sentence of a copy line, or of SetCurrent, taken by who on row:
// "A copia C0 de la fila 3 al buffer", "B pone actual := 2". Anything that
// tells the queue's steps tells them in these words.
std::string stepSentence(const std::string& who, StepLine line, int row);
// What the window answers to a step key; empty when the step speaks for itself.
std::string answerText(StepRace::Writer writer, StepRace::Answer answer);

}  // namespace lumo
