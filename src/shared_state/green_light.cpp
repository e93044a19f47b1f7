/*
 * Wraps the runtime semaphore so that waits and releases land in the calling thread's capture.
 */
#include "shared_state/green_light.h"

#include "runtime/capture/thread_capture.h"

namespace lumo {

using rt::capture::Clock;

bool GreenLightSemaphore::wait() {
  rt::capture::ThreadCapture& capture = rt::capture::thisThread();
  capture.semaphoreWaitBegan();
  const Clock::time_point began = Clock::now();
  std::uint64_t release = 0;
  // A wait ended by shutdown records only its beginning.
  if (!semaphore_->wait(&release)) return false;
  capture.semaphoreWaited(began, Clock::now(), release);
  return true;
}

void GreenLightSemaphore::release() {
  const std::uint64_t release = semaphore_->release();
  // A release numbered 0 is not recorded.
  if (release != 0) rt::capture::thisThread().semaphoreReleased(Clock::now(), release);
}

GreenLightSemaphore GreenLight;

}  // namespace lumo
