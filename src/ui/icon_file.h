#pragma once
// Icons as the user sees them: the size they are drawn at, and whether an
// icon file or resource has an image to show (an icon group with an image).

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace rt::ui {

// Icons (the message box's, an image control's picture) are drawn this many
// pixels square.
inline constexpr int kIconPixels = 32;

// The file's bytes when it holds a well-formed icon group with at least one
// image; nothing when it is missing, unreadable, empty or not an icon group.
std::optional<std::vector<unsigned char>> readIconFile(const std::string& path);

// The program's icon resource named after fileName ("Semaforo.ico" is the
// resource SEMAFORO_ICO), when it is an icon group with an image to show:
// what an image control draws; nothing leaves the control empty.
std::optional<std::span<const unsigned char>> resourceIcon(const std::string& fileName);

}  // namespace rt::ui
