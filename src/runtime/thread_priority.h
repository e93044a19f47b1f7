#pragma once
// Busy program threads and the processors: as many busy threads as there
// are processors run at normal priority, so that a few of them keep their
// share of a machine kept busy by other programs; any more step back into
// the system's idle scheduling class, so that the frame answers promptly
// however many of them run.

namespace rt {

// A busy thread's place, taken by the calling thread for as long as the
// place lives. While fewer places than processors are taken, the thread
// keeps its normal priority and a processor of its own: it runs there,
// beside the other busy threads rather than queued behind them on one
// processor while the rest are busy with other programs, so that writers
// ticking on one beat run their passes at the same time. Otherwise the
// thread moves into the idle class, where
// it runs whenever no normal thread wants a processor, and a normal thread
// that wakes up (the display thread with input or a redraw) takes the
// processor from it at once; a lower nice value is not enough, as a hundred
// nice-19 threads together still keep one normal thread waiting for
// milliseconds. A thread stays in the class it was given: leaving the idle
// class needs a privilege that programs do not have.
class BusyThreadPlace {
 public:
  BusyThreadPlace();
  ~BusyThreadPlace();
  BusyThreadPlace(const BusyThreadPlace&) = delete;
  BusyThreadPlace& operator=(const BusyThreadPlace&) = delete;

 private:
  int place_;  // the processor's place in the allowed ones; -1: idle class
};

}  // namespace rt
