#pragma once
// Busy program threads and the processors. A busy thread holds a share of
// the processors while it lives. Threads that take locks, and the first few
// of the others, run a step behind normal threads and keep their pace
// beside other programs; once more lock-free busy threads run than the
// processors can carry, later ones run behind every normal thread, so that
// the display thread answers promptly however many run. The first busy
// threads that ask also take a processor each, so that a few of them run
// side by side on a machine busy with other programs rather than queued one
// behind the other.

namespace rt {

// The niceness of the busy threads that keep their pace: behind the display
// thread, and close enough to other programs' that their passes still fit
// their ticks beside them.
inline constexpr int kBusyNiceness = 5;
// How many lock-free busy threads per processor keep their pace.
inline constexpr int kPacedThreadsPerProcessor = 2;

// Whether a busy thread takes locks that other busy threads wait for.
enum class TakesLocks { No, Yes };

// The calling thread's share. A thread that takes locks is always paced
// (normal class at kBusyNiceness): behind every normal thread, a holder
// would keep every thread waiting for its lock waiting beside other
// programs, and threads that queue for one lock cannot overload the
// processors anyway. The others are paced, in the order they ask, while
// fewer than kPacedThreadsPerProcessor per processor are; later ones run
// behind every normal thread (the system's idle class, which a thread
// cannot leave without a privilege programs lack: a hundred threads even at
// nice 19 kept the display thread waiting for milliseconds).
class BusyShare {
 public:
  explicit BusyShare(TakesLocks locks);
  ~BusyShare();
  BusyShare(const BusyShare&) = delete;
  BusyShare& operator=(const BusyShare&) = delete;

  bool paced() const { return paced_; }

 private:
  bool counted_;  // one of the lock-free paced threads
  bool paced_;
};

// A processor of the calling thread's own, for as long as the place lives:
// the thread runs on that processor alone, beside the other placed threads
// rather than queued behind them on one processor. There is one place per
// processor; when every place is taken, the thread runs on any processor.
class ProcessorPlace {
 public:
  ProcessorPlace();
  ~ProcessorPlace();
  ProcessorPlace(const ProcessorPlace&) = delete;
  ProcessorPlace& operator=(const ProcessorPlace&) = delete;

  // Gives the place back and runs on any processor from now on: for a
  // thread whose work no longer fits its turn, so that it does not keep a
  // processor from every thread behind it.
  void stepBack();

 private:
  int place_;  // the processor's place among the allowed ones; -1: none
};

}  // namespace rt
