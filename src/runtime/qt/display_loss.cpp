#include "runtime/qt/display_loss.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "runtime/basics/contract.h"
#include "runtime/entry/display_session.h"
#include "runtime/entry/program_run.h"
#include "runtime/qt/display_connection.h"
#include "runtime/qt/qt_window_layer.h"

namespace rt::qt {
namespace {

// How long the program gets to close its windows and end its threads once
// the display has gone; it takes well under a second, and the process ends
// after this even if a thread hangs.
constexpr std::chrono::seconds kEndingAtMost{10};

// The watch of this run; messages come on any thread.
std::atomic<DisplayLoss*> watching{nullptr};
std::atomic<std::thread::id> displayThread{};
std::atomic<QtMessageHandler> previousHandler{nullptr};
// The connection has been seen broken, on some thread.
std::atomic<bool> lost{false};
// The display thread has taken over: what the toolkit says from then on is
// about the display that went.
std::atomic<bool> takenOver{false};
std::atomic<bool> handedOver{false};

bool onDisplayThread() {
  return std::this_thread::get_id() == displayThread.load();
}

// A thread of the toolkit's own that would end the process now: it stays
// here, while the display thread ends the program and the process.
[[noreturn]] void holdForever() {
  for (;;) ::pause();
}

}  // namespace

DisplayLoss::DisplayLoss(QtWindowLayer& layer, ProgramRun& run) : layer_(layer), run_(run) {
  expects(watching.load() == nullptr, "DisplayLoss: one watch at a time");
  displayThread.store(std::this_thread::get_id());
  watching.store(this);
  previousHandler.store(qInstallMessageHandler(handleMessage));
}

DisplayLoss::~DisplayLoss() {
  qInstallMessageHandler(previousHandler.load());
  watching.store(nullptr);
}

void DisplayLoss::handleMessage(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
  const bool display = onDisplayThread();
  if (takenOver.load() && display) return;
  DisplayLoss* const watch = watching.load();
  // The toolkit reports a broken connection with a warning just before it
  // ends the process: on the display thread (X11), or on its own thread
  // that reads the connection (Wayland).
  const bool warning = type != QtDebugMsg && type != QtInfoMsg;
  if (warning && watch != nullptr && (lost.load() || displayConnectionBroken())) {
    lost.store(true);
    if (display) watch->endProgram();
    if (!handedOver.exchange(true)) watch->layer_.postToDisplay(watch->takeOver_);
    holdForever();
  }
  if (const QtMessageHandler previous = previousHandler.load()) previous(type, context, message);
}

void DisplayLoss::TakeOver::run() {
  if (!takenOver.load()) owner_.endProgram();
}

void DisplayLoss::endProgram() {
  takenOver.store(true);
  std::fputs(kDisplayLostMessage, stderr);
  const auto deadline = std::chrono::steady_clock::now() + kEndingAtMost;
  layer_.loseDisplay();
  if (layer_.serveWithoutDisplay(deadline))
    run_.waitEnded(
        std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
  // The program's own ending has run; what is left (the toolkit's objects,
  // statics of a run that may not have ended) must not be torn down under
  // threads that may still be leaving.
  std::_Exit(kDisplayLostStatus);
}

}  // namespace rt::qt
