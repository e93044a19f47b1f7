// The frame and its windows on Qt: close boxes only report, menu entries are
// reported or carried out, the window list names child windows only, the
// status bar's zones and messages, outline dragging, child placement with
// maximising and restoring, and a child window's system menu and keys.

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTest>
#include <map>
#include <string>
#include <vector>

#include "qt_gui_support.h"
#include "runtime/qt/dialog_units.h"
#include "windows/main_frame.h"

namespace {

using rt::ui::WindowKind;

// Returns a 120 x 50 child definition with the dialog frame turned off and both resizing and the
// maximise box turned on. The system-menu test below contrasts a child built this way with a fixed
// one: only this kind lists the restore, size and maximise entries.
rt::ui::WindowDefinition resizableChild(const std::string& caption) {
  auto definition = gui::windowDefinition(WindowKind::Child, caption, 120, 50);
  definition.attributes.dialogFrame = false;
  definition.attributes.resizable = definition.attributes.maximizeBox = true;
  return definition;
}

// Each close request, whether for the frame, a child or an owned window, has to reach that
// window's own event record. A request must not hide or destroy the window.
TEST(QtFrame, CloseBoxesOnlyReportTheRequest) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::OpenWindow child(gui::windowDefinition(WindowKind::Child, "Caption", 279, 28), frame.id());
  gui::OpenWindow owned(gui::windowDefinition(WindowKind::Owned, "Global Queue", 100, 50),
                        frame.id());
  auto& ui = gui::layer().automation();
  for (gui::OpenWindow* window : {&frame, &child, &owned}) {
    ASSERT_TRUE(ui.close(window->id()));
    EXPECT_TRUE(window->events().waitFor(rt::ui::kEventCloseWindow));
    // The window is still visible after its close box is used, so the decision to close is left to
    // the program that hears the event.
    gui::layer().onDisplay([&] { EXPECT_TRUE(gui::layer().widget(window->id())->isVisible()); });
  }
  // All three windows still exist after the three close requests.
  EXPECT_EQ(ui.windows().size(), 3u);
  // Clearing the frame's events first means the wait below can only be met by the Exit choice, not
  // by the close event recorded in the loop.
  frame.events().clear();
  ASSERT_TRUE(ui.chooseMenu(gui::kExitNumber));
  EXPECT_TRUE(frame.events().waitFor(rt::ui::kEventCloseWindow)) << "E&xit is the close box";
}

TEST(QtFrame, MenuEntriesAreReportedOrCarriedOut) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  auto& ui = gui::layer().automation();
  EXPECT_EQ(ui.menuTitles(),
            (std::vector<std::string>{"&File", "Test", "&Edit", "&Window", "&Help"}));
  EXPECT_EQ(ui.menuEntries(0), (std::vector<std::string>{"P&rint Setup...", "", "E&xit"}));

  // The test entry is reported to the program as accepted. Help on Help and Print Setup, by
  // contrast, open dialogs and are never reported.
  ASSERT_TRUE(ui.chooseMenu(gui::testNumber()));
  EXPECT_TRUE(frame.events().waitFor(rt::ui::kEventAccepted, gui::testNumber()));
  ASSERT_TRUE(ui.chooseMenu(gui::kHelpOnHelpNumber));
  EXPECT_EQ(ui.openDialogs(), (std::vector<std::string>{"help"}));
  ASSERT_TRUE(ui.chooseMenu(gui::kPrintSetupNumber));
  EXPECT_EQ(ui.openDialogs(), (std::vector<std::string>{"help", "print setup"}));
  EXPECT_EQ(frame.events().count(rt::ui::kEventAccepted, gui::kHelpOnHelpNumber), 0);
  EXPECT_EQ(frame.events().count(rt::ui::kEventAccepted, gui::kPrintSetupNumber), 0);
  // Number 0 matches separators and menus that have no number, so choosing it must fail.
  EXPECT_FALSE(ui.chooseMenu(0)) << "separators and unnumbered menus cannot be chosen";
  EXPECT_FALSE(ui.chooseMenu(lumo::kMenuTest)) << "a menu is opened, not chosen";

  // The menu bar's actions are read on the display thread. Their accessible names drop the
  // mnemonic sign ("&File" becomes "File"), and the File menu's second action is the separator
  // that menuEntries reports as "".
  gui::layer().onDisplay([&] {
    const auto* bar = static_cast<QMainWindow*>(gui::layer().widget(frame.id()))->menuBar();
    std::vector<QMenu*> menus;
    for (QAction* action : bar->actions()) menus.push_back(action->menu());
    ASSERT_EQ(menus.size(), 5u);
    EXPECT_EQ(menus.at(0)->accessibleName(), QStringLiteral("File"));
    EXPECT_EQ(menus.at(3)->accessibleName(), QStringLiteral("Window"));
    EXPECT_TRUE(menus.at(0)->actions().at(1)->isSeparator());
  });
}

// Only Child windows are named in the window list; the owned viewer is left out.
TEST(QtFrame, WindowListNamesTheChildWindowsOnly) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  auto& ui = gui::layer().automation();
  gui::OpenWindow launcher(gui::windowDefinition(WindowKind::Child, "Caption", 279, 28),
                           frame.id());
  gui::OpenWindow viewer(gui::windowDefinition(WindowKind::Owned, "Global Queue", 100, 50),
                         frame.id());
  {
    // The semaphore window is scoped so that the check after the block shows its entry leaving the
    // list when the window is destroyed.
    gui::OpenWindow semaphore(gui::windowDefinition(WindowKind::Child, "Semaforo", 186, 50),
                              frame.id());
    EXPECT_EQ(ui.windowList(), (std::vector<std::string>{"Caption", "Semaforo"}));
  }
  EXPECT_EQ(ui.windowList(), (std::vector<std::string>{"Caption"}));
  // The Window menu's own entries are only the three arrange commands; the window names are not
  // among them.
  EXPECT_EQ(ui.menuEntries(3), (std::vector<std::string>{"T&ile", "&Cascade", "&Arrange Icons"}));
}

// The status bar has four zones. Zones 1 to 3 are sized in dialog units of the status font, and
// the first zone shows the highlighted entry's message.
TEST(QtFrame, StatusZonesInTheStatusFontsUnitsAndMenuMessages) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  auto& ui = gui::layer().automation();
  // All four zones start empty.
  EXPECT_EQ(ui.statusZones(), (std::vector<std::string>{"", "", "", ""}));
  ASSERT_TRUE(ui.highlightMenu(gui::kExitNumber));
  EXPECT_EQ(ui.statusZones().at(0), "Exit this application");
  ASSERT_TRUE(ui.highlightMenu(gui::testNumber()));
  EXPECT_EQ(ui.statusZones().at(0), "") << "an entry without a message clears it";

  gui::layer().onDisplay([&] {
    auto* main = static_cast<QMainWindow*>(gui::layer().widget(frame.id()));
    const auto zones = main->statusBar()->findChildren<QLabel*>();
    ASSERT_EQ(zones.size(), 4);
    // Dialog units are taken from the Helv 8-point, weight 400 font. The fixed zones must then
    // measure exactly 80, 120 and 45 units converted to pixels.
    const rt::qt::DialogUnits units(rt::qt::windowFont({"Helv", 8, 400}));
    EXPECT_EQ(zones.at(1)->width(), units.toPixelsX(80));
    EXPECT_EQ(zones.at(2)->width(), units.toPixelsX(120));
    EXPECT_EQ(zones.at(3)->width(), units.toPixelsX(45));
    // The first zone only has to be wider than one unit, because it takes whatever width the fixed
    // zones leave.
    EXPECT_GT(zones.at(0)->width(), units.toPixelsX(1)) << "the first zone takes the rest";
  });
}

TEST(QtFrame, ChildWindowsMoveAsOutlinesWhenFullWindowDragIsOff) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::OpenWindow before(resizableChild("Before"), frame.id());
  auto& ui = gui::layer().automation();
  // Returns true only when both rubber-band options, for moving and for resizing, are set on the
  // sub-window. It reads them on the display thread.
  auto outlines = [](const gui::OpenWindow& window) {
    return gui::layer().onDisplay([&] {
      const auto* sub = static_cast<QMdiSubWindow*>(gui::layer().widget(window.id()));
      return sub->testOption(QMdiSubWindow::RubberBandMove) &&
             sub->testOption(QMdiSubWindow::RubberBandResize);
    });
  };
  // Full-window drag starts on, so no outlines are used.
  EXPECT_FALSE(outlines(before));
  // Turning full-window drag off affects the child that already exists as well as one opened
  // afterwards.
  gui::layer().setFullWindowDrag(false);
  EXPECT_FALSE(ui.fullWindowDrag());
  gui::OpenWindow after(resizableChild("After"), frame.id());
  EXPECT_TRUE(outlines(before));
  EXPECT_TRUE(outlines(after));
  // Turning full-window drag back on clears the outline options from existing children too.
  gui::layer().setFullWindowDrag(true);
  EXPECT_TRUE(ui.fullWindowDrag());
  EXPECT_FALSE(outlines(before));
}

TEST(QtFrame, ChildPlacementSurvivesMaximisingAndRestoring) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::OpenWindow child(resizableChild("Placed"), frame.id());
  auto& ui = gui::layer().automation();

  // The geometry is in the layer's units and is expected back unchanged from geometryOf.
  const rt::ui::Geometry first{10, 20, 150, 60};
  // Clearing the child's events first means the kEventSized waited for below comes from this move.
  child.events().clear();
  ASSERT_TRUE(ui.moveTo(child.id(), first));
  EXPECT_EQ(gui::geometryOf(child.id()), first);
  EXPECT_TRUE(child.events().waitFor(rt::ui::kEventSized));

  // The first flag of WindowState maximises the window. geometryOf then still reports the normal
  // geometry rather than the maximised one.
  gui::setState(child.id(), {true, false});
  EXPECT_EQ(gui::stateOf(child.id()), (rt::ui::WindowState{true, false}));
  EXPECT_EQ(gui::geometryOf(child.id()), first) << "the normal geometry, not the maximised one";

  const rt::ui::Geometry second{30, 40, 100, 45};
  // A geometry set while the window is maximised keeps it maximised, yet is reported at once as
  // the new normal geometry.
  gui::setGeometry(child.id(), second);
  EXPECT_EQ(gui::stateOf(child.id()), (rt::ui::WindowState{true, false}));
  EXPECT_EQ(gui::geometryOf(child.id()), second);

  gui::setState(child.id(), {false, false});
  // The restore is polled with waitUntil instead of being read once, until both the state and the
  // applied geometry settle.
  EXPECT_TRUE(rt::ui::waitUntil(ui, [&] {
    return gui::stateOf(child.id()) == rt::ui::WindowState{} &&
           gui::geometryOf(child.id()) == second;
  })) << "restoring applies what was set while maximised";

  // Minimising, the second flag, leaves the normal geometry as it was.
  gui::setState(child.id(), {false, true});
  EXPECT_EQ(gui::stateOf(child.id()), (rt::ui::WindowState{false, true}));
  EXPECT_EQ(gui::geometryOf(child.id()), second);
}

TEST(QtFrame, TileCascadeAndArrangeIconsPlaceTheChildWindows) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::OpenWindow first(resizableChild("First"), frame.id());
  gui::OpenWindow second(resizableChild("Second"), frame.id());
  auto& ui = gui::layer().automation();
  auto& layer = gui::layer();
  // Both children start at the same rectangle, so they overlap before tiling.
  for (const auto* window : {&first, &second}) gui::setGeometry(window->id(), {5, 5, 120, 50});
  // Turns the layer's geometry into a QRect so that intersects and topLeft can be used.
  auto rect = [&](const gui::OpenWindow& window) {
    const auto g = gui::geometryOf(window.id());
    return QRect(g.x, g.y, g.width, g.height);
  };

  ASSERT_TRUE(ui.chooseMenu(gui::kTileNumber));
  EXPECT_FALSE(rect(first).intersects(rect(second))) << "tiled side by side";
  // The sizes are taken after tiling so that cascading can be checked against them.
  const QSize firstSize = rect(first).size(), secondSize = rect(second).size();
  ASSERT_TRUE(ui.chooseMenu(gui::kCascadeNumber));
  // Cascading puts the window opened first nearer the area's origin.
  EXPECT_LT(rect(first).topLeft().manhattanLength(), rect(second).topLeft().manhattanLength());
  EXPECT_TRUE(rect(first).intersects(rect(second))) << "stacked";
  EXPECT_EQ(rect(first).size(), firstSize) << "cascading keeps the sizes";
  EXPECT_EQ(rect(second).size(), secondSize);

  // Both children are minimised so that Arrange Icons lines them up along the bottom of the MDI
  // area.
  for (const auto* window : {&first, &second}) gui::setState(window->id(), {false, true});
  ASSERT_TRUE(ui.chooseMenu(gui::kArrangeNumber));
  layer.onDisplay([&] {
    const auto* one = gui::layer().widget(first.id());
    const auto* two = gui::layer().widget(second.id());
    const QWidget* area = one->parentWidget();
    EXPECT_EQ(one->geometry().bottom(), area->rect().bottom()) << "along the bottom";
    EXPECT_EQ(two->geometry().bottom(), area->rect().bottom());
    EXPECT_EQ(one->x(), 0);
    // QRect's right() is x + width - 1, so a second icon placed right after the first begins at
    // right() + 1.
    EXPECT_EQ(two->x(), one->geometry().right() + 1) << "side by side, in opening order";
  });
}

TEST(QtFrame, ActivatingAWindowReportsTheFocus) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::OpenWindow first(resizableChild("First"), frame.id());
  gui::OpenWindow second(resizableChild("Second"), frame.id());
  // Clearing first's events before the select call means the gain-focus event comes from the
  // select, not from opening the window.
  first.events().clear();
  gui::layer().select(first.id(), 1);
  EXPECT_TRUE(first.events().waitFor(rt::ui::kEventGainFocus));
}

// A child window's system menu speaks Spanish and offers what its boxes
// and frame allow; Ctrl+F4 on the frame closes the active child window as
// its close box does (the program hears the request), and Alt+- opens the
// active child's system menu.
TEST(QtFrame, ChildWindowsHaveASpanishSystemMenuAndCtrlF4AsksTheActiveOneToClose) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::OpenWindow fixed(
      gui::windowDefinition(WindowKind::Child, "Modificando Global Queue", 144, 8), frame.id());
  gui::OpenWindow sizable(resizableChild("Semaforo"), frame.id());
  // Lists the texts of the visible, non-separator actions in a child's system menu, mnemonics and
  // shortcut text included.
  const auto shownEntries = [](QWidget* window) {
    std::vector<std::string> texts;
    for (QAction* action : static_cast<QMdiSubWindow*>(window)->systemMenu()->actions())
      if (action->isVisible() && !action->isSeparator())
        texts.push_back(action->text().toStdString());
    return texts;
  };
  gui::layer().onDisplay([&] {
    // The fixed child offers only move and close; the sizable one also offers restore, size and
    // maximise.
    EXPECT_EQ(shownEntries(gui::layer().widget(fixed.id())),
              (std::vector<std::string>{"&Mover", "&Cerrar\tCtrl+F4"}));
    EXPECT_EQ(shownEntries(gui::layer().widget(sizable.id())),
              (std::vector<std::string>{"&Restaurar", "&Mover", "&Tamaño", "Ma&ximizar",
                                        "&Cerrar\tCtrl+F4"}));
  });

  // Every child window shows the same pictures beside its entries, drawn
  // once for them all: the two windows' entries share each picture.
  gui::layer().onDisplay([&] {
    // Maps each system-menu entry that has an icon to the icon's cache key. Equal keys for the
    // same entry in both windows mean both windows share one drawn picture.
    const auto pictures = [](QWidget* window) {
      std::map<std::string, qint64> keys;
      for (QAction* action : static_cast<QMdiSubWindow*>(window)->systemMenu()->actions())
        if (!action->icon().isNull())
          keys[action->text().toStdString()] = action->icon().cacheKey();
      return keys;
    };
    const auto fixedPictures = pictures(gui::layer().widget(fixed.id()));
    const auto sizablePictures = pictures(gui::layer().widget(sizable.id()));
    // Checked as non-empty so that the comparison loop cannot pass without checking anything.
    ASSERT_FALSE(fixedPictures.empty());
    for (const auto& [entry, key] : fixedPictures) {
      ASSERT_TRUE(sizablePictures.contains(entry)) << entry;
      EXPECT_EQ(sizablePictures.at(entry), key) << entry;
    }
  });

  // Each case makes one child active, presses Ctrl+F4 and checks that only that child hears the
  // close request.
  struct Case {
    const char* name;
    gui::OpenWindow* active;
    gui::OpenWindow* other;
  };
  for (const Case c :
       {Case{"the fixed one", &fixed, &sizable}, Case{"the sizable one", &sizable, &fixed}}) {
    SCOPED_TRACE(c.name);
    // All three records are cleared so that the counts below see only this key press.
    c.active->events().clear();
    c.other->events().clear();
    frame.events().clear();
    gui::layer().onDisplay([&] {
      auto* sub = static_cast<QMdiSubWindow*>(gui::layer().widget(c.active->id()));
      // The sub-window is made active and the frame becomes the application's active window, so
      // the shortcut is handled by the frame with this child as the target.
      sub->mdiArea()->setActiveSubWindow(sub);
      QWidget* main = gui::layer().widget(frame.id());
      QApplication::setActiveWindow(main);
      QTest::keyClick(main, Qt::Key_F4, Qt::ControlModifier);
    });
    EXPECT_TRUE(c.active->events().waitFor(rt::ui::kEventCloseWindow));
    gui::layer().onDisplay([&] {
      EXPECT_TRUE(gui::layer().widget(c.active->id())->isVisible()) << "the program decides";
    });
    // Neither the other child nor the frame may hear a close request.
    EXPECT_EQ(c.other->events().count(rt::ui::kEventCloseWindow), 0);
    EXPECT_EQ(frame.events().count(rt::ui::kEventCloseWindow), 0);
  }

  // Alt+- on the frame opens the active child's system menu. The menu is hidden afterwards so that
  // it does not stay open once the test ends.
  gui::layer().onDisplay([&] {
    auto* sub = static_cast<QMdiSubWindow*>(gui::layer().widget(fixed.id()));
    sub->mdiArea()->setActiveSubWindow(sub);
    QWidget* main = gui::layer().widget(frame.id());
    QApplication::setActiveWindow(main);
    QTest::keyClick(main, Qt::Key_Minus, Qt::AltModifier);
    QMenu* menu = sub->systemMenu();
    EXPECT_TRUE(menu->isVisible());
    menu->hide();
  });
}

}  // namespace
