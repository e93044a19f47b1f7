// Kills a process that keeps rewriting a profile file at random moments, and
// checks after every kill that the file is whole: byte for byte the file as
// it stood after the last step the writer reported, or after the next one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "killed_child.h"
#include "step_value.h"

namespace {

namespace fs = std::filesystem;

// The file around the value of "Step": other sections, comments and CRLF line
// ends before it, and enough text after it that the file spans many pages.
struct Layout {
  std::string head;
  std::string tail;
  std::string withStep(long step) const { return head + stepValue(step) + tail; }
};

Layout makeLayout() {
  Layout layout;
  layout.head = "; written by the durability test\r\n[Before]\r\nA=1\r\n[Progress]\r\nStep=";
  layout.tail = "\r\nNote = stays\r\n";
  for (int i = 0; i < 2000; ++i)
    layout.tail += "[Filler" + std::to_string(i) + "]\r\nKey=" + std::string(40, 'f') + "\r\n";
  return layout;
}

std::string readAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

// Checks that file is whole: exactly the file after step reported, or after
// the step that followed it when the writer died before reporting that one.
// Gives the step the file holds in found.
void checkWhole(const fs::path& file, const Layout& layout, long reported, long& found) {
  std::string text = readAll(file);
  ASSERT_TRUE(text.starts_with(layout.head)) << "file starts " << text.substr(0, 80);
  found = std::atol(text.substr(layout.head.size()).c_str());
  ASSERT_TRUE(found == reported || found == reported + 1)
      << "file holds step " << found << ", writer reported " << reported;
  ASSERT_EQ(text, layout.withStep(found));
}

TEST(ProfileDurability, KilledWriterNeverLeavesDamagedFile) {
  fs::path dir = fs::temp_directory_path() / ("lumo-durability-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path file = dir / "durable.INI";
  const Layout layout = makeLayout();
  std::ofstream(file, std::ios::binary) << layout.withStep(0);

  // The writer goes on from the step the file holds.
  StartChild start = [&](long) {
    return std::make_unique<ReportingChild>(PROFILE_WRITER, std::vector{file.string()});
  };
  CheckFile check = [&](long reported, long& found) { checkWhole(file, layout, reported, found); };
  constexpr int kKills = 120;
  KillRun run;
  ASSERT_NO_FATAL_FAILURE(killAtRandomMoments(start, check, kKills, run));
  int leftovers = 0;
  for (const auto& entry : fs::directory_iterator(dir)) leftovers += entry.path() != file;
  std::cout << "[          ] " << kKills << " kills, one step every " << run.stepTime.count()
            << " us, " << run.steps << " steps written, " << run.unreported
            << " kills after a rename not yet reported, " << leftovers
            << " temporary files left by kills\n";
  fs::remove_all(dir);
}

}  // namespace
