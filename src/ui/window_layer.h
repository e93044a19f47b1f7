#pragma once
// The window layer: what a backend (Qt on the display thread, or headless in
// memory) does for the runtime. The runtime calls it from program threads;
// every call that answers blocks until the answer is there. The backend
// reports what happens on screen through each window's WindowEvents, and it
// never waits for a program thread.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/lane_source.h"
#include "ui/list_source.h"
#include "ui/message_box.h"
#include "ui/placement.h"
#include "ui/status_source.h"
#include "ui/window_definition.h"

namespace rt::ui {

class Automation;

using WindowId = std::uint64_t;  // 0: no window
using BoxId = std::uint64_t;

// Where the backend sends a window's events. Thread-safe; cheap.
class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  // code: an event code (events.h); control: the control or menu number for
  // accepted events, else 0.
  virtual void post(int code, int control) = 0;
  // A line (1-based) of list control number control was chosen.
  virtual void postChosen(int control, int line) = 0;
};

// What a window's controls read from the program: lists[i] is the source of
// the i-th list control of the definition, in order; status, for a frame
// with a status bar, gives the texts of the zones after the first; lanes is
// the source of the window's lanes control, if it has one.
struct WindowSources {
  std::vector<const ListSource*> lists;
  StatusSource* status = nullptr;
  const LaneSource* lanes = nullptr;
};

class WindowLayer {
 public:
  virtual ~WindowLayer() = default;

  // Creates a window. parent is the frame for child and owned windows, 0 for
  // the frame. Events go to events until destroy(). A top-level
  // window (the frame, an owned window) stays hidden until show(), so that a
  // placement set meanwhile is where it first appears; a child window is
  // shown at once.
  virtual WindowId open(const WindowDefinition& definition, WindowId parent, WindowEvents& events,
                        const WindowSources& sources) = 0;
  virtual void show(WindowId window) = 0;
  // Removes the window. Once this returns, the backend no longer touches the
  // window's WindowEvents or sources. A window that goes brings a refresh.
  virtual void destroy(WindowId window) = 0;

  // In dialog units; each is one call to the layer (placement.h).
  virtual Placement placement(WindowId window) = 0;
  virtual void place(WindowId window, const Placement& placement) = 0;

  virtual void redisplay(WindowId window) = 0;  // redraw every control
  // Gives control the focus, as the window's opening does, unless the
  // user has given the focus to a control of the window already: the
  // window's own thread takes its opening in its own time, and the focus of
  // a click that came first stays.
  virtual void select(WindowId window, int control) = 0;
  // Selects line (1-based) of a list control and scrolls it into view, as a
  // click would, but leaves the keyboard focus where it is and chooses
  // nothing; a line the list does not have is ignored.
  virtual void selectLine(WindowId window, int control, int line) = 0;
  // A push button's new text, which is also its accessible name.
  virtual void setText(WindowId window, int control, const std::string& text) = 0;

  // Shows a message box, modal to parent (0: to nothing) and centred on it.
  // answered runs exactly once, on any thread: with the button pressed, or
  // with 0 when cancelMessageBox() took the box away first.
  virtual BoxId showMessageBox(const MessageBoxRequest& request, WindowId parent,
                               std::function<void(int)> answered) = 0;
  virtual void cancelMessageBox(BoxId box) = 0;

  // Something changed somewhere: lists and status zones compare their
  // sources' change counts and redraw when they moved. Requests coalesce: at
  // most one redraw of a list per displayed frame.
  virtual void requestRefresh() = 0;

  // Desktop setting: off moves and resizes child windows as outlines.
  virtual void setFullWindowDrag(bool on) = 0;

  virtual Automation& automation() = 0;
};

}  // namespace rt::ui
