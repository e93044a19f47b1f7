#pragma once
// When a started procedure may begin. Opened by the starting thread, or by
// the procedure started just before it from the same thread once that one
// has begun (its loop first waits, or it ends), so that procedures begin,
// and open their windows, in the order they were started.

#include <condition_variable>
#include <memory>
#include <mutex>

namespace rt {

class StartGate {
 public:
  void waitOpen();
  void open();
  void begun();  // opens the successor, now or when it is known
  // Opens next now if this procedure has begun, else once it has.
  void openAfter(std::shared_ptr<StartGate> next);

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  bool begun_ = false;
  std::shared_ptr<StartGate> successor_;
};

}  // namespace rt
