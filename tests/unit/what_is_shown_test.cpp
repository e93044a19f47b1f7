// What both window layers show the user, decided in one place: a box's
// buttons, which one is reported as default, whether it stays on top and
// shows an icon, when a window reports that it was sized, and what "&Copy"
// puts on the clipboard.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/little_endian.h"
#include "ui/icon_file.h"
#include "ui/message_box.h"
#include "ui/picture.h"
#include "ui/size_report.h"

namespace {

using namespace rt::ui;

// Each case gives a requested button set and default, the row buttonRow should lay out, and what
// reportedDefault should return for the focused button. The row order is fixed whatever bits are
// set, as the third case shows, and a set with no known button becomes a lone OK. Since the second
// case expects 0 once focus leaves the default, the cases with a default of 0 or of buttons
// outside the set expect effectiveDefault to land on the row's first button.
TEST(WhatIsShown, BoxButtonsAndTheReportedDefault) {
  struct Case {
    int buttons, defaultButton;
    std::vector<int> row;
    int focused;  // the button holding the focus
    int reported;
  };
  const Case cases[] = {
      {kYes | kNo, kNo, {kYes, kNo}, kNo, kNo},
      {kYes | kNo, kNo, {kYes, kNo}, kYes, 0},  // focus moved off the default
      {kHelp | kOk | kCancel, 0, {kOk, kCancel, kHelp}, kOk, kOk},
      {0, kYes, {kOk}, kOk, kOk},             // no known button: "OK"
      {kAllButtons + 1, 0, {kOk}, kOk, kOk},  // unknown bits only
      {kRetry | kCancel, kYes | kNo, {kRetry, kCancel}, kRetry, kRetry},
  };
  for (const Case& c : cases) {
    // The cases have no names, so the set and default are traced to tell a failing one apart.
    SCOPED_TRACE(testing::Message() << "set " << c.buttons << ", default " << c.defaultButton);
    MessageBoxRequest request;
    request.buttons = c.buttons;
    request.defaultButton = c.defaultButton;
    EXPECT_EQ(buttonRow(request), c.row);
    EXPECT_EQ(reportedDefault(effectiveDefault(request), c.focused), c.reported);
  }
}

// Only a value that is exactly one known button counts as single: zero, -1, a pair of buttons and
// the bit just above kHelp are all rejected.
TEST(WhatIsShown, SingleButtonsAndTheOnTopStyle) {
  for (const int value : {kOk, kNo, kHelp}) EXPECT_TRUE(isSingleButton(value)) << value;
  for (const int value : {0, -1, kYes | kNo, kHelp << 1})
    EXPECT_FALSE(isSingleButton(value)) << value;
  MessageBoxRequest request;
  EXPECT_FALSE(staysOnTop(request));
  request.style = kStyleOnTop;
  EXPECT_TRUE(staysOnTop(request));
  // Only kStyleOnTop is expected to keep the box on top; another nonzero style such as 2 does not.
  request.style = 2;
  EXPECT_FALSE(staysOnTop(request));
}

// An icon group with one 32 x 32 image of a few bytes.
std::vector<unsigned char> oneImageIcon() {
  std::vector<unsigned char> out;
  put16(out, 0);
  put16(out, 1);
  put16(out, 1);
  out.insert(out.end(), {32, 32, 0, 0});
  put16(out, 1);
  put16(out, 4);
  put32(out, 4);
  put32(out, 22);
  out.insert(out.end(), {1, 2, 3, 4});
  return out;
}

// The files go in a directory named after the process id, so two runs of this test at once do not
// write over each other's icons. A Stop icon needs no file, while a File icon is expected to show
// only when the file holds a whole icon group.
TEST(WhatIsShown, ABoxShowsAFileIconOnlyWhenTheFileHoldsOne) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("lumo-icons-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The stream is a temporary that closes at the end of its statement, so each file is complete
  // before showsIcon reads it. The path is returned so the case table can name the file it just
  // wrote.
  const auto write = [&](const std::string& name, const std::vector<unsigned char>& bytes) {
    std::ofstream(dir / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return (dir / name).string();
  };
  std::vector<unsigned char> truncated = oneImageIcon();
  truncated.resize(truncated.size() - 2);  // the image runs past the end
  const std::string text = "not an icon";
  struct Case {
    std::string what;
    Icon icon;
    std::string file;
    bool shown;
  };
  const Case cases[] = {
      {"no icon", Icon::None, "", false},
      {"stop icon", Icon::Stop, "", true},
      {"icon group", Icon::File, write("good.ico", oneImageIcon()), true},
      {"missing file", Icon::File, (dir / "missing.ico").string(), false},
      {"empty file", Icon::File, write("empty.ico", {}), false},
      {"text file", Icon::File, write("text.ico", {text.begin(), text.end()}), false},
      {"truncated group", Icon::File, write("short.ico", truncated), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MessageBoxRequest request;
    request.icon = c.icon;
    request.iconFile = c.file;
    EXPECT_EQ(showsIcon(request), c.shown);
  }
  // The checks above are EXPECTs, which do not end the test on failure, so the directory is
  // removed either way.
  std::filesystem::remove_all(dir);
}

// Only the program's own icon resource name yields a value; any other name is expected to give
// none.
TEST(WhatIsShown, AnImageShowsTheProgramsIconResourceOnly) {
  EXPECT_TRUE(resourceIcon("Semaforo.ico").has_value());
  EXPECT_FALSE(resourceIcon("Missing.ico").has_value());
}

// Each call is compared with the size from the call before, so the first call reports, a repeat
// does not, and returning to 200 x 100 after 201 x 101 reports again.
TEST(WhatIsShown, ASizeEventOnlyWhenTheSizeChanges) {
  struct Step {
    int width, height;
    bool reported;
  };
  const Step steps[] = {
      {200, 100, true}, {200, 100, false},  // a move keeps the size
      {201, 100, true}, {201, 101, true},  {201, 101, false}, {200, 100, true},
  };
  SizeReport report;
  for (const Step& s : steps)
    EXPECT_EQ(report.changed(s.width, s.height), s.reported) << s.width << " x " << s.height;
}

// A tab goes between each pair of texts and none at the ends, and empty texts stay as empty
// fields: two empty texts give one tab, and no texts give an empty string.
TEST(WhatIsShown, CopyJoinsALinesTextsWithTabs) {
  struct Case {
    std::vector<std::string> texts;
    std::string copied;
  };
  const Case cases[] = {
      {{}, ""},
      {{"only"}, "only"},
      {{"1", "", "three"}, "1\t\tthree"},
      {{"", ""}, "\t"},
  };
  for (const Case& c : cases) EXPECT_EQ(copiedText(c.texts), c.copied);
}

}  // namespace
