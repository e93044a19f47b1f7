#pragma once
// Pictures from .ico icon groups: the group's directory chooses the image for
// the size wanted (icon_group), Qt decodes that one image.

#include <QPixmap>
#include <span>
#include <string>

namespace rt::qt {

// The image of the icon group that suits size x size pixels, decoded; a null
// pixmap when the bytes are no usable icon group.
QPixmap iconPicture(std::span<const unsigned char> bytes, int size);

// The program's icon resource named after fileName, and an icon file, as
// ui::resourceIcon and ui::readIconFile find them; null when they find none.
QPixmap resourcePicture(const std::string& fileName, int size);
QPixmap filePicture(const std::string& path, int size);

}  // namespace rt::qt
