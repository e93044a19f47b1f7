#pragma once
// The real program on Qt (offscreen) inside a benchmark: a scratch
// configuration, the display loop on the calling thread, and a driver
// thread that answers the start-up boxes, runs drive(ui) and closes the
// frame.

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "app/lumo_program.h"
#include "runtime/entry/program_run.h"
#include "runtime/qt/qt_window_layer.h"
#include "ui/automation.h"

namespace bench {

inline rt::ui::WindowId windowCalled(rt::ui::Automation& ui, const std::string& caption,
                                     int count = 1) {
  rt::ui::WindowId found = 0;
  rt::ui::waitUntil(ui, [&] {
    int seen = 0;
    for (const auto& w : ui.windows())
      if (w.caption == caption && ++seen == count) found = w.id;
    return found != 0;
  });
  return found;
}

inline void answerNextBox(rt::ui::Automation& ui) {
  std::optional<rt::ui::MessageBoxInfo> box;
  rt::ui::waitUntil(ui, [&] { return (box = ui.messageBox()).has_value(); });
  if (box) ui.answer(box->buttons.front());
}

// Runs the program to its frame, then drive(ui), then closes the frame
// and waits for the program to end. Returns, when the display loop has
// quit, the refresh rate of the (offscreen) screen.
inline double runOnQt(const std::string& scratchName,
                      const std::function<void(rt::ui::Automation&)>& drive) {
  using namespace std::chrono_literals;
  const auto scratch = std::filesystem::temp_directory_path() / scratchName;
  std::filesystem::create_directories(scratch / "run");
  std::filesystem::permissions(scratch / "run", std::filesystem::perms::owner_all);
  setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (scratch / "run").c_str(), 1);
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int argc = 1;
  char name[] = "lumo_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const double frameRate = QGuiApplication::primaryScreen()->refreshRate();
  rt::qt::QtWindowLayer layer;
  std::thread driver([&] {
    auto& ui = layer.automation();
    {
      rt::ProgramRun run(layer, lumo::program());
      answerNextBox(ui);
      answerNextBox(ui);
      windowCalled(ui, "Application");
      drive(ui);
      for (const auto& w : ui.windows())
        if (w.kind == rt::ui::WindowKind::Frame) ui.close(w.id);
      run.waitEnded(60s);
    }
    layer.quitDisplayLoop();
  });
  QApplication::exec();
  driver.join();
  std::filesystem::remove_all(scratch);
  return frameRate;
}

}  // namespace bench
