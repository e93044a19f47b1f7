// lumo_load: the whole program under load. The first thread runs Qt as the
// display thread (offscreen unless a display is given); a driver thread runs
// lumo through its automation, then the tool reports the run.

#include <stdlib.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "busy_programs.h"
#include "load_options.h"
#include "load_report.h"
#include "load_run.h"
#include "runtime/qt/qt_window_layer.h"
#include "startup.h"

namespace {

// Its own configuration and runtime directories, so a run neither reads nor
// changes the user's placements and never meets a lumo the user runs.
class ScratchHome {
 public:
  ScratchHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo-load-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) root_ = pattern;
    std::filesystem::create_directories(root_ / "config");
    std::filesystem::create_directories(root_ / "run");
    std::filesystem::permissions(root_ / "run", std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root_ / "run").c_str(), 1);
  }
  ~ScratchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;

 private:
  std::filesystem::path root_;
};

}  // namespace

int main(int argc, char** argv) {
  if (getenv("DISPLAY") == nullptr && getenv("WAYLAND_DISPLAY") == nullptr)
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
  if (load::isBareBoxRun(argc, argv)) return load::runBareBox(argc, argv);
  const auto options = load::parseOptions(argc, argv);
  if (!options) return 2;
  const load::BusyPrograms busy(options->busy);
  ScratchHome home;
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const double displayFps = QGuiApplication::primaryScreen()->refreshRate();
  rt::qt::QtWindowLayer layer;
  load::LoadResult result;
  if (options->readingEvery > 0) load::printReadingColumns(stdout);
  std::thread driver([&] {
    result = load::runLoad(layer, *options,
                           [](const load::Reading& r) { load::printReading(stdout, r); });
    layer.quitDisplayLoop();
  });
  QApplication::exec();
  driver.join();
  result.bareStartupMs = load::bareBoxStartupMs();

  load::printTable(stdout, *options, result, displayFps);
  if (!result.failure.empty()) return 1;
  if (!load::appendCsv(options->csv, load::csvRow(*options, result, displayFps))) {
    std::fprintf(stderr, "lumo_load: cannot write %s\n", options->csv.c_str());
    return 1;
  }
  if (!load::drawPlot(options->csv, options->plot))
    std::fprintf(stderr, "lumo_load: gnuplot could not draw %s\n", options->plot.c_str());
  return 0;
}
