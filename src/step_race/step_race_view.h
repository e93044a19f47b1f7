#pragma once
// What the step-by-step race window shows of a race, decided once for both
// window layers: the buffer and the current entry with the row each field
// came from, each writer's program with its next line marked, one Spanish
// sentence per step taken, and the answer to a key.

#include <string>
#include <vector>

#include "step_race/step_race.h"
#include "stepping/lines_board.h"
#include "stepping/program_marks.h"

namespace lumo {

// "Actual: 3", "C0: 3 (de la fila 3)", ..., then each writer's n and the
// row chosen for the next draw, if any.
std::vector<ShownLine> bufferLines(const StepRace& race);
// The writer's program, the line it runs next marked; as the replay's
// next step when replaysNext.
std::vector<ShownLine> programLines(const StepRace& race, ThreadLetter writer,
                                    bool replaysNext = false);
// "1. A sortea la fila 3", one line per step taken, the latest first so
// that it is always in sight.
std::vector<ShownLine> historyLines(const StepRace& race);

std::string sentence(const StepRace::Taken& taken);
// The sentence of a copy line, or of SetCurrent, taken by who on row:
// "A copia C0 de la fila 3 al buffer", "B pone actual := 2". Anything that
// tells the queue's steps tells them in these words.
std::string stepSentence(const std::string& who, StepLine line, int row);
// What the window answers to a step key; empty when the step speaks for itself.
std::string answerText(ThreadLetter writer, StepRace::Answer answer);

}  // namespace lumo
