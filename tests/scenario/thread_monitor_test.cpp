// The thread monitor, on both window layers: its figures for one locked
// writer running alone (every pass inside QueueLock, never a wait, never a
// hand-over) and for two locked writers taking turns (both run inside the
// lock, and no more than both wait); every lane's description tells its state now
// and the share of each state; "Guardar Traza..." writes the last seconds
// and says where.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

#include "capture_readers/thread_states.h"
#include "support/session.h"
#include "windows/main_frame.h"
#include "windows/thread_monitor_window.h"

namespace {

constexpr int kSafe = 1;
// Passes each writer has made before the figures are read: enough for a
// tick rate, and for the lanes to hold more than one pass.
constexpr int kPasses = 5;

enum TableColumn : std::size_t {
  kName,
  kTicks,
  kPairs,
  kWaiting,
  kMeanWait,
  kP99Wait,
  kHandOvers,
  kGiveUps,
  kDropped
};

double figure(const std::string& text) {
  std::string point = text;
  std::replace(point.begin(), point.end(), ',', '.');
  return std::stod(point);
}

// The shares a lane's description gives, by state, in percent.
std::map<std::string, int> shares(const std::string& description) {
  std::map<std::string, int> found;
  const std::regex share(R"(([a-zA-Z ]+) ([0-9]+) %)");
  const std::string states = description.substr(description.find(';') + 1);
  for (auto it = std::sregex_iterator(states.begin(), states.end(), share);
       it != std::sregex_iterator(); ++it) {
    std::string name = (*it)[1].str();
    name.erase(0, name.find_first_not_of(' '));
    found[name] = std::stoi((*it)[2].str());
  }
  return found;
}

class ThreadMonitor : public testing::Test {
 protected:
  // Starts writers locked writers and the monitor; returns the monitor.
  rt::ui::WindowId start(int writers) {
    const auto launcher = session_.openLauncher();
    for (int w = 0; w < writers; ++w) EXPECT_TRUE(session_.ui().press(launcher, kSafe));
    EXPECT_TRUE(session_.ui().chooseMenu(lumo::kMenuThreadMonitor));
    return session_.waitForWindow("Monitor de Hilos");
  }

  // The table's rows of locked writers, once each has made kPasses passes
  // within the monitor's stretch.
  std::vector<std::vector<std::string>> writerRows(rt::ui::WindowId monitor, std::size_t writers) {
    std::vector<std::vector<std::string>> rows;
    EXPECT_TRUE(rt::ui::waitUntil(session_.ui(), [&] {
      rows.clear();
      for (auto& line : session_.ui().listLines(monitor, lumo::kMonitorTable))
        if (line[kName].starts_with("AccesoSeguro ")) rows.push_back(line);
      return rows.size() == writers && std::all_of(rows.begin(), rows.end(), [](const auto& r) {
               return figure(r[kTicks]) * 10 >= kPasses;  // over a 10 s stretch at most
             });
    }));
    return rows;
  }

  // The lane of a thread, once the lanes show it in the way the test
  // expects: they follow the table within a redraw of their own, so a lane
  // read first may still be one drawn before the writer's first pass.
  rt::ui::Lane lane(rt::ui::WindowId monitor, const std::string& name,
                    const std::function<bool(const std::map<std::string, int>&)>& expected) {
    rt::ui::Lane found;
    EXPECT_TRUE(rt::ui::waitUntil(session_.ui(),
                                  [&] {
                                    for (const rt::ui::Lane& l : session_.ui().readLanes(monitor))
                                      if (l.name == name) found = l;
                                    return !found.name.empty() &&
                                           expected(shares(found.description));
                                  }))
        << "lane " << name << " never as expected; last read: " << found.description;
    return found;
  }

  Session session_;
};

TEST_F(ThreadMonitor, OneLockedWriterAloneNeverWaitsAndIsInsideTheLockWhenItRuns) {
  const auto monitor = start(1);
  const auto rows = writerRows(monitor, 1);
  ASSERT_EQ(rows.size(), 1u);
  const auto& row = rows[0];
  EXPECT_GT(figure(row[kPairs]), figure(row[kTicks])) << "10,000 pairs a tick";
  EXPECT_EQ(row[kWaiting], "0,0");
  EXPECT_EQ(row[kMeanWait], "0,0");
  EXPECT_EQ(row[kP99Wait], "0,0");
  EXPECT_EQ(row[kHandOvers], "0");
  EXPECT_EQ(row[kGiveUps], "0");
  EXPECT_EQ(row[kDropped], "0");

  const rt::ui::Lane writer = lane(monitor, row[kName], [](const auto& share) {
    return share.size() == static_cast<std::size_t>(lumo::stateCount()) &&
           share.at("duerme") + share.at("dentro de QueueLock") > 80;
  });
  EXPECT_THAT(writer.description, testing::MatchesRegex("ahora: (duerme|dentro de QueueLock);.*"));
  const auto share = shares(writer.description);
  EXPECT_EQ(share.size(), static_cast<std::size_t>(lumo::stateCount())) << writer.description;
  EXPECT_EQ(share.at("espera QueueLock"), 0);
  EXPECT_EQ(share.at("pasada"), 0) << "a locked writer's pass is inside the lock";
  EXPECT_EQ(share.at("espera GreenLight"), 0);
  EXPECT_GT(share.at("duerme") + share.at("dentro de QueueLock"), 80) << writer.description;

  const auto lock = session_.ui().listLines(monitor, lumo::kMonitorLock);
  ASSERT_EQ(lock.size(), 2u) << "QueueLock and TallyLock";
  EXPECT_EQ(lock[0][0], "QueueLock");
  EXPECT_THAT(lock[0][1], testing::AnyOf("nadie", row[kName]));
  EXPECT_EQ(lock[0][2], "0");
  EXPECT_EQ(lock[1], (std::vector<std::string>{"TallyLock", "nadie", "0", ""}));
  session_.exitProgram();
}

TEST_F(ThreadMonitor, TwoLockedWritersTakeTurnsAndNoMoreThanTheyWait) {
  const auto monitor = start(2);
  const auto rows = writerRows(monitor, 2);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_NE(rows[0][kName], rows[1][kName]);
  for (const auto& row : rows) {
    const auto share =
        shares(lane(monitor, row[kName], [](const auto& shown) {
                 return shown.size() == static_cast<std::size_t>(lumo::stateCount()) &&
                        shown.at("dentro de QueueLock") > 0;
               }).description);
    EXPECT_EQ(share.at("pasada"), 0);
    EXPECT_GT(share.at("dentro de QueueLock"), 0);
    EXPECT_LE(figure(row[kWaiting]), 100.0);
  }
  const auto lock = session_.ui().listLines(monitor, lumo::kMonitorLock);
  ASSERT_EQ(lock.size(), 2u);
  // A writer handed the lock counts as waiting until it wakes, and the one
  // that handed it over may queue again meanwhile: both wait for a moment.
  EXPECT_LE(std::stoi(lock[0][2]), 2) << "two writers: no more than both";
  session_.exitProgram();
}

TEST_F(ThreadMonitor, SavesTheLastSecondsAndSaysWhere) {
  const auto home = std::filesystem::temp_directory_path() / "lumo-monitor-home";
  std::filesystem::create_directories(home);
  const char* previous = std::getenv("HOME");
  const std::string previousHome = previous != nullptr ? previous : "";
  setenv("HOME", home.c_str(), 1);
  const auto monitor = start(1);
  writerRows(monitor, 1);
  ASSERT_TRUE(session_.ui().press(monitor, lumo::kMonitorSave));
  const auto box = session_.nextBox();
  ASSERT_EQ(box.lines.size(), 2u);
  EXPECT_EQ(box.lines[0], "La traza se guardo en el archivo");
  EXPECT_EQ(std::filesystem::path(box.lines[1]).parent_path(), home);
  EXPECT_TRUE(std::filesystem::exists(box.lines[1]));
  session_.answer(rt::ui::kOk);
  session_.exitProgram();
  setenv("HOME", previousHome.c_str(), 1);
  std::filesystem::remove_all(home);
}

}  // namespace
