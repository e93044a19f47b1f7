// Kills a process that keeps storing a window's placement at random moments,
// and checks after every kill that the window's section holds one placement
// whole, the one last reported or the next, and that the rest of the file is
// as it was, byte for byte.

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "killed_child.h"
#include "positions/position_store.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kProcedure = "AccesoSeguro";

// A window that stands where it was put and can be resized.
class StandingWindow : public rt::ui::PlacedWindow {
 public:
  explicit StandingWindow(const rt::ui::Placement& placement) : placement_(placement) {}
  rt::ui::Placement placement() const override { return placement_; }
  void place(const rt::ui::Placement& placement) override { placement_ = placement; }
  bool resizable() const override { return true; }

 private:
  rt::ui::Placement placement_;
};

struct Stored {
  rt::ui::Placement placement;
  const char* section;  // the section's lines once it is stored
};

// Step n stores placement n % 3. Each differs from the next in every key, so
// a section with keys of two steps shows.
const std::array<Stored, 3> kSteps{{
    {{{11, 12, 130, 140}, {false, false}},
     "Maximize=No\nMinimize=No\nXPos=11\nYPos=12\nWidth=130\nHeight=140\n"},
    {{{-21, -22, 230, 240}, {false, false}},
     "Maximize=No\nMinimize=No\nXPos=-21\nYPos=-22\nWidth=230\nHeight=240\n"},
    {{{31, 32, 330, 340}, {true, false}}, "Maximize=Yes\nMinimize=No\n"},
}};

// The file when it holds step: the window's section between other sections,
// and enough text after it that the file spans many pages.
struct Layout {
  std::string head = "; placements\n[Main]\nMaximize=No\nXPos=3\n[AccesoSeguro]\n";
  std::string tail;
  Layout() {
    for (int i = 0; i < 2000; ++i)
      tail += "[Filler" + std::to_string(i) + "]\nKey=" + std::string(40, 'f') + "\n";
    tail += "[__Dont_Touch_Me__]\nSectors=0\n";
  }
  static std::string section(long step) { return kSteps[step % kSteps.size()].section; }
  std::string withStep(long step) const { return head + section(step) + tail; }
};

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Stores the placements of the steps after fromStep, one after the other,
// reporting each, until killed.
void storeSteps(const fs::path& file, long fromStep, int reports) {
  lumo::PositionStore store;
  store.open(file.string());
  for (long step = fromStep + 1;; ++step) {
    StandingWindow window(kSteps[step % kSteps.size()].placement);
    store.update(kProcedure, window);
    if (!ReportingChild::report(reports, step)) return;
  }
}

TEST(PlacementDurability, KilledUpdateLeavesOnePlacementWhole) {
  fs::path dir = fs::temp_directory_path() / ("lumo-placements-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "lumo.INI";
  const Layout layout;
  std::ofstream(file, std::ios::binary) << layout.withStep(0);

  StartChild start = [&](long fileStep) {
    return std::make_unique<ReportingChild>(
        [&, fileStep](int reports) { storeSteps(file, fileStep, reports); });
  };
  CheckFile check = [&](long reported, long& found) {
    const std::string text = readAll(file);
    ASSERT_TRUE(text.size() >= layout.head.size() + layout.tail.size() &&
                text.starts_with(layout.head) && text.ends_with(layout.tail))
        << "the file around the window's section changed";
    const std::string section =
        text.substr(layout.head.size(), text.size() - layout.head.size() - layout.tail.size());
    found = reported;
    if (section != layout.section(reported)) {
      ASSERT_EQ(section, layout.section(reported + 1))
          << "the section holds neither step " << reported << " nor the next";
      found = reported + 1;
    }
  };
  constexpr int kKills = 120;
  KillRun run;
  ASSERT_NO_FATAL_FAILURE(killAtRandomMoments(start, check, kKills, run));
  std::cout << "[          ] " << kKills << " kills, one update every " << run.stepTime.count()
            << " us, " << run.steps << " updates, " << run.unreported
            << " kills after an update not yet reported\n";
  fs::remove_all(dir);
}

}  // namespace
