// Message boxes as any program thread shows them: the buttons of a set in
// their fixed order, the default button, the value returned, and no way to
// close one but its buttons.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>

#include "runtime/entry/program_run.h"
#include "runtime/windowing/message.h"
#include "support/backend.h"
#include "support/session.h"
#include "windows/main_frame.h"

using namespace rt::ui;

namespace {

// Fields: the requested button set and default, the order and default the box must show, and the
// button the test presses.
struct BoxCase {
  int buttons;
  int defaultButton;
  std::vector<int> shown;
  int shownDefault;
  int pressed;
};

void PrintTo(const BoxCase& c, std::ostream* out) {
  *out << "set " << c.buttons << ", default " << c.defaultButton << ", pressed " << c.pressed;
}

class MessageBoxes : public testing::TestWithParam<BoxCase> {};

}  // namespace

TEST_P(MessageBoxes, ShowTheSetInOrderAndReturnThePressedButton) {
  const BoxCase& c = GetParam();
  Session session;  // scratch directories
  std::mutex mutex;
  // Guarded by mutex because the program's main thread writes it and the test thread reads it.
  int returned = -1;
  rt::Program program;
  program.main = [&] {
    MessageBoxRequest request;
    request.text = "Uno|Dos";
    request.caption = "Prueba";
    request.buttons = c.buttons;
    request.defaultButton = c.defaultButton;
    const int result = rt::messageBox(request);
    std::lock_guard lock(mutex);
    returned = result;
  };
  rt::ProgramRun run(testLayer(), program);
  auto& ui = testLayer().automation();
  std::optional<MessageBoxInfo> box;
  // The box is stored inside the poll, so the checks below see the box that ended the wait.
  ASSERT_TRUE(waitUntil(ui, [&] { return (box = ui.messageBox()).has_value(); }));
  EXPECT_THAT(box->lines, testing::ElementsAre("Uno", "Dos"));
  EXPECT_EQ(box->caption, "Prueba");
  EXPECT_EQ(box->buttons, c.shown);
  EXPECT_EQ(box->defaultButton, c.shownDefault);
  // A box has no close button, so dismissal is refused and the box stays until a button is
  // pressed.
  EXPECT_FALSE(ui.dismissMessageBox());
  // kHelp << 1 lies outside every set, so pressing it is refused.
  EXPECT_FALSE(ui.answer(kHelp << 1)) << "no such button";
  ASSERT_TRUE(ui.answer(c.pressed));
  // main returns right after messageBox, so the run ending proves that the press released the box.
  ASSERT_TRUE(run.waitEnded(std::chrono::seconds(60)));
  std::lock_guard lock(mutex);
  EXPECT_EQ(returned, c.pressed);
}

// Each set shows its buttons in a fixed order whatever bits are given, e.g. Help | Abort | Retry |
// Ignore shows Help last. A default outside the set, such as kYes with OK | Cancel, falls back to
// the first button shown.
INSTANTIATE_TEST_SUITE_P(Sets, MessageBoxes,
                         testing::Values(BoxCase{kOk, 0, {kOk}, kOk, kOk},
                                         BoxCase{kYes | kNo, kNo, {kYes, kNo}, kNo, kYes},
                                         BoxCase{kYes | kNo, kNo, {kYes, kNo}, kNo, kNo},
                                         BoxCase{kHelp | kAbort | kRetry | kIgnore,
                                                 kIgnore,
                                                 {kAbort, kRetry, kIgnore, kHelp},
                                                 kIgnore,
                                                 kRetry},
                                         BoxCase{kOk | kCancel, kYes, {kOk, kCancel}, kOk, kCancel},
                                         // No button in the set: the box still has "OK".
                                         BoxCase{0, 0, {kOk}, kOk, kOk}));

TEST(MessageBoxes, ButtonTextsFollowTheirValues) {
  const std::vector<std::pair<int, std::string>> texts = {{kOk, "OK"},         {kYes, "&Yes"},
                                                          {kNo, "&No"},        {kAbort, "&Abort"},
                                                          {kRetry, "&Retry"},  {kIgnore, "&Ignore"},
                                                          {kCancel, "Cancel"}, {kHelp, "&Help"},
                                                          {kYes | kNo, ""},    {0, ""}};
  for (const auto& [button, text] : texts) EXPECT_EQ(buttonText(button), text) << button;
}

TEST(WindowLayer, UnknownControlsAndMenuEntriesAreRefused) {
  Session session;
  const auto frame = session.startToFrame();
  auto& ui = session.ui();
  constexpr int kNoSuchEntry = -99;
  EXPECT_FALSE(ui.chooseMenu(kNoSuchEntry));
  // kMenuTest names a menu title, which chooseMenu refuses because it only chooses entries.
  EXPECT_FALSE(ui.chooseMenu(lumo::kMenuTest)) << "a menu title is not an entry";
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
  const auto launcher = session.waitForWindow("Caption");
  EXPECT_FALSE(ui.press(launcher, 0));
  // The launcher's buttons are numbered 1 to 3, so 0 and 4 are refused.
  EXPECT_FALSE(ui.press(launcher, 4));
  EXPECT_FALSE(ui.press(frame, 1)) << "the frame has no controls";
  EXPECT_FALSE(ui.close(987654));
  // Control 1 is a button and has no list, so listLines gives nothing.
  EXPECT_TRUE(ui.listLines(launcher, 1).empty());
  session.exitProgram();
}
