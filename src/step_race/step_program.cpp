/*
 * Holds the two fixed writer programs and converts between copy lines and field indices. The
 * conversions do arithmetic on StepLine values, which relies on CopyC0..CopyC2 and
 * WriteC0..WriteC2 being consecutive in the enum.
 */
#include "step_race/step_program.h"

#include <array>

#include "runtime/basics/contract.h"

namespace lumo {

namespace {

constexpr std::array kUnlocked{StepLine::Draw,    StepLine::CopyC0,     StepLine::CopyC1,
                               StepLine::CopyC2,  StepLine::SetCurrent, StepLine::WriteC0,
                               StepLine::WriteC1, StepLine::WriteC2};
// The locked program is the unlocked one between Wait and Release: 10 lines against 8.
constexpr std::array kLocked{StepLine::Wait,    StepLine::Draw,    StepLine::CopyC0,
                             StepLine::CopyC1,  StepLine::CopyC2,  StepLine::SetCurrent,
                             StepLine::WriteC0, StepLine::WriteC1, StepLine::WriteC2,
                             StepLine::Release};

}  // namespace

// Both spans view namespace-scope constexpr arrays, so they stay valid for the whole program.
std::span<const StepLine> stepProgram(bool locked) {
  if (locked) return kLocked;
  return kUnlocked;
}

bool readsIntoBuffer(StepLine line) {
  return line == StepLine::CopyC0 || line == StepLine::CopyC1 || line == StepLine::CopyC2;
}

bool writesBack(StepLine line) {
  return line == StepLine::WriteC0 || line == StepLine::WriteC1 || line == StepLine::WriteC2;
}

// The field is the distance from the group's first line: WriteC2 - WriteC0 gives 2, and CopyC1 -
// CopyC0 gives 1.
std::size_t fieldOf(StepLine line) {
  rt::expects(readsIntoBuffer(line) || writesBack(line), "fieldOf: a line that copies a field");
  const int first = static_cast<int>(readsIntoBuffer(line) ? StepLine::CopyC0 : StepLine::WriteC0);
  return static_cast<std::size_t>(static_cast<int>(line) - first);
}

// The inverse of fieldOf() for reads: field 1 gives CopyC1.
StepLine copyLine(std::size_t field) {
  rt::expects(field < kStepFields, "copyLine: a field of the record");
  return static_cast<StepLine>(static_cast<int>(StepLine::CopyC0) + static_cast<int>(field));
}

StepLine writeLine(std::size_t field) {
  rt::expects(field < kStepFields, "writeLine: a field of the record");
  return static_cast<StepLine>(static_cast<int>(StepLine::WriteC0) + static_cast<int>(field));
}

}  // namespace lumo
