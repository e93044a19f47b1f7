/*
 * Orders started procedures: waitOpen() blocks until open(), and begun() hands the start on to the
 * successor gate, which openAfter() either stores for later or opens at once if this gate has
 * already begun.
 */
#include "runtime/threads/start_gate.h"

namespace rt {

void StartGate::waitOpen() {
  std::unique_lock lock(mutex_);
  opened_.wait(lock, [&] { return open_; });
}

void StartGate::begun() {
  std::shared_ptr<StartGate> next;
  {
    std::lock_guard lock(mutex_);
    if (begun_) return;
    begun_ = true;
    next = std::move(successor_);
  }
  if (next) next->open();
}

void StartGate::open() {
  std::lock_guard lock(mutex_);
  open_ = true;
  opened_.notify_one();
}

void StartGate::openAfter(std::shared_ptr<StartGate> next) {
  {
    std::lock_guard lock(mutex_);
    if (!begun_) {
      successor_ = std::move(next);
      return;
    }
  }
  next->open();
}

}  // namespace rt
