#include "runtime/program.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "runtime/contract.h"
#include "runtime/desktop_settings.h"
#include "runtime/event_loop.h"
#include "runtime/message.h"
#include "runtime/start.h"
#include "runtime/ui/window_layer.h"

namespace rt {
namespace {

std::atomic<ui::WindowLayer*> currentLayer{nullptr};

// Where a halt on a started thread is sent: the program main thread's loop
// while main runs or waits for the started threads; null before and after.
struct HaltTarget {
  std::mutex mutex;
  EventLoop* mainLoop = nullptr;
  bool sent = false;
};

HaltTarget& haltTarget() {
  static HaltTarget target;
  return target;
}

void setHaltTarget(EventLoop* loop) {
  HaltTarget& target = haltTarget();
  std::lock_guard lock(target.mutex);
  target.mainLoop = loop;
  target.sent = false;
}

// The program main thread has room for the frame's work.
constexpr std::size_t kProgramMainStack = 256 * 1024;

}  // namespace

struct ProgramRun::State {
  std::mutex mutex;
  std::condition_variable changed;
  bool ended = false;
};

ui::WindowLayer& windowLayer() {
  ui::WindowLayer* layer = currentLayer.load();
  expects(layer != nullptr, "windowLayer() called before a ProgramRun gave the program a layer");
  return *layer;
}

void haltProgram() {
  HaltTarget& target = haltTarget();
  std::lock_guard lock(target.mutex);
  if (target.mainLoop == nullptr || target.sent) return;
  target.sent = true;
  // Thrown from between the main thread's events, as halt() itself would,
  // unless main has meanwhile gone on to the termination.
  target.mainLoop->send([] {
    HaltTarget& still = haltTarget();
    std::unique_lock inner(still.mutex);
    if (still.mainLoop == nullptr) return;
    inner.unlock();
    throw HaltRequest{};
  });
}

ProgramRun::ProgramRun(ui::WindowLayer& layer, Program program, std::function<void()> onEnded)
    : state_(std::make_shared<State>()) {
  currentLayer.store(&layer);
  EventLoop::clearInterrupt();
  const auto state = state_;
  const auto body = [program = std::move(program)] {
    applyDesktopSettings();
    if (program.moduleInit) program.moduleInit();
    setHaltTarget(&EventLoop::current());
    try {
      if (program.main) program.main();
      // Threads without a window are never told to stop: interrupt their
      // waits so that they return, then wait for every started thread.
      EventLoop::interruptAll();
      waitForStartedThreads();
    } catch (const HaltRequest&) {
      // Halted: straight to the termination, waiting for nothing.
    }
    setHaltTarget(nullptr);
    if (program.moduleTerm) program.moduleTerm();
  };
  // Ended only once the thread's own loop and values are gone too.
  const auto ended = [state, onEnded = std::move(onEnded)] {
    if (onEnded) onEnded();
    std::lock_guard lock(state->mutex);
    state->ended = true;
    state->changed.notify_all();
  };
  if (!spawnProgramThread(body, kProgramMainStack, ended)) {
    std::lock_guard lock(state_->mutex);
    state_->ended = true;
  }
}

ProgramRun::~ProgramRun() {
  std::unique_lock lock(state_->mutex);
  state_->changed.wait(lock, [&] { return state_->ended; });
}

bool ProgramRun::waitEnded(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  return state_->changed.wait_for(lock, timeout, [&] { return state_->ended; });
}

bool ProgramRun::ended() const {
  std::lock_guard lock(state_->mutex);
  return state_->ended;
}

}  // namespace rt
