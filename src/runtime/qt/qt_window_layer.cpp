/*
 * Implements the window layer by passing every program call through serve, which runs it on the
 * display thread through the task queue and blocks the caller until it is done. Until loseDisplay,
 * the call goes to the ScreenWindows; after it, the call goes to the StandInLayer. The constructor
 * connects ScreenWindows to the shared change counter, and connects a RefreshScheduler whose work
 * is screen_->refresh(). Calls that change the screen bump that counter. Quitting posts the single
 * Quit task, and serveWithoutDisplay drains the queue after the display is lost.
 */
#include "runtime/qt/qt_window_layer.h"

#include <QCoreApplication>
#include <QWidget>

#include "runtime/basics/contract.h"
#include "runtime/qt/application_icon.h"
#include "runtime/qt/controls.h"
#include "runtime/qt/layer_lookup.h"
#include "runtime/qt/layer_window.h"
#include "runtime/qt/list_control.h"
#include "runtime/qt/refresh_scheduler.h"
#include "runtime/qt/screen_windows.h"

namespace rt::qt {

// Members initialise in declaration order, so changes_ and queue_ already exist when screen_ and
// refresh_ are made from them.
QtWindowLayer::QtWindowLayer()
    : screen_(std::make_unique<ScreenWindows>(changes_)),
      refresh_(std::make_unique<RefreshScheduler>(queue_, [this] { screen_->refresh(); })) {
  useApplicationIcon();
}

QtWindowLayer::~QtWindowLayer() = default;

ui::WindowId QtWindowLayer::open(const ui::WindowDefinition& definition, ui::WindowId parent,
                                 ui::WindowEvents& events, const ui::WindowSources& sources) {
  // Once the display is lost, no window opens, and the caller gets id 0.
  return serve([&] { return screen_->open(definition, parent, events, sources); },
               [](StandInLayer&) { return ui::WindowId{0}; });
}

void QtWindowLayer::destroy(ui::WindowId window) {
  // Without a display, only the remembered placement is dropped, so a later placement() of that id
  // gives an empty one.
  serve([&] { screen_->destroy(window); }, [&](StandInLayer& lost) { lost.forget(window); });
  refresh_->request();
}

void QtWindowLayer::show(ui::WindowId window) {
  serve(
      [&] {
        if (LayerWindow* found = screen_->window(window)) found->show();
      },
      [](StandInLayer&) {});
}

ui::Placement QtWindowLayer::placement(ui::WindowId window) {
  return serve(
      [&] {
        const LayerWindow* found = screen_->window(window);
        return found != nullptr ? found->placement() : ui::Placement{};
      },
      [&](const StandInLayer& lost) { return lost.placement(window); });
}

void QtWindowLayer::place(ui::WindowId window, const ui::Placement& placement) {
  serve(
      [&] {
        if (LayerWindow* found = screen_->window(window)) {
          found->setGeometry(placement.geometry);
          found->setState(placement.state);
        }
      },
      [](StandInLayer&) {});
}

void QtWindowLayer::redisplay(ui::WindowId window) {
  serve(
      [&] {
        if (LayerWindow* found = screen_->window(window)) found->redisplay();
      },
      [](StandInLayer&) {});
}

void QtWindowLayer::select(ui::WindowId window, int control) {
  serve(
      [&] {
        if (LayerWindow* found = screen_->window(window)) found->select(control);
      },
      [](StandInLayer&) {});
}

void QtWindowLayer::selectLine(ui::WindowId window, int control, int line) {
  serve(
      [&] {
        // The change counter moves only when showLine reports that the list actually changed.
        if (ListControl* list = findList(*screen_, window, control); list && list->showLine(line))
          changes_.bump();
      },
      [](StandInLayer&) {});
}

void QtWindowLayer::setText(ui::WindowId window, int control, const std::string& text) {
  serve(
      [&] {
        LayerWindow* found = screen_->window(window);
        // An unknown window, or one without controls, is skipped without bumping the counter.
        if (found == nullptr || found->controls() == nullptr) return;
        found->controls()->setText(control, text);
        changes_.bump();
      },
      [](StandInLayer&) {});
}

ui::BoxId QtWindowLayer::showMessageBox(const ui::MessageBoxRequest& request, ui::WindowId parent,
                                        std::function<void(int)> answered) {
  // Only one branch runs, so the lost branch still sees answered unmoved.
  return serve([&] { return screen_->showMessageBox(request, parent, std::move(answered)); },
               [&](StandInLayer& lost) { return lost.takeAway(answered); });
}

void QtWindowLayer::cancelMessageBox(ui::BoxId box) {
  serve([&] { screen_->cancelMessageBox(box); }, [](StandInLayer&) {});
}

void QtWindowLayer::requestRefresh() {
  refresh_->request();
}

void QtWindowLayer::setFullWindowDrag(bool on) {
  serve([&] { screen_->setFullWindowDrag(on); }, [](StandInLayer&) {});
}

void QtWindowLayer::quitDisplayLoop() {
  // exchange makes only the first call post quit_. quit_ is a member, so the posted task outlives
  // this call.
  if (!quitting_.exchange(true)) queue_.post(quit_);
}

void QtWindowLayer::Quit::run() {
  // Without a display the toolkit's loop is not running, and quitting it
  // would try to close its windows.
  if (!owner_.lost_) QCoreApplication::quit();
}

void QtWindowLayer::loseDisplay() {
  expects(queue_.onDisplayThread() && !lost_,
          "QtWindowLayer::loseDisplay() once, on the display thread");
  // The StandInLayer takes the placements, answers open boxes with 0 and asks the frame to close.
  lost_.emplace(*screen_);
}

bool QtWindowLayer::serveWithoutDisplay(std::chrono::steady_clock::time_point deadline) {
  expects(lost_.has_value(), "QtWindowLayer::serveWithoutDisplay() after loseDisplay()");
  // Returns true as soon as quitDisplayLoop has been called, or false when the deadline passes
  // first.
  return queue_.serveUntil([this] { return quitting_.load(); }, deadline);
}

// Reads screen_ directly rather than through serve, so it must run on the display thread, as
// onDisplay does.
QWidget* QtWindowLayer::widget(ui::WindowId window) const {
  const LayerWindow* found = screen_->window(window);
  return found != nullptr ? &found->window() : nullptr;
}

}  // namespace rt::qt
