// Dialog units on Qt: the classic faces measure the classic base units on
// their installed stand-ins, units follow the window's real font, and
// placements round-trip in dialog units.

#include "runtime/qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "qt_gui_support.h"

namespace {

using rt::ui::WindowKind;

// units of a metric divided into parts (4 for widths, 8 for heights).
int pixels(int units, int metric, int parts) {
  return static_cast<int>(std::lround(units * metric / static_cast<double>(parts)));
}

// The base units each classic face had at 8 points on a 96-dpi screen,
// scaled to the size asked for. The program's own sizes must come within
// half a pixel; at other sizes the nearest installed size may miss by one.
struct ClassicUnits {
  const char* face;
  int points;
  double width;  // at 8 points
  double height;
  double band;
};

constexpr double kDefinedBand = 0.5;
constexpr double kNearestBand = 1.0;

TEST(QtDialogUnits, ClassicFacesMeasureTheirClassicBaseUnits) {
  const ClassicUnits cases[] = {
      {"System", 8, 8, 16, kDefinedBand},        {"", 8, 8, 16, kDefinedBand},
      {"MS Sans Serif", 8, 6, 13, kDefinedBand}, {"Helv", 8, 6, 13, kDefinedBand},
      {"System", 12, 8, 16, kNearestBand},       {"MS Sans Serif", 16, 6, 13, kNearestBand},
  };
  gui::layer().onDisplay([&] {
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const double dpi = screen->logicalDotsPerInchY();
    const double ratio = screen->devicePixelRatio();
    for (const ClassicUnits& c : cases) {
      const QFont font = rt::qt::windowFont({c.face, c.points, 400});
      const rt::qt::BaseUnits units = rt::qt::baseUnits(font);
      const double scale = c.points / 8.0 * dpi / 96.0;
      std::cout << "\"" << c.face << "\" " << c.points << " pt at " << dpi << " dpi x" << ratio
                << ": " << QFontInfo(font).family().toStdString() << " " << font.pixelSize()
                << " px, base units " << units.width << " x " << units.height << " (classic "
                << c.width * scale << " x " << c.height * scale << ")\n";
      SCOPED_TRACE(testing::Message() << '"' << c.face << "\" " << c.points);
      EXPECT_NEAR(units.width, c.width * scale, c.band);
      EXPECT_NEAR(units.height, c.height * scale, c.band);
      const rt::qt::DialogUnits dialog(font);
      EXPECT_EQ(dialog.toPixelsX(4), units.width) << "four horizontal units: one average width";
      EXPECT_EQ(dialog.toPixelsY(8), units.height) << "eight vertical units: one height";
    }
  });
}

// Also run with a font configuration that hides the preferred stand-in
// (named in LUMO_TEST_HIDDEN_FONT): the classic faces then fall back to the
// nearest installed font, measured the same way.
TEST(QtDialogUnits, ClassicFacesComeNearTheirUnitsOnWhateverIsInstalled) {
  const ClassicUnits cases[] = {
      {"System", 8, 8, 16, kNearestBand},
      {"MS Sans Serif", 8, 6, 13, kNearestBand},
  };
  gui::layer().onDisplay([&] {
    if (const char* hidden = std::getenv("LUMO_TEST_HIDDEN_FONT")) {
      ASSERT_FALSE(QFontDatabase::hasFamily(QString::fromUtf8(hidden)))
          << hidden << " is still installed: this run shows no fallback";
    }
    for (const ClassicUnits& c : cases) {
      const QFont font = rt::qt::windowFont({c.face, c.points, 400});
      const QString family = QFontInfo(font).family();
      const rt::qt::BaseUnits units = rt::qt::baseUnits(font);
      std::cout << '"' << c.face << "\" " << c.points << " pt: " << family.toStdString() << ' '
                << font.pixelSize() << " px, base units " << units.width << " x " << units.height
                << '\n';
      SCOPED_TRACE(c.face);
      EXPECT_TRUE(QFontDatabase::hasFamily(font.family())) << "an installed font";
      EXPECT_NEAR(units.width, c.width, c.band);
      EXPECT_NEAR(units.height, c.height, c.band);
    }
  });
}

TEST(QtDialogUnits, OtherFacesAreTakenAsNamed) {
  gui::layer().onDisplay([] {
    const QFont named = rt::qt::windowFont({"DejaVu Serif", 9, 700});
    EXPECT_EQ(named.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(named.pointSize(), 9);
    EXPECT_EQ(named.weight(), QFont::Bold);
  });
}

TEST(QtDialogUnits, ClientAreaSizeFollowsTheFontsLetters) {
  int previousWidth = 0;
  for (const int points : {8, 12, 20}) {
    SCOPED_TRACE(points);
    auto definition = gui::windowDefinition(WindowKind::Owned, "Units", 100, 40);
    definition.font.points = points;
    gui::OpenWindow window(definition, 0);
    gui::layer().onDisplay([&] {
      const QWidget* widget = gui::layer().widget(window.id());
      ASSERT_NE(widget, nullptr);
      const QFontMetrics metrics(widget->font());
      EXPECT_EQ(widget->font(), rt::qt::windowFont(definition.font));
      const int letters = metrics.horizontalAdvance(
          QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
      const int average = (letters / 26 + 1) / 2;
      EXPECT_EQ(widget->width(), pixels(100, average, 4));
      EXPECT_EQ(widget->height(), pixels(40, metrics.height(), 8));
      EXPECT_GT(widget->width(), previousWidth);
      previousWidth = widget->width();
    });
    EXPECT_EQ(gui::geometryOf(window.id()).width, 100);
    EXPECT_EQ(gui::geometryOf(window.id()).height, 40);
  }
}

TEST(QtDialogUnits, PlacementRoundTripsForEveryKindNegativePositionsIncluded) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  // A child window is moved in where a place would cut it (Positions
  // scenarios); top-level windows may stand partly off the screen.
  const std::vector<rt::ui::Geometry> inside = {{10, 20, 150, 60}, {30, 25, 140, 55}},
                                      offScreen = {{10, 20, 150, 60}, {-7, -3, 140, 55}};
  for (const WindowKind kind : {WindowKind::Child, WindowKind::Owned}) {
    auto definition = gui::windowDefinition(kind, "Placed", 120, 50);
    definition.attributes.dialogFrame = false;
    definition.attributes.resizable = true;
    gui::OpenWindow window(definition, frame.id());
    for (const rt::ui::WindowId id : {window.id(), frame.id()}) {
      const bool child = kind == WindowKind::Child && id == window.id();
      for (const rt::ui::Geometry& wanted : child ? inside : offScreen) {
        SCOPED_TRACE(testing::Message() << (id == frame.id() ? "frame" : "window") << " at "
                                        << wanted.x << "," << wanted.y);
        gui::setGeometry(id, wanted);
        EXPECT_EQ(gui::geometryOf(id), wanted);
        EXPECT_EQ(gui::layer().automation().windowGeometry(id), wanted);
      }
    }
  }
}

}  // namespace
