/*
 * Turns icon group bytes into a pixmap: the group parser picks the image for the size, then Qt's
 * ico reader decodes only that image by its index. Resource and file lookups feed the same path.
 */
#include "runtime/qt/icon_picture.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include "ui/icon_file.h"
#include "ui/icon_group.h"

namespace rt::qt {

QPixmap iconPicture(std::span<const unsigned char> bytes, int size) {
  const auto images = ui::parseIconGroup(bytes);
  if (!images) return {};
  const auto chosen = ui::chooseIconImage(*images, size);
  if (!chosen) return {};
  // The reader's images follow the directory's order.
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  // fromRawData does not copy, so the caller's bytes must stay alive until read() is done, which
  // holds within this call.
  QBuffer buffer;
  buffer.setData(data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "ico");
  // An index the reader cannot reach gives a null pixmap, as unparsable bytes do above.
  if (!reader.jumpToImage(static_cast<int>(*chosen))) return {};
  return QPixmap::fromImage(reader.read());
}

QPixmap resourcePicture(const std::string& fileName, int size) {
  const auto bytes = ui::resourceIcon(fileName);
  if (!bytes) return {};
  return iconPicture(*bytes, size);
}

QPixmap filePicture(const std::string& path, int size) {
  const auto bytes = ui::readIconFile(path);
  if (!bytes) return {};
  return iconPicture(*bytes, size);
}

}  // namespace rt::qt
