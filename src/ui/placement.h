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

// The placement operations a window offers to whoever stores and restores
// it. Called only on the thread that owns the window.
class PlacedWindow {
 public:
  virtual ~PlacedWindow() = default;
  virtual Geometry geometry() const = 0;  // normal (not maximised) geometry
  virtual void setX(int x) = 0;
  virtual void setY(int y) = 0;
  virtual void setWidth(int width) = 0;
  virtual void setHeight(int height) = 0;
  virtual bool resizable() const = 0;  // can the user resize it
  virtual bool maximized() const = 0;
  virtual void setMaximized(bool on) = 0;
  virtual bool minimized() const = 0;
  virtual void setMinimized(bool on) = 0;
};

}  // namespace rt::ui
