/*
 * Accepts icon bytes, from a file or from the program's resources, only when parseIconGroup reads
 * them as an icon group and chooseIconImage finds an image for kIconPixels. Otherwise the caller
 * gets nothing.
 */
#include "ui/icon_file.h"

#include <fstream>
#include <iterator>

#include "ui/icon_group.h"
#include "ui/resources.h"

namespace rt::ui {
namespace {

bool hasImage(std::span<const unsigned char> bytes) {
  const auto images = parseIconGroup(bytes);
  return images && chooseIconImage(*images, kIconPixels);
}

}  // namespace

std::optional<std::vector<unsigned char>> readIconFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives nothing, and so does an empty one, which parseIconGroup
  // rejects.
  if (!in) return std::nullopt;
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  if (!hasImage(bytes)) return std::nullopt;
  return bytes;
}

std::optional<std::span<const unsigned char>> resourceIcon(const std::string& fileName) {
  const auto bytes = findResource(resourceName(fileName));
  if (!bytes || !hasImage(*bytes)) return std::nullopt;
  return bytes;
}

}  // namespace rt::ui
