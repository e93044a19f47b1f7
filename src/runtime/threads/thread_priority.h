#pragma once
// Busy program threads and the processors. A busy thread either steps back
// behind every normal thread, so that the frame answers promptly however
// many busy threads run, or, while one is free, takes a processor of its
// own at normal priority, so that a few busy threads run side by side and
// keep their share of a machine busy with other programs.

namespace rt {

// Moves the calling thread into the system's idle scheduling class: it runs
// whenever no normal thread wants the processor, and a normal thread that
// wakes up (the display thread with input or a redraw) takes the processor
// from it at once. A lower nice value is not enough: a hundred nice-19
// threads together still keep one normal thread waiting for milliseconds.
// A thread stays there: leaving the idle class needs a privilege that
// programs do not have. False when the system refused.
bool runBehindDisplay();

// A processor of the calling thread's own, for as long as the place lives:
// the thread keeps its normal priority and runs on that processor alone,
// beside the other placed threads rather than queued behind them on one
// processor while the rest are busy with other programs. There is one place
// per processor; when every place is taken, the thread runs behind the
// display instead.
class ProcessorPlace {
 public:
  ProcessorPlace();
  ~ProcessorPlace();
  ProcessorPlace(const ProcessorPlace&) = delete;
  ProcessorPlace& operator=(const ProcessorPlace&) = delete;

  // Gives the place back and runs behind the display from now on, on any
  // processor: for a thread whose work no longer fits its turn, so that it
  // does not keep a processor from every thread behind it.
  void stepBack();

 private:
  int place_;  // the processor's place among the allowed ones; -1: none
};

}  // namespace rt
