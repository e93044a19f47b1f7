// Start-up and shutdown of the whole program: the single-instance guard and
// its messages, the drag setting, the frame's menus, and closing the frame
// with windows open.

#include "app/program_main.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "runtime/files/profile.h"
#include "runtime/sync/named_mutex.h"
#include "runtime/windowing/desktop_settings.h"
#include "support/session.h"
#include "windows/main_frame.h"

using rt::ui::kOk;
using testing::ElementsAre;

namespace {

constexpr const char* kFirstText =
    "Se va a pedir un Mutex para evitar que este programa ejecute 2 veces| Ver Global Embeds";
constexpr const char* kAssignedText =
    "El Mutex fue asignado, no se podran generar mas instancias del programa hasta que no se "
    "cierre y se libere el Mutex";

// The "(unset)" default tells a missing key apart from a stored "0" or "1".
std::string dragSettingOnDisk() {
  return rt::readProfileString("Desktop", "DragFullWindows", "(unset)", "desktop.ini");
}

// A plain box has no caption, no icon and a single OK button.
void expectPlainBox(const rt::ui::MessageBoxInfo& box, const std::string& text) {
  EXPECT_EQ(box.text, text);
  EXPECT_EQ(box.caption, "");
  EXPECT_FALSE(box.hasIcon);
  EXPECT_THAT(box.buttons, ElementsAre(kOk));
}

void expectHaltBox(const rt::ui::MessageBoxInfo& box) {
  EXPECT_EQ(box.caption, "Halt");
  EXPECT_EQ(box.text, "El programa no puede ejecutarse");
  EXPECT_TRUE(box.hasIcon);
  EXPECT_THAT(box.buttons, ElementsAre(kOk));
}

}  // namespace

TEST(ProgramMain, FirstStartShowsBothBoxesInOrderThenTheFrame) {
  Session session;
  session.start();
  const auto first = session.nextBox();
  expectPlainBox(first, kFirstText);
  // The '|' in the text splits it into two lines, and the second line keeps its leading space.
  EXPECT_THAT(first.lines,
              ElementsAre("Se va a pedir un Mutex para evitar que este programa ejecute 2 veces",
                          " Ver Global Embeds"));
  // The frame does not open until both boxes have been answered.
  EXPECT_EQ(session.windowCount("Application"), 0);
  EXPECT_FALSE(session.ui().dismissMessageBox()) << "Escape must not close it";
  session.answer(kOk);
  expectPlainBox(session.nextBox(), kAssignedText);
  EXPECT_EQ(session.windowCount("Application"), 0);
  session.answer(kOk);
  session.waitForWindow("Application");
  // The text matcher starts with case ignored and whole-word matching off.
  EXPECT_EQ(lumo::TextMatcher.option(rt::TextMatcher::kIgnoreCase), 1);
  EXPECT_EQ(lumo::TextMatcher.option(rt::TextMatcher::kWholeWords), 0);
  EXPECT_THAT(session.ui().menuTitles(), ElementsAre("&File", "Test", "&Edit", "&Window", "&Help"));
  EXPECT_THAT(session.ui().menuEntries(0), ElementsAre("P&rint Setup...", "", "E&xit"));
  EXPECT_THAT(session.ui().menuEntries(1),
              ElementsAre("Secciones Criticas", "Semaforos", "Carrera Paso a Paso",
                          "Monitor de Hilos", "Retos", "Interbloqueo", "Productor-Consumidor"));
  EXPECT_THAT(session.ui().statusZones().size(), 4u);
  EXPECT_TRUE(session.ui().highlightMenu(lumo::kMenuExit));
  EXPECT_EQ(session.ui().statusZones().at(0), "Exit this application");
  // No help file: contents and search do nothing; help on help opens.
  EXPECT_TRUE(session.ui().chooseMenu(lumo::kMenuHelpContents));
  EXPECT_TRUE(session.ui().chooseMenu(lumo::kMenuHelpSearch));
  EXPECT_TRUE(session.ui().openDialogs().empty());
  EXPECT_TRUE(session.ui().chooseMenu(lumo::kMenuHelpOnHelp));
  EXPECT_THAT(session.ui().openDialogs(), ElementsAre("help"));
  session.exitProgram();
  // The placement file is written at exit.
  EXPECT_TRUE(std::filesystem::exists(session.iniFile()));
}

TEST(ProgramMain, SecondCopyIsRefusedAndHalts) {
  Session session;
  std::int32_t error = -1;
  // The other copy: it holds the mutex for the whole test.
  auto other = rt::NamedMutex::create(lumo::kMutexName, error);
  ASSERT_NE(other, nullptr);
  // tryWait(0) returns at once; kAcquired here means the copy started next finds the mutex owned.
  ASSERT_EQ(other->tryWait(0), rt::NamedMutex::kAcquired);
  session.start();
  expectPlainBox(session.nextBox(), kFirstText);
  session.answer(kOk);
  expectPlainBox(session.nextBox(),
                 "El programa ya esta en ejecucion, no se pueden ejecutar 2 instancias");
  session.answer(kOk);
  expectHaltBox(session.nextBox());
  session.answer(kOk);
  EXPECT_TRUE(session.waitEnded());
  EXPECT_EQ(session.windowCount("Application"), 0);
  // The program halts before any frame opens, so no placement file is written.
  EXPECT_FALSE(std::filesystem::exists(session.iniFile()));
  EXPECT_EQ(dragSettingOnDisk(), "(unset)") << "a halt leaves the drag setting alone";
  // The first copy still owns the mutex.
  auto probe = rt::NamedMutex::create(lumo::kMutexName, error);
  // A second handle on the same name times out at once, because the first handle still owns the
  // mutex.
  EXPECT_EQ(probe->tryWait(0), rt::NamedMutex::kTimeout);
}

TEST(ProgramMain, AbandonedMutexCountsAsAcquired) {
  Session session;
  // An earlier copy died holding the mutex: its pid is still in the file.
  std::ofstream(session.runtimeDir() / lumo::kMutexName) << 999999;
  session.start();
  // The first box is answered without being checked.
  session.nextBox();
  session.answer(kOk);
  expectPlainBox(session.nextBox(), kAssignedText);
  session.answer(kOk);
  session.waitForWindow("Application");
  // An abandoned mutex leads to the same assigned box and frame as a clean acquire; only the
  // stored wait result tells the two apart.
  EXPECT_EQ(lumo::MutexWaitResult, rt::NamedMutex::kAbandoned);
  session.exitProgram();
}

// Holds the fault to inject, the error code passed along with it, and the message the second box
// must show.
struct GuardFault {
  rt::NamedMutex::Fault fault;
  std::int32_t error;
  std::string message;
};

// Lets gtest name each parameter by its expected message in test names and failure output.
void PrintTo(const GuardFault& fault, std::ostream* out) {
  *out << '"' << fault.message << '"';
}

class GuardFailure : public testing::TestWithParam<GuardFault> {
 protected:
  // Clears the injected fault so that later tests in the same process start without it.
  void TearDown() override { rt::NamedMutex::injectFault(rt::NamedMutex::Fault::None); }
};

TEST_P(GuardFailure, ShowsTheCodeAndHalts) {
  Session session;
  rt::NamedMutex::injectFault(GetParam().fault, GetParam().error);
  session.start();
  expectPlainBox(session.nextBox(), kFirstText);
  session.answer(kOk);
  expectPlainBox(session.nextBox(), GetParam().message);
  session.answer(kOk);
  expectHaltBox(session.nextBox());
  session.answer(kOk);
  EXPECT_TRUE(session.waitEnded());
  EXPECT_EQ(session.windowCount("Application"), 0);
}

// With CreateFails, the injected error 13 appears at the end of the message; NoHandle and
// WaitFails, injected with error 0, must show the fixed codes 2 and 3.
INSTANTIATE_TEST_SUITE_P(Faults, GuardFailure,
                         testing::Values(GuardFault{rt::NamedMutex::Fault::CreateFails, 13,
                                                    "ERROR: No puede crearse el Mutex 13"},
                                         GuardFault{rt::NamedMutex::Fault::NoHandle, 0,
                                                    "Fallo la espera del Mutex 2"},
                                         GuardFault{rt::NamedMutex::Fault::WaitFails, 0,
                                                    "Fallo la espera del Mutex 3"}));

class DragSetting : public testing::TestWithParam<bool> {};

// While the program runs, full-window drag is off both on disk and on screen, whatever it was
// before; lumo::DragSetting keeps the value found at start, and exit writes that value back.
TEST_P(DragSetting, IsSwitchedOffOnlyWhenOnAndRestoredAfterwards) {
  Session session;
  const bool onBefore = GetParam();
  rt::writeProfileString("Desktop", "DragFullWindows", onBefore ? "1" : "0", "desktop.ini");
  session.startToFrame();
  EXPECT_EQ(lumo::DragSetting, onBefore ? 1u : 0u);
  EXPECT_EQ(dragSettingOnDisk(), "0");
  EXPECT_FALSE(session.ui().fullWindowDrag());
  session.exitProgram();
  EXPECT_EQ(dragSettingOnDisk(), onBefore ? "1" : "0");
  EXPECT_EQ(session.ui().fullWindowDrag(), onBefore);
}

// Runs once with the setting on and once with it off.
INSTANTIATE_TEST_SUITE_P(OnAndOff, DragSetting, testing::Bool());

TEST(ProgramMain, ExitClosesEveryOwnedWindowInOpeningOrderThenTheFrame) {
  Session session;
  const auto launcher = session.openLauncher();
  auto& ui = session.ui();
  ASSERT_TRUE(ui.press(launcher, 2));  // an unlocked writer: busy on every tick
  session.waitForWindow("Modificando Global Queue");
  ASSERT_TRUE(ui.chooseMenu(lumo::lessonMenuCommand("Semaforos")));
  session.waitForWindow("Semaforo");
  ASSERT_TRUE(ui.press(launcher, 1));
  session.waitForWindow("Modificando Global Queue", 2);

  std::vector<rt::ui::WindowId> order;
  // The non-frame windows in the order the UI lists them, taken as their opening order.
  for (const auto& w : ui.windows())
    if (w.kind != rt::ui::WindowKind::Frame) order.push_back(w.id);
  // The launcher, the unlocked writer, the semaphore window and the locked writer.
  ASSERT_EQ(order.size(), 4u);

  ASSERT_TRUE(ui.chooseMenu(lumo::kMenuExit));
  // Whenever we look, the windows still open are the last ones opened: they
  // go one at a time from the front.
  bool inOrder = true;
  // Each poll requires the open windows to be a tail of the recorded order: with order L, W1, S,
  // W2, seeing S, W2 passes, but L, S, W2 fails. Once inOrder turns false it stays false; the
  // wait's result is not checked, and waitEnded decides the end.
  rt::ui::waitUntil(ui, [&] {
    std::vector<rt::ui::WindowId> open;
    for (const auto& w : ui.windows())
      if (w.kind != rt::ui::WindowKind::Frame) open.push_back(w.id);
    inOrder = inOrder &&
              std::equal(open.begin(), open.end(), order.end() - static_cast<long>(open.size()));
    return ui.windows().empty();
  });
  EXPECT_TRUE(inOrder);
  EXPECT_TRUE(session.waitEnded());
  EXPECT_TRUE(ui.windows().empty());
}

TEST(ProgramMain, ExitRightAfterStartingATestStillEnds) {
  // The launcher's window may open before the frame closes, or find it
  // closed: either way nothing is left running.
  for (int round = 0; round < 10; ++round) {
    Session session;
    session.startToFrame();
    ASSERT_TRUE(session.ui().chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
    ASSERT_TRUE(session.ui().chooseMenu(lumo::lessonMenuCommand("Semaforos")));
    // Exit comes right after two menu commands, with no wait for their windows.
    session.exitProgram();
    EXPECT_TRUE(session.ui().windows().empty());
  }
}
