/*
 * Builds the application frame: a main window whose central widget is the client area, with menus
 * from the definition, an optional status bar and the standard actions, then places it as defined.
 * Menu choices come back through chosen, which posts an accepted event for plain entries and runs
 * standard actions otherwise, and highlights show their message in the status bar. The client rect
 * leaves out the menu bar, so clientRect, placeClient and resizeClient take away or add menuHeight
 * when they convert to and from the main window's geometry.
 */
#include "runtime/qt/frame_window.h"

#include <QLayout>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>

#include "runtime/qt/child_system_menu.h"
#include "runtime/qt/client_area.h"
#include "runtime/qt/plain_text.h"
#include "runtime/qt/standard_actions.h"
#include "runtime/qt/top_level_placement.h"
#include "runtime/qt/window_flags.h"
#include "ui/events.h"

namespace rt::qt {

FrameWindow::FrameWindow(const ui::WindowDefinition& definition, const Ties& ties,
                         const FocusTracker& focus, ui::StatusSource* status)
    : LayerWindow(definition, ties),
      main_(new QMainWindow(nullptr, windowFlags(definition, Qt::Window))),
      area_(newClientArea()),
      fixedSize_(!rt::qt::userResizable(definition)) {
  main_->setWindowTitle(qtText(definition.caption));
  main_->setAccessibleName(qtText(definition.caption));
  area_->setAccessibleName(qtText(definition.caption));
  main_->setCentralWidget(area_);
  // The callbacks capture this, so menu choices and highlights reach chosen and highlighted below.
  menus_ = new FrameMenus(
      *main_->menuBar(), definition.menus, [this](const FrameMenus::Item& item) { chosen(item); },
      [this](const std::string& message) { highlighted(message); });
  if (definition.statusBar) {
    status_.emplace(*main_->statusBar(), *definition.statusBar, status, [this] { changed(); });
    if (!topLevelPositionsKnown())
      status_->setResting({kPositionsUnknownStatus, kPositionsUnknownTold});
  }
  actions_ = new StandardActions(*this, *area_, focus, ties.changes);
  addChildWindowKeys(*main_, *area_);
  // From here the base class follows the main window's close, activation, move and resize events.
  watch(*main_);
  // The menu bar's height, which is not part of the client area, is known
  // once the layout has run; it can change with the width, hence twice.
  main_->layout()->activate();
  placeAsDefined();
  main_->layout()->activate();
  placeAsDefined();
}

FrameWindow::~FrameWindow() {
  // The filters are removed before main_ is deleted, so none is left on a deleted window.
  unwatch();
  delete main_;
}

void FrameWindow::activate() {
  main_->raise();
  main_->activateWindow();
}

std::vector<std::string> FrameWindow::statusZones() const {
  return status_ ? status_->texts() : std::vector<std::string>{};
}

std::vector<std::string> FrameWindow::statusDescriptions() const {
  return status_ ? status_->descriptions() : std::vector<std::string>{};
}

void FrameWindow::refreshStatus() {
  if (status_) status_->refresh();
}

std::vector<std::string> FrameWindow::openDialogs() const {
  return actions_->openDialogs();
}

void FrameWindow::chosen(const FrameMenus::Item& item) {
  if (item.standard == ui::StandardAction::None)
    post(ui::kEventAccepted, item.number);
  else
    actions_->run(item.standard);
}

void FrameWindow::highlighted(const std::string& message) {
  // The status bar counts as changed only when showHelp reports that the shown text was altered.
  if (status_ && status_->showHelp(qtText(message))) changed();
}

int FrameWindow::menuHeight() const {
  const QWidget* bar = main_->menuWidget();
  // A hidden or absent menu bar takes no height, so the client rect then equals the window's
  // geometry.
  return bar != nullptr && bar->isVisibleTo(main_) ? bar->height() : 0;
}

QRect FrameWindow::clientRect() const {
  // The client starts below the menu bar: with a 20-pixel bar, a frame at y=100 has its client at
  // y=120, with the same bottom.
  return main_->geometry().adjusted(0, menuHeight(), 0, 0);
}

void FrameWindow::placeClient(const QRect& rect) {
  // The inverse of clientRect: the menu bar's height goes back above the client before the main
  // window is placed.
  placeTopLevel(*main_, rect.adjusted(0, -menuHeight(), 0, 0), fixedSize_);
}

bool FrameWindow::positionKnown() const {
  return topLevelPositionsKnown();
}

void FrameWindow::resizeClient(const QSize& size) {
  // A 400-pixel-high client with a 20-pixel menu bar asks for a 420-pixel window.
  resizeTopLevel(*main_, QSize(size.width(), size.height() + menuHeight()), fixedSize_);
}

}  // namespace rt::qt
