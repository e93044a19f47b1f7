/*
 * Gives LayerWindow a single top-level QWidget that is both the window and its client area. It is
 * placed and resized through the shared top-level helpers, with fixedSize_ set for definitions the
 * user cannot resize. The constructor runs buildClient, watch and placeAsDefined only once widget_
 * exists, and the destructor unwatches before deleting it.
 */
#include "runtime/qt/owned_window.h"

#include <QWidget>

#include "runtime/qt/plain_text.h"
#include "runtime/qt/top_level_placement.h"
#include "runtime/qt/window_flags.h"

namespace rt::qt {

OwnedWindow::OwnedWindow(const ui::WindowDefinition& definition, const Ties& ties, QWidget* owner,
                         const ui::WindowSources& sources)
    : LayerWindow(definition, ties),
      widget_(new QWidget(owner, windowFlags(definition, Qt::Window))),
      fixedSize_(!rt::qt::userResizable(definition)) {
  widget_->setWindowTitle(qtText(definition.caption));
  buildClient(*widget_, sources);
  watch(*widget_);
  placeAsDefined();
}

OwnedWindow::~OwnedWindow() {
  unwatch();
  delete widget_;
}

void OwnedWindow::activate() {
  widget_->raise();
  widget_->activateWindow();
}

QRect OwnedWindow::clientRect() const {
  return widget_->geometry();
}

void OwnedWindow::placeClient(const QRect& rect) {
  placeTopLevel(*widget_, rect, fixedSize_);
}

bool OwnedWindow::positionKnown() const {
  return topLevelPositionsKnown();
}

void OwnedWindow::resizeClient(const QSize& size) {
  resizeTopLevel(*widget_, size, fixedSize_);
}

}  // namespace rt::qt
