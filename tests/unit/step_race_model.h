#pragma once
// The step-by-step race as a plain sequential model: four rows, one buffer,
// one current entry, and each writer's place in its program, changed line
// by line as the program reads, with no thread. Tests compare the real race
// with it after every step.

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "shared_state/global_queue.h"
#include "shared_state/row_state.h"
#include "step_race/step_program.h"
#include "step_race/step_race.h"

struct RaceModel {
  static constexpr int kRows = lumo::StepRace::kRows;
  static constexpr std::array<std::size_t, lumo::kStepFields + 1> kFieldEdges{
      lumo::kC0Offset, lumo::kC1Offset, lumo::kC2Offset, lumo::kRecordBytes};

  struct Writer {
    std::size_t pc = 0;
    int row = 0;
    int target = 0;
    bool waiting = false;
    bool operator==(const Writer&) const = default;
  };

  bool locked = false;
  std::array<lumo::Record, kRows> rows{};
  lumo::Record buffer{};
  int current = kRows;
  std::array<Writer, 2> writers{};
  std::optional<std::size_t> holder;

  explicit RaceModel(bool withLock) : locked(withLock) {
    for (int i = 1; i <= kRows; ++i) rows[static_cast<std::size_t>(i - 1)] = lumo::rowRecord(i);
    buffer = rows.back();  // the fill leaves the last row in the buffer, and current
  }

  bool operator==(const RaceModel&) const = default;

  lumo::StepLine next(std::size_t w) const { return lumo::stepProgram(locked)[writers[w].pc]; }

  // One step of writer w; row is the row a draw takes. False, changing
  // nothing, when the writer waits for the lock.
  bool step(std::size_t w, int row) {
    Writer& me = writers[w];
    if (me.waiting) return false;
    using lumo::StepLine;
    const StepLine line = next(w);
    switch (line) {
      case StepLine::Wait:
        if (holder && *holder != w) {
          me.waiting = true;
          return true;
        }
        holder = w;
        break;
      case StepLine::Draw: me.row = row; break;
      case StepLine::CopyC0:
      case StepLine::CopyC1:
      case StepLine::CopyC2: copyField(rows[index(me.row)], buffer, lumo::fieldOf(line)); break;
      case StepLine::SetCurrent: current = me.row; break;
      case StepLine::WriteC0:
      case StepLine::WriteC1:
      case StepLine::WriteC2:
        if (line == StepLine::WriteC0) me.target = current;
        copyField(buffer, rows[index(me.target)], lumo::fieldOf(line));
        break;
      case StepLine::Release: {
        holder.reset();
        Writer& other = writers[1 - w];
        if (other.waiting) {
          other.waiting = false;
          advance(other);
          holder = 1 - w;
        }
        break;
      }
    }
    advance(me);
    return true;
  }

 private:
  static std::size_t index(int row) { return static_cast<std::size_t>(row - 1); }
  void advance(Writer& writer) const {
    writer.pc = (writer.pc + 1) % lumo::stepProgram(locked).size();
  }
  static void copyField(const lumo::Record& from, lumo::Record& to, std::size_t field) {
    std::copy(from.begin() + static_cast<std::ptrdiff_t>(kFieldEdges[field]),
              from.begin() + static_cast<std::ptrdiff_t>(kFieldEdges[field + 1]),
              to.begin() + static_cast<std::ptrdiff_t>(kFieldEdges[field]));
  }
};
