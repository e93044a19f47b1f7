// The image control on Qt: the icon group's 32 x 32 image, decoded, shown at
// its natural size at its position, neither centred nor stretched; nothing
// when the program has no such resource.

#include <QImage>
#include <QLabel>
#include <cstdint>

#include "qt_gui_support.h"
#include "runtime/qt/dialog_units.h"
#include "support/little_endian.h"
#include "ui/resources.h"

namespace {

using rt::ui::WindowKind;

// An icon group of square 32-bit images, each filled with its own colour.
std::vector<unsigned char> iconGroup(const std::vector<std::pair<int, QRgb>>& images) {
  // Builds an icon file in memory. Each image is a 40-byte bitmap header, then side x side BGRA
  // pixels, then an AND mask whose rows are padded to 4 bytes. For a side of 16, a mask row is
  // (16+31)/32*4 = 4 bytes, which gives 64 mask bytes and 1128 bytes in all.
  std::vector<std::vector<unsigned char>> bitmaps;
  for (const auto& [side, colour] : images) {
    std::vector<unsigned char> bitmap;
    put32(bitmap, 40);                                    // header size
    put32(bitmap, static_cast<std::uint32_t>(side));      // width
    // An icon bitmap's height counts the colour rows and the mask rows together, hence twice the
    // side.
    put32(bitmap, static_cast<std::uint32_t>(side * 2));  // colour and mask heights
    put16(bitmap, 1);                                     // planes
    put16(bitmap, 32);                                    // bits per pixel
    // The six remaining header fields are left as zero.
    for (int i = 0; i < 6; ++i) put32(bitmap, 0);
    for (int i = 0; i < side * side; ++i) {
      bitmap.push_back(static_cast<unsigned char>(qBlue(colour)));
      bitmap.push_back(static_cast<unsigned char>(qGreen(colour)));
      bitmap.push_back(static_cast<unsigned char>(qRed(colour)));
      bitmap.push_back(0xff);
    }
    const int maskRow = (side + 31) / 32 * 4;
    // A mask of all zeros leaves every pixel opaque.
    bitmap.insert(bitmap.end(), static_cast<std::size_t>(maskRow * side), 0);
    bitmaps.push_back(std::move(bitmap));
  }
  std::vector<unsigned char> file;
  // The file header holds a reserved 0, type 1 and the image count.
  put16(file, 0);
  put16(file, 1);
  put16(file, static_cast<unsigned>(images.size()));
  // The first bitmap follows the 6-byte header and one 16-byte directory entry per image; with
  // three images that is offset 54.
  auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
  for (std::size_t i = 0; i < images.size(); ++i) {
    // The width and height bytes hold the side, which is 16, 32 or 48 here.
    file.push_back(static_cast<unsigned char>(images[i].first));
    file.push_back(static_cast<unsigned char>(images[i].first));
    file.push_back(0);
    file.push_back(0);
    put16(file, 1);
    put16(file, 32);
    // Each entry records its bitmap's size and offset; the offset then moves past that bitmap so
    // the next entry points after it.
    put32(file, static_cast<std::uint32_t>(bitmaps[i].size()));
    put32(file, offset);
    offset += static_cast<std::uint32_t>(bitmaps[i].size());
  }
  for (const auto& bitmap : bitmaps) file.insert(file.end(), bitmap.begin(), bitmap.end());
  return file;
}

constexpr QRgb kRed = 0xffff0000;
constexpr QRgb kGreen = 0xff00ff00;
constexpr QRgb kBlue = 0xff0000ff;

// The bytes are held in a function-local static so that the registered pointer stays valid. The 32
// image is placed neither first nor largest, so the control has to pick it by size.
const std::vector<unsigned char>& threeSizes() {
  static const auto bytes = iconGroup({{16, kRed}, {48, kBlue}, {32, kGreen}});
  return bytes;
}

// Registered during static initialisation, before any test runs.
const rt::ResourceRegistration kThreeSizes("GUITEST_SIZES_ICO", threeSizes().data(),
                                           threeSizes().size());

// A child window with a single Image control at dialog units (8, 13) whose text is the file name.
rt::ui::WindowDefinition imageWindow(const std::string& file) {
  auto definition = gui::windowDefinition(WindowKind::Child, "Semaforo", 186, 50);
  rt::ui::Control image;
  image.kind = rt::ui::ControlKind::Image;
  image.label = "?IMAGE1";
  image.text = file;
  image.x = 8;
  image.y = 13;
  definition.controls = {image};
  return definition;
}

struct ImageCase {
  std::string file;
  QRgb colour;  // of the image that must be shown
};

TEST(QtImageControl, ShowsThe32ImageAtItsNaturalSizeAndPosition) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  // A colour of 0 means the pixel is not checked, because Semaforo.ico is not built by this test.
  const std::vector<ImageCase> cases = {{"Semaforo.ico", 0}, {"guitest_sizes.ico", kGreen}};
  for (const ImageCase& c : cases) {
    SCOPED_TRACE(c.file);
    gui::OpenWindow window(imageWindow(c.file), frame.id());
    const auto controls = gui::layer().automation().controls(window.id());
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_TRUE(controls[0].hasPicture);
    EXPECT_EQ(controls[0].text, c.file);
    gui::layer().onDisplay([&] {
      const auto* label = gui::layer().widget(window.id())->findChild<QLabel*>();
      ASSERT_NE(label, nullptr);
      const rt::qt::DialogUnits units(label->font());
      // The position is dialog units converted with the label's font. The size is always 32 x 32
      // pixels, whatever other sizes the group holds.
      EXPECT_EQ(label->geometry(), QRect(units.toPixelsX(8), units.toPixelsY(13), 32, 32));
      EXPECT_EQ(label->pixmap().size(), QSize(32, 32));
      EXPECT_FALSE(label->hasScaledContents());
      EXPECT_EQ(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
      EXPECT_EQ(label->accessibleName().toStdString(), c.file);
      if (c.colour != 0) {
        // The centre pixel shows which image of the group was chosen.
        EXPECT_EQ(label->pixmap().toImage().pixel(16, 16), c.colour);
      }
    });
  }
}

TEST(QtImageControl, NoPictureWhenTheProgramHasNoSuchResource) {
  gui::OpenWindow frame(gui::frameDefinition(), 0);
  gui::OpenWindow window(imageWindow("Missing.ico"), frame.id());
  const auto controls = gui::layer().automation().controls(window.id());
  ASSERT_EQ(controls.size(), 1u);
  // An unknown resource still makes a control, but one without a picture.
  EXPECT_FALSE(controls[0].hasPicture);
  gui::layer().onDisplay([&] {
    const auto* label = gui::layer().widget(window.id())->findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->pixmap().isNull());
  });
}

}  // namespace
