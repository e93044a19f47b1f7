#pragma once
// The colours a marked list line is drawn in, decided once for every list:
// a background and a text colour per tone, for a light and for a dark
// palette. Every pair reads at a contrast of at least kReadableContrast.

#include <cstdint>
#include <optional>

#include "ui/list_source.h"

namespace rt::ui {

struct Rgb {
  std::uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

struct ToneColours {
  Rgb background;
  Rgb text;
};

// The contrast that ordinary text needs to be read comfortably (4.5 to 1).
inline constexpr double kReadableContrast = 4.5;

// A palette is dark when its base (the background of list lines) is.
bool isDark(Rgb base);
// Nothing for a plain line: it keeps the palette's own colours.
std::optional<ToneColours> toneColours(LineTone tone, bool darkPalette);
// The ratio of the relative luminances of two colours, 1 to 21, as the
// common accessibility guidelines measure legibility.
double contrastRatio(Rgb a, Rgb b);

}  // namespace rt::ui
