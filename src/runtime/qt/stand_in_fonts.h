#pragma once
// The installed fonts that stand in for the classic desktop faces Linux
// lacks ("System", "MS Sans Serif", "Helv", and the unnamed system font).
// Each classic face is known by its base units at 8 points on a 96-dpi
// screen; its stand-in is the installed font and pixel size whose base units,
// measured on the font itself, come nearest to those, scaled to the size
// asked for and to the screen.

#include <QFont>
#include <optional>
#include <string>

namespace rt::qt {

// The stand-in for a classic face at points and weight; nothing when face
// names an ordinary font. Call with a QGuiApplication running.
std::optional<QFont> standInFont(const std::string& face, int points, int weight);

}  // namespace rt::qt
