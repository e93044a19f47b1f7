/*
 * Ties a program thread's window to the window layer and to that thread's event loop. A window is
 * built from its definition and takes its list, status and lanes sources only before open().
 * open() joins the close protocol, gets a layer id and posts the window an open event; the window
 * is first shown by nextEvent(). Each event taken out stays the thread's current event until
 * handled(), whose level decides whether a close goes ahead, is refused or is passed to the frame.
 * The destructor detaches from the loop, the layer and the close protocol, in that order.
 */
#include "runtime/windowing/window.h"

#include "runtime/basics/contract.h"
#include "runtime/windowing/close_protocol.h"
#include "runtime/windowing/current_layer.h"
#include "ui/events.h"
#include "ui/keyboard_focus.h"
#include "ui/list_binding.h"

namespace rt {
Window::Window(ui::WindowDefinition definition) : definition_(std::move(definition)) {
  // One slot per list control, all empty, so that bindList() can fill them by slot and unbound
  // lists stay null.
  sources_.lists.assign(ui::listCount(definition_.controls), nullptr);
}

Window::~Window() {
  // A window never opened, or whose open() failed, has nothing to take down.
  if (id_ == 0) return;
  // Done first, while the layer window and the close-protocol membership still exist.
  loop_->forget(this);
  windowLayer().destroy(id_);
  close_protocol::leave(*this);
  // What counts the open windows (the frame's status bar) looks again.
  windowLayer().requestRefresh();
}

void Window::bindList(int control, const ui::ListSource* source) {
  expects(id_ == 0, "Window::bindList() called after open()");
  // A control number that listSlot does not map to a list slot is ignored.
  if (const auto slot = ui::listSlot(definition_.controls, control)) sources_.lists[*slot] = source;
}

void Window::bindStatus(ui::StatusSource* source) {
  expects(id_ == 0, "Window::bindStatus() called after open()");
  expects(definition_.kind == ui::WindowKind::Frame && definition_.statusBar.has_value(),
          "Window::bindStatus() called for a window without a status bar");
  sources_.status = source;
}

void Window::bindLanes(const ui::LaneSource* source) {
  expects(id_ == 0, "Window::bindLanes() called after open()");
  expects(std::any_of(definition_.controls.begin(), definition_.controls.end(),
                      [](const ui::Control& c) { return c.kind == ui::ControlKind::Lanes; }),
          "Window::bindLanes() called for a window without a lanes control");
  sources_.lanes = source;
}

bool Window::open() {
  // A second call reports success without doing anything, even after the window has closed.
  if (id_ != 0) return true;
  EventLoop& loop = EventLoop::current();
  loop_ = &loop;  // the layer may post events as soon as the window is up
  // The window joins before it is shown, so that a frame closing meanwhile
  // waits for it too.
  const bool frame = definition_.kind == ui::WindowKind::Frame;
  const std::optional<ui::WindowId> parent =
      close_protocol::join(*this, loop, frame, [this] { frameClosed(); });
  if (!parent) return false;
  id_ = windowLayer().open(definition_, *parent, *this, sources_);
  // The layer made no window, so the window leaves the protocol again and a closing frame does not
  // wait for it.
  if (id_ == 0) {
    close_protocol::leave(*this);
    return false;
  }
  close_protocol::opened(*this, id_);
  // A timer attribute of 0 means no timer; any positive value is converted through
  // ui::TimerInterval to milliseconds.
  if (definition_.attributes.timer > 0)
    loop.setTimer(this, std::chrono::duration_cast<std::chrono::milliseconds>(
                            ui::TimerInterval(definition_.attributes.timer)));
  loop.post({this, ui::kEventOpenWindow, 0});
  return true;
}

std::optional<Event> Window::nextEvent() {
  if (!shown_ && isOpen()) {
    // The window appears when its thread first waits for its events: by then
    // its saved placement is set, so it never shows elsewhere first.
    shown_ = true;
    windowLayer().show(id_);
  }
  while (isOpen()) {
    const std::optional<Event> event = loop_->next();
    if (!event) continue;  // stopped: isOpen() tells whether the window closed
    // An event aimed at another target is skipped by this call.
    if (event->target != this) continue;
    setCurrentEvent(*event);
    return event;
  }
  // Reached once the window has closed or was never opened, which tells the caller to end its
  // loop.
  return std::nullopt;
}

void Window::handled(const Event& event, Level level) {
  // Cleared first, so nothing that the close decision triggers sees the handled event as still
  // current.
  setCurrentEvent({});
  const bool closeEvent = event.code == ui::kEventCloseWindow || event.code == ui::kEventCloseDown;
  // Any level but consumed lets a close go ahead, kLevelEnd included; a frame leaves it to the
  // close protocol, while any other window marks itself closed so that nextEvent() returns
  // nothing.
  if (closeEvent && level != kLevelConsumed) {
    if (definition_.kind == ui::WindowKind::Frame)
      close_protocol::frameCloseGoesAhead();
    else
      closed_ = true;
  } else if (event.code == ui::kEventCloseDown && level == kLevelConsumed) {
    // Only a consumed close-down is reported as refused; a consumed plain close needs no protocol
    // call.
    close_protocol::closeDownRefused();
  }
  windowLayer().requestRefresh();
}

bool Window::frameClosing() {
  return close_protocol::frameClosing();
}

void Window::frameClosed() {
  // Set before the loop is stopped, so that the woken nextEvent() finds isOpen() false and returns
  // nothing.
  closed_ = true;
  loop_->stop();
}

void Window::post(int code, int control) {
  loop_->post({this, code, control});
}

void Window::postChosen(int control, int line) {
  loop_->post({this, ui::kEventAccepted, control, line});
}

void Window::redisplay() {
  if (id_ != 0) windowLayer().redisplay(id_);
}

void Window::setText(int control, const std::string& text) {
  // Controls count from 1; control 0 wraps to a huge index and fails the check instead of reading
  // out of range.
  const auto index = static_cast<std::size_t>(control - 1);
  rt::expects(index < definition_.controls.size() &&
                  definition_.controls[index].kind == ui::ControlKind::Button,
              "Window::setText: a push button of the window");
  // The definition keeps the new text too, so a window opened later shows it.
  definition_.controls[index].text = text;
  if (id_ != 0) windowLayer().setText(id_, control, text);
}

void Window::select(int control) {
  // A target of 0 means no control can take the focus, and nothing is selected.
  const int target = ui::focusTarget(definition_.controls, control);
  if (id_ != 0 && target != 0) windowLayer().select(id_, target);
}

void Window::selectLine(int control, int line) {
  const auto index = static_cast<std::size_t>(control - 1);
  rt::expects(index < definition_.controls.size() &&
                  definition_.controls[index].kind == ui::ControlKind::List,
              "Window::selectLine: a list control of the window");
  // Before open() the check still runs, but the selection is dropped.
  if (id_ != 0) windowLayer().selectLine(id_, control, line);
}

ui::Placement Window::placement() const {
  // Both placement calls go straight to the layer by window id, for ui::PlacedWindow.
  return windowLayer().placement(id_);
}

void Window::place(const ui::Placement& placement) {
  windowLayer().place(id_, placement);
}

}  // namespace rt
