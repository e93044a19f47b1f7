#pragma once
// The program each writer of the step-by-step race runs, one line per step:
// the draw, the queue's read and write-back cut at their step points and,
// with the lock, the wait before them and the release after.

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace lumo {

enum class StepLine {
  Wait,        // espera QueueLock
  Draw,        // n := random(1, 4)
  CopyC0,      // buffer.C0 := fila[n].C0
  CopyC1,      // buffer.C1 := fila[n].C1
  CopyC2,      // buffer.C2 := fila[n].C2
  SetCurrent,  // actual := n
  WriteC0,     // fila[actual].C0 := buffer.C0
  WriteC1,     // fila[actual].C1 := buffer.C1
  WriteC2,     // fila[actual].C2 := buffer.C2
  Release,     // libera QueueLock
};

// The record's fields, in the order the queue copies them, and their names.
inline constexpr std::size_t kStepFields = 3;
inline constexpr std::array<std::string_view, kStepFields> kFieldNames{"C0", "C1", "C2"};

// The lines in the order a writer runs them, with or without the lock.
std::span<const StepLine> stepProgram(bool locked);
// The field a copy line copies (into the buffer or back into a row).
std::size_t fieldOf(StepLine line);
bool readsIntoBuffer(StepLine line);  // CopyC0..CopyC2
bool writesBack(StepLine line);       // WriteC0..WriteC2
// The line that copies field into the buffer, and the one that copies it back.
StepLine copyLine(std::size_t field);
StepLine writeLine(std::size_t field);

}  // namespace lumo
