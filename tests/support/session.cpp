/*
 * Gives each test a throwaway home for one program run. The constructor makes a temporary root
 * with config and runtime directories and points the XDG variables at them, start launches the
 * program on the shared test layer, and the destructor closes a program still running before
 * deleting the root. Every helper drives the program through the layer's automation and polls with
 * waitUntil under the same sixty-second limit. nextBox remembers the id of the last box it
 * returned, so each call waits for a newer one.
 */
#include "support/session.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "app/lumo_program.h"
#include "support/backend.h"
#include "windows/main_frame.h"

namespace {

constexpr auto kPatience = std::chrono::seconds(60);

}  // namespace

Session::Session(std::vector<lumo::Lesson> lessons) : lessons_(std::move(lessons)) {
  // mkdtemp replaces the trailing XXXXXX in place, hence the writable string; on failure the test
  // fails but goes on with the unchanged pattern.
  std::string pattern = (std::filesystem::temp_directory_path() / "lumo-session-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot create " << pattern;
  root_ = pattern;
  config_ = root_ / "config";
  runtime_ = root_ / "runtime";
  std::filesystem::create_directories(config_);
  std::filesystem::create_directories(runtime_);
  // The runtime directory is limited to its owner, as the XDG rules ask of XDG_RUNTIME_DIR.
  std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
  setenv("XDG_CONFIG_HOME", config_.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  // The state directory is only named here, not created.
  setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);
}

Session::~Session() {
  if (run_ && !run_->ended()) {
    // Leave as a user would: answer what is asked, then close the frame.
    auto& automation = ui();
    bool closing = false;
    rt::ui::waitUntil(
        automation,
        [&] {
          if (run_->ended()) return true;
          // Each poll answers an open box with its last button; otherwise it asks to close a Frame
          // window, and once a close request succeeds `closing` stops further requests.
          if (const auto box = automation.messageBox()) {
            automation.answer(box->buttons.back());
            return false;
          }
          for (const auto& window : automation.windows())
            if (window.kind == rt::ui::WindowKind::Frame && !closing)
              closing = automation.close(window.id);
          return false;
        },
        kPatience);
    EXPECT_TRUE(run_->ended()) << "the program did not end";
  }
  run_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

void Session::start() {
  run_ = std::make_unique<rt::ProgramRun>(testLayer(), lumo::program(lessons_));
}

rt::ui::Automation& Session::ui() {
  return testLayer().automation();
}

rt::ui::MessageBoxInfo Session::nextBox() {
  std::optional<rt::ui::MessageBoxInfo> box;
  const bool shown = rt::ui::waitUntil(
      ui(),
      [&] {
        box = ui().messageBox();
        // Only a box whose id is above the last one returned counts, so a box still on screen from
        // the previous step is not taken again.
        return box && box->id > lastBox_;
      },
      kPatience);
  EXPECT_TRUE(shown) << "no new message box on " << backendName();
  if (!shown) return {};
  lastBox_ = box->id;
  return *box;
}

void Session::answer(int button) {
  EXPECT_TRUE(ui().answer(button));
}

rt::ui::WindowId Session::startToFrame() {
  start();
  // Both start-up boxes are answered with their first button.
  answer(nextBox().buttons.at(0));
  answer(nextBox().buttons.at(0));
  return waitForWindow("Application");
}

rt::ui::WindowId Session::openLauncher() {
  startToFrame();
  EXPECT_TRUE(ui().chooseMenu(lumo::lessonMenuCommand("Secciones Criticas")));
  return waitForWindow("Caption");
}

int Session::windowCount(const std::string& caption) {
  const auto windows = ui().windows();
  return static_cast<int>(std::count_if(windows.begin(), windows.end(),
                                        [&](const auto& w) { return w.caption == caption; }));
}

rt::ui::WindowId Session::waitForWindow(const std::string& caption, int count) {
  EXPECT_TRUE(rt::ui::waitUntil(
      ui(), [&] { return windowCount(caption) >= count; }, kPatience))
      << "no window \"" << caption << "\"";
  const auto windows = ui().windows();
  // Scanning from the back returns the last listed window with the caption; 0 means none appeared
  // before the time-out.
  for (auto w = windows.rbegin(); w != windows.rend(); ++w)
    if (w->caption == caption) return w->id;
  return 0;
}

bool Session::waitForNoWindow(const std::string& caption) {
  return rt::ui::waitUntil(
      ui(), [&] { return windowCount(caption) == 0; }, kPatience);
}

void Session::exitProgram() {
  EXPECT_TRUE(ui().chooseMenu(lumo::kMenuExit));
  EXPECT_TRUE(waitEnded()) << "the program did not end after E&xit";
}

bool Session::waitEnded() {
  return run_ && run_->waitEnded(kPatience);
}

bool Session::ended() const {
  return run_ && run_->ended();
}
