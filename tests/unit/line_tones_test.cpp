// The colours of marked list lines read well on light and dark palettes,
// and the pacing of live texts.

#include "ui/line_tones.h"

#include <gtest/gtest.h>

#include "ui/show_pacer.h"

namespace {

using rt::ui::LineTone;
using rt::ui::Rgb;

TEST(LineTones, MarkedLinesReadOnLightAndDarkPalettes) {
  for (const bool dark : {false, true}) {
    const auto caution = rt::ui::toneColours(LineTone::Caution, dark);
    const auto alert = rt::ui::toneColours(LineTone::Alert, dark);
    ASSERT_TRUE(caution && alert);
    for (const auto& colours : {*caution, *alert})
      EXPECT_GE(rt::ui::contrastRatio(colours.text, colours.background), rt::ui::kReadableContrast)
          << (dark ? "dark" : "light");
    // Caution and alert must differ in background so the two marks can be told apart.
    EXPECT_NE(caution->background, alert->background);
    // The tone's text is the palette's kind of text: dark on light, light on dark.
    EXPECT_EQ(rt::ui::isDark(caution->background), dark);
    EXPECT_EQ(rt::ui::isDark(alert->background), dark);
  }
  // Plain has no colours on either palette: toneColours returns an empty result.
  EXPECT_FALSE(rt::ui::toneColours(LineTone::Plain, false));
  EXPECT_FALSE(rt::ui::toneColours(LineTone::Plain, true));
}

TEST(LineTones, PalettesAndContrastAsMeasured) {
  struct Case {
    Rgb base;
    bool dark;
  } palettes[] = {{{255, 255, 255}, false},
                  {{240, 240, 240}, false},
                  {{42, 42, 42}, true},
                  {{0, 0, 0}, true},
                  {{30, 30, 46}, true}};
  for (const Case& c : palettes) EXPECT_EQ(rt::ui::isDark(c.base), c.dark);
  // Black on white is 21:1 and any colour on itself 1:1; grey 118 on white comes out at about
  // 4.54.
  EXPECT_DOUBLE_EQ(rt::ui::contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
  EXPECT_DOUBLE_EQ(rt::ui::contrastRatio({90, 90, 90}, {90, 90, 90}), 1.0);
  EXPECT_NEAR(rt::ui::contrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.01);
}

TEST(ShowPacer, ShowsAtOnceThenAtMostOncePerInterval) {
  using namespace std::chrono_literals;
  using Clock = rt::ui::ShowPacer::Clock;
  rt::ui::ShowPacer pacer(250ms);
  // A fixed time point keeps the pacer's arithmetic independent of the real clock.
  const Clock::time_point start{10s};
  EXPECT_EQ(pacer.wait(start), 0ms);
  pacer.shown(start);
  // After a show at start, 150ms of the 250ms interval remain at 100ms; from 250ms on there is no
  // wait, until the next show starts a new interval.
  EXPECT_EQ(pacer.wait(start + 100ms), 150ms);
  EXPECT_EQ(pacer.wait(start + 250ms), 0ms);
  EXPECT_EQ(pacer.wait(start + 1s), 0ms);
  pacer.shown(start + 1s);
  EXPECT_EQ(pacer.wait(start + 1s), 250ms);
}

}  // namespace
