// lumo's own icon on every window the program shows: message boxes, the
// frame, its child windows (drawn in their title bars), owned windows and
// the help window. No window may fall back to the toolkit's logo.

#include <gmock/gmock.h>

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWindow>
#include <cstdlib>
#include <string>
#include <vector>

#include "qt_gui_support.h"
#include "runtime/qt/application_icon.h"
#include "support/session.h"

namespace {

using rt::ui::kOk;

constexpr int kPictureSize = 32;
constexpr int kViewerButton = 3, kUnlockedWriterButton = 2, kGreenButton = 2;

// The padlock's face: a colour of lumo's icon that neither the toolkit's logo
// nor the title bars use. Channels may differ this much after scaling.
const QColor kPadlockFace(0xf4, 0xc2, 0x4f);
constexpr int kColourTolerance = 24;

bool isLumoIcon(const QIcon& icon) {
  const QImage lumo = rt::qt::applicationIcon().pixmap(kPictureSize).toImage();
  return !icon.isNull() && icon.pixmap(kPictureSize).toImage() == lumo;
}

bool nearPadlockFace(QColor c) {
  return std::abs(c.red() - kPadlockFace.red()) <= kColourTolerance &&
         std::abs(c.green() - kPadlockFace.green()) <= kColourTolerance &&
         std::abs(c.blue() - kPadlockFace.blue()) <= kColourTolerance;
}

// Whether the icon drawn at the left of a child window's title bar shows the
// padlock: the window is drawn and that corner searched for the face colour.
bool titleBarShowsPadlock(QMdiSubWindow& child) {
  QStyleOptionTitleBar option;
  option.initFrom(&child);
  option.subControls = QStyle::SC_All;
  option.titleBarFlags = child.windowFlags();
  option.titleBarState = child.windowState();
  option.rect = QRect(0, 0, child.width(),
                      child.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &child));
  const QRect place = child.style()->subControlRect(QStyle::CC_TitleBar, &option,
                                                    QStyle::SC_TitleBarSysMenu, &child);
  if (place.isEmpty()) return false;
  const QImage drawn = child.grab(place).toImage();
  for (int y = 0; y < drawn.height(); ++y)
    for (int x = 0; x < drawn.width(); ++x)
      if (nearPadlockFace(drawn.pixelColor(x, y))) return true;
  return false;
}

// The titles of the windows on screen whose icon is not lumo's, each with
// what is wrong; display thread.
std::vector<std::string> windowsWithoutLumoIcon() {
  std::vector<std::string> faults;
  const auto fault = [&](const QWidget& window, const char* what) {
    faults.push_back("\"" + window.windowTitle().toStdString() + "\" (" +
                     window.metaObject()->className() + "): " + what);
  };
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    if (!isLumoIcon(window->windowIcon())) fault(*window, "window icon");
    if (window->windowHandle() == nullptr || !isLumoIcon(window->windowHandle()->icon()))
      fault(*window, "icon given to the window system");
    for (QMdiSubWindow* child : window->findChildren<QMdiSubWindow*>()) {
      if (!child->isVisible()) continue;
      if (!isLumoIcon(child->windowIcon())) fault(*child, "window icon");
      if (!titleBarShowsPadlock(*child)) fault(*child, "title bar");
    }
  }
  return faults;
}

std::vector<std::string> visibleTitles() {
  std::vector<std::string> titles;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (window->isVisible()) titles.push_back(window->windowTitle().toStdString());
  return titles;
}

std::vector<std::string> checkOnDisplay() {
  return gui::layer().onDisplay([] { return windowsWithoutLumoIcon(); });
}

}  // namespace

TEST(QtWindowIcon, EveryWindowAndBoxShowsLumosIcon) {
  EXPECT_FALSE(gui::layer().onDisplay([] { return QApplication::windowIcon().isNull(); }));

  Session session;
  session.start();
  session.nextBox();  // the first start-up box, before anything else is open
  EXPECT_THAT(checkOnDisplay(), testing::IsEmpty());
  session.answer(kOk);
  session.nextBox();
  session.answer(kOk);
  session.waitForWindow("Application");

  auto& ui = session.ui();
  ASSERT_TRUE(ui.chooseMenu(gui::testNumber()));
  const auto launcher = session.waitForWindow("Caption");
  ASSERT_TRUE(ui.press(launcher, kViewerButton));
  session.waitForWindow("Global Queue");
  ASSERT_TRUE(ui.press(launcher, kUnlockedWriterButton));
  session.waitForWindow("Modificando Global Queue");
  ASSERT_TRUE(ui.chooseMenu(gui::kHelpOnHelpNumber));
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Semaforos")));
  const auto semaforo = session.waitForWindow("Semaforo");
  ASSERT_TRUE(ui.press(semaforo, kGreenButton));
  const auto question = session.nextBox();
  EXPECT_EQ(question.caption, "Mensaje");

  const auto titles = gui::layer().onDisplay([] { return visibleTitles(); });
  EXPECT_GE(titles.size(), 4u) << "frame, viewer, help window and question box";
  EXPECT_THAT(checkOnDisplay(), testing::IsEmpty());
  session.answer(rt::ui::kNo);
}
