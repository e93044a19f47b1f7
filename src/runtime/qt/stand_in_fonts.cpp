#include "runtime/qt/stand_in_fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>
#include <utility>

#include "runtime/qt/base_units.h"

namespace rt::qt {
namespace {

// Base units of a classic face at kClassicPoints on a kClassicDpi screen.
struct ClassicFace {
  std::string_view name;
  double width;
  double height;
};

constexpr int kClassicPoints = 8;
constexpr double kClassicDpi = 96.0;
constexpr ClassicFace kClassicFaces[] = {
    {"", 8.0, 16.0},  // a window that names no font gets the system font
    {"System", 8.0, 16.0},
    {"MS Sans Serif", 6.0, 13.0},
    {"Helv", 6.0, 13.0},
};

// Installed faces in order of preference. The first one that meets the
// target within kFit at some pixel size wins; when none does, the one that
// comes nearest, the desktop's own font included.
constexpr std::string_view kCandidates[] = {
    "DejaVu Sans Condensed", "DejaVu Sans",        "Liberation Sans Narrow",
    "Liberation Sans",       "Nimbus Sans Narrow", "Nimbus Sans",
};
constexpr double kFit = 0.5;  // pixels, on each base unit

// Pixel sizes tried: from half to one and a half times the target height.
constexpr double kSmallestSize = 0.5;
constexpr double kLargestSize = 1.5;

struct Target {
  double width;
  double height;
};

double screenDpi() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInchY() : kClassicDpi;
}

// How far measured units are from the target, relative to each unit's size.
double distance(const BaseUnits& units, const Target& target) {
  return std::abs(units.width - target.width) / target.width +
         std::abs(units.height - target.height) / target.height;
}

bool fits(const BaseUnits& units, const Target& target) {
  return std::abs(units.width - target.width) <= kFit &&
         std::abs(units.height - target.height) <= kFit;
}

QFont sized(const QString& family, int pixels, int weight) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setWeight(static_cast<QFont::Weight>(std::clamp(weight, 1, 1000)));
  return font;
}

QFont nearestFont(const Target& target, int weight) {
  QStringList families;
  for (const std::string_view name : kCandidates) {
    const QString family = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (QFontDatabase::hasFamily(family)) families.append(family);
  }
  families.append(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());

  const int smallest = std::max(1, static_cast<int>(std::floor(target.height * kSmallestSize)));
  const int largest = std::max(smallest, static_cast<int>(std::ceil(target.height * kLargestSize)));
  std::optional<QFont> best;
  double bestDistance = 0.0;
  for (const QString& family : families) {
    for (int pixels = smallest; pixels <= largest; ++pixels) {
      QFont font = sized(family, pixels, weight);
      const BaseUnits units = baseUnits(font);
      if (fits(units, target)) return font;
      const double away = distance(units, target);
      if (!best || away < bestDistance) {
        best = font;
        bestDistance = away;
      }
    }
  }
  return *best;
}

}  // namespace

std::optional<QFont> standInFont(const std::string& face, int points, int weight) {
  const auto classic = std::find_if(std::begin(kClassicFaces), std::end(kClassicFaces),
                                    [&](const ClassicFace& c) { return c.name == face; });
  if (classic == std::end(kClassicFaces)) return std::nullopt;

  const int size = points > 0 ? points : kClassicPoints;
  const double scale = size / static_cast<double>(kClassicPoints) * screenDpi() / kClassicDpi;
  const Target target{classic->width * scale, classic->height * scale};

  // Measuring takes a few fonts' worth of glyphs: each answer is kept, as a
  // family and a size (no Qt font outlives the application this way).
  using Key = std::tuple<double, double, int>;
  static std::mutex mutex;
  static std::map<Key, std::pair<QString, int>> chosen;
  const Key key{target.width, target.height, weight};
  std::lock_guard lock(mutex);
  auto found = chosen.find(key);
  if (found == chosen.end()) {
    const QFont nearest = nearestFont(target, weight);
    found = chosen.emplace(key, std::make_pair(nearest.family(), nearest.pixelSize())).first;
  }
  return sized(found->second.first, found->second.second, weight);
}

}  // namespace rt::qt
