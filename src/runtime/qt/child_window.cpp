/*
 * Wraps a window's client widget in a QMdiSubWindow inside the frame's MDI area. It converts
 * between client rectangles and the sub-window's outer geometry by adding or removing the
 * sub-window's contents margins. It reports activation changes that come from the sub-window's
 * state signal. The constructor's order matters: the sub-window must join the area before its menu
 * is named, and it must be shown before it is placed.
 */
#include "runtime/qt/child_window.h"

#include <QMdiArea>

#include "runtime/qt/child_system_menu.h"
#include "runtime/qt/plain_text.h"
#include "runtime/qt/window_flags.h"
#include "ui/tiling.h"

namespace rt::qt {

ChildWindow::ChildWindow(const ui::WindowDefinition& definition, const Ties& ties, QMdiArea& area,
                         const ui::WindowSources& sources, bool fullWindowDrag)
    : LayerWindow(definition, ties), area_(area), sub_(new QMdiSubWindow) {
  auto* client = new QWidget;
  buildClient(*client, sources);
  sub_->setWidget(client);
  sub_->setWindowTitle(qtText(definition.caption));
  sub_->setAccessibleName(qtText(definition.caption));
  area_.addSubWindow(sub_, windowFlags(definition, Qt::SubWindow));
  // The sub-window must already be in the area here, so that mdiArea() is set and its menu
  // pictures are shared with the area's other sub-windows.
  nameSystemMenu(*sub_);
  setFullWindowDrag(fullWindowDrag);
  connect(sub_, &QMdiSubWindow::windowStateChanged, this,
          [this](Qt::WindowStates before, Qt::WindowStates now) {
            // Only a change of the active bit is reported, so maximizing or minimizing a window
            // that stays active sends nothing.
            if ((now & Qt::WindowActive) != (before & Qt::WindowActive))
              reportActivation((now & Qt::WindowActive) != 0);
          });
  watch(*client);
  sub_->show();  // the sub-window knows its frame margins once shown
  placeAsDefined();
}

ChildWindow::~ChildWindow() {
  unwatch();
  // Disconnecting first means no state change emitted while the sub-window is deleted can reach
  // this half-destroyed object.
  sub_->disconnect(this);
  delete sub_;
}

void ChildWindow::activate() {
  area_.setActiveSubWindow(sub_);
}

void ChildWindow::setFullWindowDrag(bool on) {
  // The options are inverted: with full-window drag on, Qt's outline move and outline resize are
  // off.
  sub_->setOption(QMdiSubWindow::RubberBandMove, !on);
  sub_->setOption(QMdiSubWindow::RubberBandResize, !on);
}

QRect ChildWindow::clientRect() const {
  const QRect contents = sub_->contentsRect();
  // Offsets the contents rectangle by the sub-window's position, giving viewport coordinates. For
  // example, a sub-window at (10,20) with contents at (4,24) puts the client at (14,44).
  return QRect(sub_->pos() + contents.topLeft(), contents.size());
}

void ChildWindow::placeClient(const QRect& rect) {
  // Growing by the margins makes the client area itself land on rect, with the frame drawn around
  // it.
  sub_->setGeometry(rect.marginsAdded(sub_->contentsMargins()));
}

QRect ChildWindow::seenWhole(const QRect& rect) const {
  // The sub-window's outer rectangle, decorations included, within the
  // area's viewport, whose coordinates sub-windows are placed in.
  if (!area_.isVisible()) return rect;  // not laid out: its size means nothing yet
  const QMargins margins = sub_->contentsMargins();
  const QRect outer = rect.marginsAdded(margins);
  const QRect area = area_.viewport()->rect();
  const ui::Geometry kept = ui::keptWhole({outer.x(), outer.y(), outer.width(), outer.height()},
                                          {area.x(), area.y(), area.width(), area.height()});
  // Fitting is done on the outer rectangle; removing the margins afterwards returns a client
  // rectangle again.
  return QRect(kept.x, kept.y, kept.width, kept.height).marginsRemoved(margins);
}

void ChildWindow::resizeClient(const QSize& size) {
  const QMargins margins = sub_->contentsMargins();
  sub_->resize(size.grownBy(margins));
}

}  // namespace rt::qt
