#include "app/module.h"

#include "app/program_main.h"
#include "lesson/lessons.h"
#include "positions/position_store_instance.h"
#include "runtime/capture/capture_history.h"
#include "runtime/queue/random.h"
#include "shared_state/global_queue.h"
#include "shared_state/green_light.h"
#include "shared_state/queue_lock.h"
#include "shared_state/row_state.h"
#include "shared_state/writer_pause.h"
#include "windows/trace_saving.h"

namespace lumo {
namespace {

// What the capture samples beside the threads' events: the threads queued
// for QueueLock and the damaged rows of GlobalQueue; and the trace the
// command line asked for, written from the first collection on.
void startCapture() {
  rt::capture::CaptureHistory& history = rt::capture::history();
  history.addGauge("hilos esperando QueueLock", [] { return QueueLock.queued(); });
  history.addGauge("filas alteradas o rotas", [] { return countDamage(GlobalQueue).damaged(); });
  startRequestedTrace();
  rt::capture::startCollector();
}

}  // namespace

void moduleInit() {
  rt::seedRandomFromClock();
  clearBuffer(GlobalQueue);
  clearWriterPause();
  // QueueLock is a process-local lock with nothing to create: it is ready
  // from the start of the process and holds no resources.
  GreenLight.create();
  TextMatcher = rt::TextMatcher();
  createPositionStore();
  startCapture();
  startLessonWatches();
}

void moduleTerm() {
  stopLessonWatches();
  rt::capture::stopCollector();
  finishRequestedTrace();
  destroyPositionStore();
  GreenLight.destroy();
  GlobalQueue.freeEntries();
  // A halt leaves the mutex for the end of the process to close.
  delete InstanceMutex;
  InstanceMutex = nullptr;
}

}  // namespace lumo
