/*
 * Carries out the frame's standard menu actions on the MDI area: tiling, cascading, arranging
 * icons, clipboard commands on the focused widget, and the help and print setup windows. The
 * object is a QObject child of the area, so Qt deletes it with the area. The help and print setup
 * windows are made on first use. Their destruction bumps the change counter, so automation sees
 * openDialogs change. Positions come from the shared functions in ui/tiling.h, in the same numbers
 * for every layer that uses them.
 */
#include "runtime/qt/standard_actions.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPageSetupDialog>
#include <QPrinter>

#include "runtime/qt/change_counter.h"
#include "runtime/qt/dialog_units.h"
#include "runtime/qt/focus_tracker.h"
#include "runtime/qt/help_window.h"
#include "runtime/qt/layer_window.h"
#include "runtime/qt/list_control.h"
#include "runtime/qt/plain_text.h"
#include "ui/frame_dialogs.h"
#include "ui/tiling.h"

namespace rt::qt {
namespace {

// The list a widget belongs to, if any (the focus may sit on a part of it).
ListControl* listOf(QWidget* widget) {
  // The walk goes up through parents, so focus on an inner part of a list still counts as that
  // list.
  for (; widget != nullptr; widget = widget->parentWidget())
    if (auto* list = qobject_cast<ListControl*>(widget)) return list;
  return nullptr;
}

}  // namespace

StandardActions::StandardActions(LayerWindow& frame, QMdiArea& area, const FocusTracker& focus,
                                 ChangeCounter& changes)
    : QObject(&area), frame_(frame), area_(area), focus_(focus), changes_(changes) {}

StandardActions::~StandardActions() {
  // data() gives the raw pointer; a window never made is null, and deleting null does nothing.
  delete help_.data();
  delete printSetup_.data();
}

void StandardActions::run(ui::StandardAction action) {
  switch (action) {
    case ui::StandardAction::Tile: tile(); break;
    case ui::StandardAction::Cascade: cascade(); break;
    case ui::StandardAction::ArrangeIcons: arrangeIcons(); break;
    case ui::StandardAction::HelpOnHelp: showHelpOnHelp(); break;
    case ui::StandardAction::Cut:
    case ui::StandardAction::Copy:
    case ui::StandardAction::Paste: clipboard(action); break;
    // Closing acts as the frame's close box, so the program gets the same close request a user
    // would send.
    case ui::StandardAction::Close: frame_.pressCloseBox(); break;
    case ui::StandardAction::PrintSetup: showPrintSetup(); break;
    // These actions do nothing here.
    case ui::StandardAction::None:
    case ui::StandardAction::WindowList:
    case ui::StandardAction::HelpContents:  // the program names no help file
    case ui::StandardAction::HelpSearch: break;
  }
}

std::vector<std::string> StandardActions::openDialogs() const {
  return ui::openDialogs({.help = help_ != nullptr && help_->isVisible(),
                          .printSetup = printSetup_ != nullptr && printSetup_->isVisible()});
}

// The child windows Tile and Cascade move, in opening order (ui/tiling.h).
std::vector<QMdiSubWindow*> StandardActions::arranged() const {
  std::vector<QMdiSubWindow*> moved;
  for (QMdiSubWindow* sub : area_.subWindowList(QMdiArea::CreationOrder)) {
    const ui::WindowState state{sub->isMaximized(), sub->isMinimized()};
    // Stays windows are skipped. RestoredAndMoves windows are restored first, so the new geometry
    // applies to their normal size.
    const ui::Arranging arranging = ui::arranging(state, sub->isVisible());
    if (arranging == ui::Arranging::Stays) continue;
    if (arranging == ui::Arranging::RestoredAndMoves) sub->showNormal();
    moved.push_back(sub);
  }
  return moved;
}

void StandardActions::tile() {
  const std::vector<QMdiSubWindow*> moved = arranged();
  const QRect space = area_.viewport()->rect();
  const std::vector<ui::Geometry> places =
      ui::tileSideBySide({space.x(), space.y(), space.width(), space.height()}, moved.size());
  for (std::size_t i = 0; i < moved.size(); ++i) {
    const ui::Geometry& place = places[i];
    moved[i]->setGeometry(place.x, place.y, place.width, place.height);
  }
}

// The step is in each window's own dialog units, so that the in-memory layer
// steps its windows by the same numbers.
void StandardActions::cascade() {
  const std::vector<QMdiSubWindow*> moved = arranged();
  const ui::Geometry origin{};
  for (std::size_t i = 0; i < moved.size(); ++i) {
    // The step is converted with each window's own font, so two windows at the same step count can
    // land at different pixel offsets.
    const DialogUnits units(moved[i]->widget()->font());
    const ui::Corner corner = ui::cascadeCorner(origin, i, ui::kCascadeStep);
    moved[i]->move(units.toPixelsX(corner.x), units.toPixelsY(corner.y));
    moved[i]->raise();
  }
}

// Minimised child windows in rows along the bottom of the area (ui/tiling.h).
void StandardActions::arrangeIcons() {
  std::vector<QMdiSubWindow*> icons;
  std::vector<ui::Geometry> sizes;
  for (QMdiSubWindow* sub : area_.subWindowList(QMdiArea::CreationOrder)) {
    // Only minimised windows that are visible take part.
    if (!sub->isMinimized() || !sub->isVisible()) continue;
    icons.push_back(sub);
    sizes.push_back({0, 0, sub->width(), sub->height()});
  }
  const QRect space = area_.viewport()->rect();
  const std::vector<ui::Corner> corners =
      ui::iconCorners({space.x(), space.y(), space.width(), space.height()}, sizes);
  for (std::size_t i = 0; i < icons.size(); ++i) icons[i]->move(corners[i].x, corners[i].y);
}

void StandardActions::showHelpOnHelp() {
  if (help_ == nullptr) {
    help_ = new HelpWindow(&frame_.window());
    // Bumping on destruction lets automation see the help window disappear from openDialogs.
    connect(help_, &QObject::destroyed, this, [this] { changes_.bump(); });
  }
  help_->show();
  help_->raise();
  changes_.bump();
}

void StandardActions::showPrintSetup() {
  if (printSetup_ == nullptr) {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    printSetup_ = new QPageSetupDialog(printer_.get(), &frame_.window());
    // A closed dialog deletes itself, and the next call builds a new one. printer_ is kept, so
    // page settings carry over between openings.
    printSetup_->setAttribute(Qt::WA_DeleteOnClose);
    connect(printSetup_, &QObject::destroyed, this, [this] { changes_.bump(); });
  }
  printSetup_->open();  // window-modal; never a nested event loop
  changes_.bump();
}

void StandardActions::clipboard(ui::StandardAction action) {
  QWidget* target = focus_.focused();
  if (ListControl* list = listOf(target)) {
    // A list's lines can be copied, not cut or replaced.
    if (action != ui::StandardAction::Copy) return;
    const std::string line = list->selectedLineText();
    // An empty selection copies nothing and leaves the clipboard as it was.
    if (line.empty()) return;
    QGuiApplication::clipboard()->setText(qtText(line));
    changes_.bump();
    return;
  }
  if (target == nullptr) return;
  const char* method = action == ui::StandardAction::Cut    ? "cut"
                       : action == ui::StandardAction::Copy ? "copy"
                                                            : "paste";
  const QByteArray signature = QByteArray(method) + "()";
  // The slot is looked up by name, so only widgets that declare cut(), copy() or paste() are acted
  // on. Any other widget is left alone, and the counter does not move.
  if (target->metaObject()->indexOfSlot(signature.constData()) < 0) return;
  QMetaObject::invokeMethod(target, method);
  changes_.bump();
}

}  // namespace rt::qt
