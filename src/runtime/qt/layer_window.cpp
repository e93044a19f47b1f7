/*
 * Holds what every window of the layer shares: building the client's controls, placing the client
 * in dialog units from the definition or a requested geometry, and following the window's events.
 * normal_ is the last normal-state client rect; a placement asked for while maximized or minimized
 * waits in pendingNormal_ and is applied once the window is restored. The event filter set by
 * watch turns close, activation, move, resize and state changes into program events and change
 * counts. Subclasses supply window, clientRect, placeClient, resizeClient, positionKnown and
 * pushesOnAppearing, on which all placement here rests.
 */
#include "runtime/qt/layer_window.h"

#include <QEvent>
#include <QPalette>
#include <QWidget>

#include "runtime/qt/change_counter.h"
#include "runtime/qt/controls.h"
#include "runtime/qt/plain_text.h"
#include "runtime/qt/top_level_placement.h"
#include "runtime/qt/window_flags.h"
#include "ui/active_window.h"
#include "ui/events.h"

namespace rt::qt {

LayerWindow::LayerWindow(const ui::WindowDefinition& definition, const Ties& ties)
    : definition_(definition),
      id_(ties.id),
      events_(ties.events),
      changes_(ties.changes),
      active_(ties.active),
      units_(windowFont(definition.font)) {}

bool LayerWindow::userResizable() const {
  return rt::qt::userResizable(definition_);
}

void LayerWindow::buildClient(QWidget& client, const ui::WindowSources& sources) {
  client.setFont(windowFont(definition_.font));
  client.setAccessibleName(qtText(definition_.caption));
  QPalette palette = client.palette();
  // A gray-background window is filled with the button colour, the others with the base colour.
  palette.setColor(
      QPalette::Window,
      palette.color(definition_.attributes.grayBackground ? QPalette::Button : QPalette::Base));
  client.setPalette(palette);
  client.setAutoFillBackground(true);
  // Control events go to the program: an accept as kEventAccepted with the control's number, a
  // list choice with its number and line.
  controls_ = new Controls(
      client, definition_.controls, sources, units_,
      [this](int number) { events_.post(ui::kEventAccepted, number); },
      [this](int number, int line) { events_.postChosen(number, line); });
}

void LayerWindow::placeAsDefined() {
  const ui::WindowDefinition& d = definition_;
  QRect rect = clientRect();
  // Each size or position given in dialog units replaces the current one; kNotGiven keeps it.
  if (d.width != ui::kNotGiven) rect.setWidth(units_.toPixelsX(d.width));
  if (d.height != ui::kNotGiven) rect.setHeight(units_.toPixelsY(d.height));
  // With no position given only the size is applied; the position the system chose is read back
  // and moved only when seenWhole returns a different rect.
  if (d.x == ui::kNotGiven && d.y == ui::kNotGiven) {
    resizeClient(rect.size());  // the system chooses the position
    rect = clientRect();
    if (const QRect whole = seenWhole(rect); whole != rect) placeClient(rect = whole);
  } else {
    if (d.x != ui::kNotGiven) rect.moveLeft(units_.toPixelsX(d.x));
    if (d.y != ui::kNotGiven) rect.moveTop(units_.toPixelsY(d.y));
    rect = seenWhole(rect);
    placeClient(rect);
  }
  // This becomes the normal rect that geometry reports and that later geometries are merged into.
  normal_ = rect;
}

void LayerWindow::watch(QWidget& sizeSource) {
  sizeSource_ = &sizeSource;
  window().installEventFilter(this);
  // When the size source is the window itself, its one filter serves both.
  if (&sizeSource != &window()) sizeSource.installEventFilter(this);
}

void LayerWindow::unwatch() {
  window().removeEventFilter(this);
  if (sizeSource_ != nullptr) sizeSource_->removeEventFilter(this);
  sizeSource_ = nullptr;
}

void LayerWindow::reportActivation(bool active) {
  if (!active) {
    active_.deactivate(id_);
    return;
  }
  // When activate returns false, no focus event is posted and nothing counts as changed.
  if (!active_.activate(id_)) return;
  events_.post(ui::kEventGainFocus, 0);
  changed();
}

void LayerWindow::post(int code, int control) {
  events_.post(code, control);
}

void LayerWindow::changed() {
  changes_.bump();
}

bool LayerWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == &window()) {
    switch (event->type()) {
      case QEvent::Close:
        // Ignoring the close and returning true keeps the window open; the program gets
        // kEventCloseWindow instead.
        event->ignore();  // the program decides whether the window goes
        reportCloseRequest();
        return true;
      case QEvent::WindowActivate:
      case QEvent::WindowDeactivate:
        if (window().isWindow()) reportActivation(event->type() == QEvent::WindowActivate);
        break;
      case QEvent::Move:
      case QEvent::Resize:
        // Only the normal state updates normal_, so a maximized or minimized window keeps the rect
        // it returns to.
        if (inNormalState()) normal_ = clientRect();
        changed();
        break;
      case QEvent::WindowStateChange:
        // The normal geometry is restored after this event: apply a
        // placement set meanwhile once that has happened.
        if (inNormalState() && pendingNormal_)
          QMetaObject::invokeMethod(
              this, [this] { applyPendingNormal(); }, Qt::QueuedConnection);
        changed();
        break;
      default: break;
    }
  }
  // kEventSized is posted only when sizeReport_ says the client size differs from the last one
  // reported.
  if (watched == sizeSource_ && event->type() == QEvent::Resize) {
    const QSize size = clientRect().size();
    if (sizeReport_.changed(size.width(), size.height())) events_.post(ui::kEventSized, 0);
  }
  // Returning false lets each event reach the widget, except Close, which returns above.
  return false;
}

bool LayerWindow::inNormalState() const {
  return (window().windowState() &
          (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) == 0;
}

void LayerWindow::applyPendingNormal() {
  // If the window left the normal state again before this queued call ran, the placement stays
  // pending.
  if (!pendingNormal_ || !inNormalState()) return;
  const QRect rect = *pendingNormal_;
  pendingNormal_.reset();
  placeClient(rect);
  normal_ = rect;
}

// The last normal placement: what was set, or what the window system has
// reported since (it may report a move some time after it was asked for).
ui::Geometry LayerWindow::geometry() const {
  ui::Geometry geometry = units_.toUnits(normal_);
  geometry.positionKnown = positionKnown();
  return geometry;
}

ui::Geometry LayerWindow::frameGeometry() const {
  ui::Geometry geometry = units_.toUnits(window().frameGeometry());
  geometry.positionKnown = positionKnown();
  return geometry;
}

void LayerWindow::setGeometry(const ui::Geometry& geometry) {
  // A set geometry passes through seenWhole; moveAsUser places the merged rect as it is.
  placeNormal(seenWhole(normalMerged(geometry)));
}

void LayerWindow::moveAsUser(const ui::Geometry& geometry) {
  placeNormal(normalMerged(geometry));
}

// With normal_ at (10,10) and 200x100, a geometry giving only a width of 300 pixels in units
// yields (10,10) and 300x100.
QRect LayerWindow::normalMerged(const ui::Geometry& geometry) const {
  QRect rect = normal_;
  if (geometry.width != ui::kNotGiven) rect.setWidth(units_.toPixelsX(geometry.width));
  if (geometry.height != ui::kNotGiven) rect.setHeight(units_.toPixelsY(geometry.height));
  if (geometry.x != ui::kNotGiven) rect.moveLeft(units_.toPixelsX(geometry.x));
  if (geometry.y != ui::kNotGiven) rect.moveTop(units_.toPixelsY(geometry.y));
  return rect;
}

void LayerWindow::placeNormal(const QRect& rect) {
  if (rect == normal_ && !pendingNormal_) return;  // nothing to move
  if (inNormalState())
    placeClient(rect);
  else
    pendingNormal_ = rect;  // kept for when the window is restored, as the system keeps it
  normal_ = rect;
  changed();
}

ui::WindowState LayerWindow::state() const {
  const Qt::WindowStates state = window().windowState();
  return ui::shownState({(state & Qt::WindowMaximized) != 0, (state & Qt::WindowMinimized) != 0});
}

void LayerWindow::setState(const ui::WindowState& state) {
  QWidget& w = window();
  if (!w.isVisible()) {
    // Not shown yet: it appears in this state, over its normal placement.
    Qt::WindowStates target = w.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (state.maximized) target |= Qt::WindowMaximized;
    if (state.minimized) target |= Qt::WindowMinimized;
    w.setWindowState(target);
    return;
  }
  if (state.minimized) {
    // Asked for both, the window is maximized first, then minimized, so both flags end up set.
    if (state.maximized && !w.isMaximized()) w.showMaximized();
    if (!w.isMinimized()) w.showMinimized();
  } else if (state.maximized) {
    // A minimized window is shown maximized again, as is a normal one.
    if (w.isMinimized() || !w.isMaximized()) w.showMaximized();
  } else if (!inNormalState()) {
    w.showNormal();
  }
}

void LayerWindow::show() {
  shown_ = true;
  if (window().isVisible()) return;
  const QRect wanted = normal_;
  window().show();
  // When pushesOnAppearing is true, the rect taken before show is placed again, so a move made as
  // the window appeared is undone.
  if (inNormalState() && pushesOnAppearing()) placeClient(wanted);
}

void LayerWindow::select(int control) {
  activate();
  if (controls_ == nullptr || controls_->focusChosen()) return;
  QWidget* target = controls_->widget(control);
  if (target != nullptr) target->setFocus(Qt::OtherFocusReason);
}

bool LayerWindow::press(int control) {
  // A control that cannot be pressed returns false without activating the window.
  if (controls_ == nullptr || !controls_->isPressable(control)) return false;
  activate();
  return controls_->press(control);
}

void LayerWindow::redisplay() {
  if (controls_ != nullptr) controls_->redisplay();
  window().update();
}

void LayerWindow::pressCloseBox() {
  // This goes through the Close case of the filter, so the window stays and the program only gets
  // kEventCloseWindow.
  window().close();
}

void LayerWindow::reportCloseRequest() {
  events_.post(ui::kEventCloseWindow, 0);
}

}  // namespace rt::qt
