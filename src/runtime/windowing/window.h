#pragma once
// A window as its owning program thread sees it: made from a window
// definition, shown by the window layer, fed with events by the thread's
// event loop. How the frame and its windows close is close_protocol.h's.

#include <cstdint>
#include <optional>
#include <vector>

#include "runtime/threads/event_loop.h"
#include "ui/list_source.h"
#include "ui/placement.h"
#include "ui/window_definition.h"
#include "ui/window_layer.h"

namespace rt {

// How a window's event was handled (Window::handled): go on (a close goes
// ahead), consumed (a close is refused), or end the window's event loop.
using Level = std::uint8_t;
inline constexpr Level kLevelGoOn = 0;
inline constexpr Level kLevelEnd = 3;
inline constexpr Level kLevelConsumed = 5;

class Window final : public EventTarget, public ui::PlacedWindow, private ui::WindowEvents {
 public:
  explicit Window(ui::WindowDefinition definition);
  ~Window() override;  // takes the window off the screen
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The source of list control number control (1-based), before open().
  void bindList(int control, const ui::ListSource* source);
  // The source of the status bar's live zones, before open(); frames only.
  void bindStatus(ui::StatusSource* source);
  // The source of the window's lanes control, before open().
  void bindLanes(const ui::LaneSource* source);

  // Opens the window on the calling thread, which owns it from now on; it
  // appears on screen when the thread first asks for its events.
  // Refused (false) for a second frame, and for a child or owned window when
  // there is no frame or when called on the frame's own thread.
  bool open();
  // Shown and not closed by a close event that went ahead.
  bool isOpen() const { return id_ != 0 && !closed_; }
  const ui::WindowDefinition& definition() const { return definition_; }
  ui::WindowId id() const { return id_; }

  // The window's next event; nothing once it has closed. The event becomes
  // the thread's current event until handled().
  std::optional<Event> nextEvent();
  // The hooks have handled event with level. A close that was not consumed
  // goes ahead. Every window is then asked to refresh its controls.
  void handled(const Event& event, Level level);

  void redisplay();
  // Gives the keyboard focus to control, or to the next one that can take
  // it (keyboard_focus.h).
  void select(int control);
  // Selects line (1-based) of list control number control and brings it into
  // view, leaving the keyboard focus where it is.
  void selectLine(int control, int line);
  // A push button's new text.
  void setText(int control, const std::string& text);

  ui::Placement placement() const override;
  void place(const ui::Placement& placement) override;
  bool resizable() const override { return definition_.attributes.resizable; }

  // The frame is closing the windows it owns: busy windows may skip work
  // that would only delay their turn to close.
  static bool frameClosing();

 private:
  void post(int code, int control) override;  // from the window layer
  void postChosen(int control, int line) override;
  void frameClosed();  // on the frame's thread, every other window gone

  ui::WindowDefinition definition_;
  ui::WindowSources sources_;
  ui::WindowId id_ = 0;
  EventLoop* loop_ = nullptr;
  bool shown_ = false;
  bool closed_ = false;
};

}  // namespace rt
