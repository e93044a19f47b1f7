#include "ui/line_tones.h"

#include <algorithm>
#include <cmath>

namespace rt::ui {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// Light palette: pale amber for a row that holds another row's record, pale
// red for a torn row, both under black text.
constexpr ToneColours kLightCaution{{255, 222, 140}, kBlack};
constexpr ToneColours kLightAlert{{246, 160, 160}, kBlack};
// Dark palette: deep amber and deep red under white text.
constexpr ToneColours kDarkCaution{{112, 80, 0}, kWhite};
constexpr ToneColours kDarkAlert{{140, 24, 24}, kWhite};

double linear(std::uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb colour) {
  return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

}  // namespace

bool isDark(Rgb base) {
  // Dark when white text on it reads better than black text.
  return contrastRatio(base, kWhite) > contrastRatio(base, kBlack);
}

std::optional<ToneColours> toneColours(LineTone tone, bool darkPalette) {
  switch (tone) {
    case LineTone::Plain: return std::nullopt;
    case LineTone::Caution: return darkPalette ? kDarkCaution : kLightCaution;
    case LineTone::Alert: return darkPalette ? kDarkAlert : kLightAlert;
  }
  return std::nullopt;
}

double contrastRatio(Rgb a, Rgb b) {
  const double la = luminance(a), lb = luminance(b);
  constexpr double kFlare = 0.05;
  return (std::max(la, lb) + kFlare) / (std::min(la, lb) + kFlare);
}

}  // namespace rt::ui
