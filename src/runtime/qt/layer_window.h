#pragma once
// One program window on screen, whatever its kind: it turns the definition's
// client area, font, background and controls into widgets, reports close
// requests (513), activation (518) and size changes (561) to the window's
// events, and reads and sets its placement in its own dialog units. The
// close box never closes the window: it goes away when it is destroyed.

#include <QObject>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/qt/dialog_units.h"
#include "ui/list_source.h"
#include "ui/placement.h"
#include "ui/size_report.h"
#include "ui/window_definition.h"
#include "ui/window_layer.h"

class QWidget;

namespace rt::ui {
class ActiveWindow;
}

namespace rt::qt {

class ChangeCounter;
class Controls;

class LayerWindow : public QObject {
  Q_OBJECT

 public:
  // What ties a window to its layer: its id, the program's events for it,
  // the counter of changes on screen, and the layer's active window.
  struct Ties {
    ui::WindowId id = 0;
    ui::WindowEvents& events;
    ChangeCounter& changes;
    ui::ActiveWindow& active;
  };

  LayerWindow(const ui::WindowDefinition& definition, const Ties& ties);

  ui::WindowKind kind() const { return definition_.kind; }
  const std::string& caption() const { return definition_.caption; }
  bool userResizable() const;
  Controls* controls() const { return controls_; }

  // The widget the user sees as the window: a sub-window or a top-level.
  virtual QWidget& window() const = 0;
  virtual void activate() = 0;
  void show();  // a top-level window appears in the placement and state set so far
  // Whether its thread has shown it: from then on the user can act on it.
  bool shown() const { return shown_; }

  ui::Geometry geometry() const;                   // normal (not maximised) geometry
  ui::Geometry frameGeometry() const;              // as it stands now, decorations included
  void setGeometry(const ui::Geometry& geometry);  // a child window seen whole
  // Where the user puts it, as a drag does: the program does not move it in.
  void moveAsUser(const ui::Geometry& geometry);
  ui::WindowState state() const;
  void setState(const ui::WindowState& state);
  // Both, as the window layer reads them; from what the widgets hold, so it
  // asks the window system nothing.
  ui::Placement placement() const { return {geometry(), state()}; }

  void select(int control);  // activates the window and focuses the control
  // Clicks push button control, as the user would: the window becomes
  // active and the button takes the focus. False: no such push button.
  bool press(int control);
  void redisplay();
  void pressCloseBox();  // as the user would: the window only reports it
  // Tells the program its window is asked to close, as the close box does,
  // without going through the window system.
  void reportCloseRequest();

 protected:
  // The client area, in the coordinates the window is placed in: the MDI
  // area's for a child window, the screen's for top-level windows.
  virtual QRect clientRect() const = 0;
  virtual void placeClient(const QRect& rect) = 0;
  virtual void resizeClient(const QSize& size) = 0;  // where the system placed it
  // Where a client area placed at rect stands so that the window is seen
  // whole: as placed, unless the window lives inside another's area.
  virtual QRect seenWhole(const QRect& rect) const { return rect; }
  // Whether the window system tells where the window stands.
  virtual bool positionKnown() const { return true; }

  // For subclasses, once their widgets exist: the client's look and
  // controls, the definition's placement, and the events to watch.
  void buildClient(QWidget& client, const ui::WindowSources& sources);
  void placeAsDefined();
  void watch(QWidget& sizeSource);
  void unwatch();  // before the widgets go
  // The window system made the window active, or turned to another: the
  // window that becomes active gains the focus (ui/active_window.h).
  void reportActivation(bool active);
  void post(int code, int control);
  void changed();

  bool eventFilter(QObject* watched, QEvent* event) override;

  const ui::WindowDefinition definition_;

 private:
  bool inNormalState() const;
  void applyPendingNormal();
  // The normal placement with geometry's given fields over it, in pixels.
  QRect normalMerged(const ui::Geometry& geometry) const;
  void placeNormal(const QRect& rect);  // now, or when the window is restored

  const ui::WindowId id_;
  ui::WindowEvents& events_;
  ChangeCounter& changes_;
  ui::ActiveWindow& active_;
  const DialogUnits units_;
  Controls* controls_ = nullptr;  // owned by the client widget
  QWidget* sizeSource_ = nullptr;
  QRect normal_;
  std::optional<QRect> pendingNormal_;  // set while maximised or minimised
  bool shown_ = false;
  ui::SizeReport sizeReport_;
};

}  // namespace rt::qt
