#include "runtime/qt/display_loss.h"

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

// The watch of this run, reached only on the display thread, which also
// makes and destroys it; messages come on any thread, so what they read
// lives as long as the process.
DisplayLoss* watching = nullptr;
std::atomic<std::thread::id> displayThread{};
std::atomic<QtMessageHandler> previousHandler{nullptr};
// Set once the display thread has taken over: what the toolkit says after
// that is about the display that went, and it is not asked to go on.
std::atomic<bool> ending{false};

bool onDisplayThread() {
  return std::this_thread::get_id() == displayThread.load();
}

}  // namespace

DisplayLoss::DisplayLoss(QtWindowLayer& layer, ProgramRun& run) : layer_(layer), run_(run) {
  expects(watching == nullptr, "DisplayLoss: one watch at a time");
  watching = this;
  displayThread.store(std::this_thread::get_id());
  previousHandler.store(qInstallMessageHandler(handleMessage));
}

DisplayLoss::~DisplayLoss() {
  qInstallMessageHandler(previousHandler.load());
  watching = nullptr;
}

void DisplayLoss::handleMessage(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
  if (ending.load()) return;
  // The toolkit reports a broken connection with a warning, on the display
  // thread, just before it ends the process.
  const bool warning = type != QtDebugMsg && type != QtInfoMsg;
  if (warning && onDisplayThread() && watching != nullptr && displayConnectionBroken()) {
    ending.store(true);
    watching->endProgram();
  }
  if (const QtMessageHandler previous = previousHandler.load()) previous(type, context, message);
}

void DisplayLoss::endProgram() {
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
