#pragma once
// The step-by-step race: a table of four rows of GlobalQueue's record,
// filled as the launcher fills its queue, and two real writers, A and B,
// running the real queue code on it one step at a time as the learner
// says. It keeps the steps taken, so that undo replays all but the last
// from the filled table. One thread (the window's) drives it.

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "runtime/queue/record_queue.h"
#include "runtime/sync/critical_section.h"
#include "shared_state/row_state.h"
#include "shared_state/thread_letter.h"
#include "step_race/step_program.h"
#include "step_race/stepped_writer.h"

namespace lumo {

class StepRace final : private rt::RecordQueue::StepPoints {
 public:
  static constexpr int kRows = 4;
  // How long a step may take before it is reported late.
  static constexpr std::chrono::milliseconds kStepTimeout{1000};

  // What asking a writer for a step came to.
  enum class Answer {
    Moved,         // it took the step and stands at its next line
    WaitsForLock,  // the step was the wait, the other writer holds the lock: it really waits
    CannotMove,    // it waits for the lock: nothing changed
    Late,          // the step did not end within the time-out; it goes on meanwhile
    StillMoving,   // a late step of its own has not ended yet: nothing changed
  };

  // Where a writer is between steps.
  enum class Standing { AtLine, WaitingForLock, Moving };

  struct Taken {
    ThreadLetter writer = ThreadLetter::A;
    StepLine line = StepLine::Draw;
    int row = 0;          // the row drawn, copied from or written to; 0 for the lock's lines
    bool chosen = false;  // a draw of a row chosen beforehand
    bool waited = false;  // a wait that found the lock held
    bool letIn = false;   // a release that let the waiting writer in
    bool operator==(const Taken&) const = default;
  };

  // draw gives the row of a draw no row was chosen for (1..kRows).
  explicit StepRace(std::function<int()> draw = drawRow,
                    std::chrono::milliseconds stepTimeout = kStepTimeout);
  ~StepRace();
  StepRace(const StepRace&) = delete;
  StepRace& operator=(const StepRace&) = delete;

  static int drawRow();

  Answer step(ThreadLetter writer);
  // The row the next draw takes instead of drawing (1..kRows).
  void choose(int row);
  std::optional<int> chosen() const { return chosen_; }
  // Starts over from the filled table and replays every step taken but the
  // last; false, changing nothing, when no step was taken.
  bool undo();
  // Starts over from the filled table, no step taken.
  void reset();
  // Starts over, with or without a lock of the race's own around each pair.
  void setLocked(bool on);
  // Which row's own field (1..kRows) each field of each row holds when the
  // race starts over: each its own, as the launcher fills its queue, or,
  // to replay a story that copied a row damaged earlier, that row as it was.
  using Start = std::array<std::array<int, kStepFields>, kRows>;
  static Start filledStart();
  // Starts over from start.
  void setStart(const Start& start);
  const Start& start() const { return start_; }
  // The damage the steps made: damaged rows the start did not leave so.
  QueueDamage damageMade() const;
  bool locked() const { return locked_; }

  const rt::RecordQueue& table() const { return *table_; }
  // For a list of the table, which reads through the queue's view buffer.
  rt::RecordQueue& table() { return *table_; }
  Standing standing(ThreadLetter writer) const;
  // The line a writer runs next (the wait while it waits for the lock, the
  // line under way while it moves late).
  StepLine next(ThreadLetter writer) const { return next_[slotOf(writer)]; }
  // The number the queue's provenance names a writer's thread by.
  std::uint32_t threadOf(ThreadLetter writer) const {
    return writers_[slotOf(writer)]->threadNumber();
  }
  // The row of the pair a writer is in, 0 before its draw.
  int row(ThreadLetter writer) const { return rows_[slotOf(writer)]; }
  // The number the queue's provenance gives the pair a writer is in, once drawn.
  std::uint32_t pairOf(ThreadLetter writer) const { return writers_[slotOf(writer)]->pair(); }
  std::optional<ThreadLetter> lockHolder() const { return holder_; }
  // The row each field of the buffer was last copied from.
  const std::array<int, kStepFields>& bufferRows() const { return bufferRows_; }
  const std::vector<Taken>& taken() const { return taken_; }

 private:
  void reached(rt::RecordQueue::Step step, std::size_t field) override;
  void fill();
  void settle();
  void settle(ThreadLetter writer, std::chrono::milliseconds timeout);
  Answer take(ThreadLetter writer, std::optional<int> chosen, bool byChoice);
  void arrived(ThreadLetter writer, Taken taken);

  const std::chrono::milliseconds stepTimeout_;
  // The table and lock outlive the writers that use them.
  std::unique_ptr<rt::RecordQueue> table_;
  rt::CriticalSection lock_;
  std::array<std::unique_ptr<SteppedWriter>, 2> writers_;

  bool locked_ = false;
  Start start_ = filledStart();
  std::optional<int> chosen_;
  std::vector<Taken> taken_;
  std::array<StepLine, 2> next_{};
  std::array<Standing, 2> standing_{};
  std::array<int, 2> rows_{};
  std::array<int, 2> targets_{};                    // rows written back to, from the first field on
  std::array<std::optional<Taken>, 2> underway_{};  // late steps, recorded when they end
  std::optional<ThreadLetter> holder_;
  std::array<int, kStepFields> bufferRows_{};
};

}  // namespace lumo
