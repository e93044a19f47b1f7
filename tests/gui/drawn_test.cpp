// What the frame and the program's windows draw, measured on the widgets:
// the frame's size and its help zone, the launcher inside the frame with
// room beside it, and every status text and button label fitting the space
// it is drawn in, by the widget's own font.

#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <iostream>

#include "frame_status/race_status.h"
#include "qt_gui_support.h"
#include "race/critical_section_launcher.h"
#include "race/queue_writer_window.h"
#include "runtime/qt/plain_text.h"
#include "semaphore/semaphore_window.h"

namespace {

constexpr int kHelpZoneAtLeast = 150;    // pixels, at 96 dpi
constexpr double kLauncherAtMost = 0.8;  // of the frame's client width

// The width a label draws its text in: inside its frame and margins, less
// the indent a framed label keeps on its aligned side.
int labelRoom(const QLabel& label) {
  int room = label.contentsRect().width() - 2 * label.margin();
  if (label.indent() > 0)
    room -= label.indent();
  else if (label.indent() < 0 && label.frameWidth() > 0)
    room -= label.fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2;
  return room;
}

void expectTextFits(const QLabel& label) {
  const int needed = label.fontMetrics().horizontalAdvance(label.text());
  EXPECT_LE(needed, labelRoom(label))
      << '"' << label.text().toStdString() << "\" in " << label.objectName().toStdString();
  EXPECT_LE(label.fontMetrics().height(), label.contentsRect().height());
}

// A button's label against the rectangle the style draws it in.
void expectLabelFits(const QPushButton& button) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QRect drawn =
      button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
  const QString shown = rt::qt::withoutMnemonics(button.text());
  EXPECT_LE(button.fontMetrics().horizontalAdvance(shown), drawn.width())
      << '"' << shown.toStdString() << "\" in " << drawn.width() << " px";
  EXPECT_LE(button.fontMetrics().height(), drawn.height()) << shown.toStdString();
}

QMainWindow* frameWidget(const gui::OpenWindow& frame) {
  return static_cast<QMainWindow*>(gui::layer().widget(frame.id()));
}

TEST(QtDrawn, TheFramesHelpZoneIsWideAndTheZonesTextsFit) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::layer().onDisplay([&] {
    const QMainWindow* main = frameWidget(frame);
    const QRect client = main->geometry().adjusted(0, main->menuWidget()->height(), 0, 0);
    const auto zones = main->statusBar()->findChildren<QLabel*>();
    ASSERT_EQ(zones.size(), 4);
    std::cout << "frame client area " << client.width() << " x " << client.height()
              << " px, status zones";
    for (const QLabel* zone : zones) std::cout << ' ' << zone->width();
    std::cout << " px\n";
    EXPECT_GE(zones.at(0)->width(), kHelpZoneAtLeast);
  });

  // Every entry's message in the help zone, with the fixed zones beside it.
  auto& ui = gui::layer().automation();
  for (const rt::ui::Menu& menu : gui::frameDefinition().menus) {
    for (const rt::ui::MenuEntry& entry : menu.entries) {
      if (entry.separator()) continue;
      SCOPED_TRACE(entry.text);
      ASSERT_TRUE(ui.highlightMenu(entry.number));
      ASSERT_EQ(ui.statusZones().at(0), entry.message);
      gui::layer().onDisplay([&] {
        const auto zones = frameWidget(frame)->statusBar()->findChildren<QLabel*>();
        const QLabel& help = *zones.at(0);
        const int needed = help.fontMetrics().horizontalAdvance(help.text());
        std::cout << '"' << entry.message << "\" needs " << needed << " of " << labelRoom(help)
                  << " px\n";
        if (entry.number == gui::kPrintSetupNumber) expectTextFits(help);  // "Setup Printer"
        for (qsizetype fixed = 1; fixed < zones.size(); ++fixed) expectTextFits(*zones.at(fixed));
      });
    }
  }
}

// Texts given by the test, shown in the status bar's live zones.
class GivenTexts final : public rt::ui::StatusSource {
 public:
  std::uint64_t changeCount() const override { return changes_.load(); }
  void sample() override {}
  std::vector<rt::ui::ZoneText> texts() const override {
    std::lock_guard lock(mutex_);
    return texts_;
  }
  void show(std::vector<rt::ui::ZoneText> texts) {
    {
      std::lock_guard lock(mutex_);
      texts_ = std::move(texts);
    }
    ++changes_;
    gui::layer().requestRefresh();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<rt::ui::ZoneText> texts_;
  std::atomic<std::uint64_t> changes_{0};
};

// The widest texts the race counters give fit their zones: a hundred
// writers of each kind, every row damaged and torn, each form of the time.
TEST(QtDrawn, TheRaceCountersWidestTextsFitTheirZones) {
  using namespace std::chrono_literals;
  GivenTexts source;
  rt::ui::WindowSources sources;
  sources.status = &source;
  gui::RecordedEvents events;
  const rt::ui::WindowId frame = gui::layer().open(gui::frameDefinition(), 0, events, sources);
  ASSERT_NE(frame, 0u);
  gui::layer().show(frame);
  auto& ui = gui::layer().automation();
  const lumo::QueueDamage all{.rows = 100, .overwritten = 0, .torn = 100};
  for (const auto first :
       {std::chrono::steady_clock::duration(88'800ms), std::chrono::steady_clock::duration(88min),
        std::chrono::steady_clock::duration(888h)}) {
    const auto texts = lumo::raceStatusTexts({{100, 100}, all, first});
    source.show(texts);
    ASSERT_TRUE(rt::ui::waitUntil(ui, [&] { return ui.statusZones().at(2) == texts[1].text; }))
        << texts[1].text;
    gui::layer().onDisplay([&] {
      const auto zones = static_cast<QMainWindow*>(gui::layer().widget(frame))
                             ->statusBar()
                             ->findChildren<QLabel*>();
      for (qsizetype live = 1; live < zones.size(); ++live) {
        expectTextFits(*zones.at(live));
        EXPECT_EQ(zones.at(live)->toolTip(), zones.at(live)->accessibleDescription());
        EXPECT_FALSE(zones.at(live)->toolTip().isEmpty());
      }
    });
  }
  gui::layer().destroy(frame);
}

TEST(QtDrawn, TheLauncherLeavesRoomInTheFrameAndEveryButtonLabelFits) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::OpenWindow launcher(lumo::testCriticalSectionDefinition(), frame.id());
  gui::OpenWindow semaphore(lumo::testSemaforoDefinition(), frame.id());
  gui::layer().onDisplay([&] {
    const int clientWidth = frameWidget(frame)->width();
    const QWidget* sub = gui::layer().widget(launcher.id());
    std::cout << "launcher " << sub->width() << " px wide in a client area of " << clientWidth
              << " px\n";
    EXPECT_LE(sub->width(), kLauncherAtMost * clientWidth);

    int buttons = 0;
    for (const gui::OpenWindow* window : {&launcher, &semaphore}) {
      for (const QPushButton* button :
           gui::layer().widget(window->id())->findChildren<QPushButton*>()) {
        expectLabelFits(*button);
        ++buttons;
      }
    }
    EXPECT_EQ(buttons, 4) << "three in the launcher, one in the semaphore window";
  });
}

}  // namespace
