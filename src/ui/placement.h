#pragma once
// Where a window stands and how large it is, in the window's own dialog units,
// and whether it is maximised or minimised.

namespace rt::ui {

// A position or size that is not given: a definition leaves it to the system
// or to the natural size, a placement leaves it as it is, a stored placement
// never writes or applies it.
inline constexpr int kNotGiven = -2147483647 - 1;

struct Geometry {
  int x = 0, y = 0, width = 0, height = 0;
  // False where the window system does not tell a program where its
  // top-level windows stand (Wayland): x and y then mean nothing.
  bool positionKnown = true;
  bool operator==(const Geometry&) const = default;
};

struct WindowState {
  bool maximized = false;
  bool minimized = false;
  bool operator==(const WindowState&) const = default;
};

// A window's whole placement, read and set as one value: its normal (not
// maximised) geometry and its state. Placing a window sets the normal
// geometry first, so a maximised or minimised window comes back to it when
// restored; a maximised window that is minimised comes back maximised.
struct Placement {
  Geometry geometry;
  WindowState state;
  bool operator==(const Placement&) const = default;
};

// What a window in state shows and reports: a minimised window is not also
// maximised, though it comes back maximised.
WindowState shownState(const WindowState& state);

// wanted over now: the fields wanted leaves kNotGiven keep their value.
Geometry merged(const Geometry& now, const Geometry& wanted);

// The placement operations a window offers to whoever stores and restores
// it. Called only on the thread that owns the window.
class PlacedWindow {
 public:
  virtual ~PlacedWindow() = default;
  virtual Placement placement() const = 0;
  // Positions and sizes left kNotGiven keep their value.
  virtual void place(const Placement& placement) = 0;
  virtual bool resizable() const = 0;  // can the user resize it
};

}  // namespace rt::ui
