#include "shared_state/writer_pause.h"

#include <atomic>
#include <mutex>
#include <set>

#include "runtime/basics/contract.h"
#include "runtime/capture/thread_capture.h"
#include "runtime/threads/event_loop.h"
#include "runtime/windowing/current_layer.h"
#include "ui/window_layer.h"

namespace lumo {

namespace detail {
std::atomic<int> pausedRow{0};
}  // namespace detail

namespace {

using detail::pausedRow;

std::atomic<bool> armed{false};
std::atomic<std::uint64_t> pauseCount{0};
// The last pause whose account a viewer took to open.
std::atomic<std::uint64_t> shownPause{0};
std::atomic<std::uint64_t> changes{0};

// The loops of the threads waiting at a pause point, woken on resume.
std::mutex waitersMutex;
std::set<rt::EventLoop*> waiters;

// The status bar and the viewers read the pause when they refresh.
void changed() {
  changes.fetch_add(1, std::memory_order_relaxed);
  rt::windowLayer().requestRefresh();
}

}  // namespace

void armPause(bool on) {
  armed.store(on, std::memory_order_relaxed);
  changed();
}

bool pauseArmed() {
  return armed.load(std::memory_order_relaxed);
}

void pauseOnFirstDamage(int row) {
  rt::expects(row > 0, "pauseOnFirstDamage: a row of the queue");
  if (!armed.load(std::memory_order_relaxed)) return;
  int running = 0;
  if (!pausedRow.compare_exchange_strong(running, row, std::memory_order_acq_rel)) return;
  pauseCount.fetch_add(1, std::memory_order_relaxed);
  changed();
}

std::optional<int> pausedOn() {
  const int row = pausedRow.load(std::memory_order_acquire);
  return row != 0 ? std::optional<int>(row) : std::nullopt;
}

std::optional<int> takePauseToShow() {
  const std::optional<int> row = pausedOn();
  std::uint64_t shown = shownPause.load(std::memory_order_relaxed);
  const std::uint64_t now = pauseCount.load(std::memory_order_relaxed);
  if (!row || shown == now ||
      !shownPause.compare_exchange_strong(shown, now, std::memory_order_relaxed))
    return std::nullopt;
  return row;
}

void resumeWriters(bool armedAgain) {
  armed.store(armedAgain, std::memory_order_relaxed);
  pausedRow.store(0, std::memory_order_release);
  {
    std::lock_guard lock(waitersMutex);
    for (rt::EventLoop* loop : waiters) loop->wake();
  }
  changed();
}

void clearWriterPause() {
  armed.store(false, std::memory_order_relaxed);
  pausedRow.store(0, std::memory_order_release);
  shownPause.store(pauseCount.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

std::uint64_t pauseChanges() {
  return changes.load(std::memory_order_relaxed);
}

bool detail::waitWhilePaused() {
  rt::EventLoop& loop = rt::EventLoop::current();
  {
    std::lock_guard lock(waitersMutex);
    waiters.insert(&loop);
  }
  rt::capture::ThreadCapture& capture = rt::capture::thisThread();
  capture.pauseBegan();
  const auto began = rt::capture::Clock::now();
  // A close that waits in the queue, or the program's end, gives the wait up.
  loop.waitUntil(
      [&loop] { return pausedRow.load(std::memory_order_acquire) == 0 || loop.closeWaiting(); },
      true);
  capture.paused(began, rt::capture::Clock::now());
  std::lock_guard lock(waitersMutex);
  waiters.erase(&loop);
  return pausedRow.load(std::memory_order_acquire) == 0;
}

std::optional<PauseNotice> pauseNotice() {
  const std::optional<int> row = pausedOn();
  if (!row) return std::nullopt;
  // The zone says it short, so that it shows whole beside the counters;
  // its description says it at length.
  const std::string where = std::to_string(*row);
  return PauseNotice{
      .text = "En pausa: fila " + where,
      .description = "En pausa: primer daño de la fila " + where +
                     ". Los escritores esperan en medio de sus pares; en Global Queue, "
                     "\"Continuar\" los deja seguir y \"Siguiente daño\" los para en el "
                     "próximo primer daño"};
}

}  // namespace lumo
