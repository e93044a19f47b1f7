// "Interbloqueo": one writer of each order deadlocks, and the frame's status
// bar names the cycle, as the thread monitor's locks do, with the two
// writers' lanes marked; closing one of them frees the other, and the name
// goes; "E&xit" ends a program whose writers are deadlocked. Writers that
// take the locks in the same order, or with TryEnter, never deadlock, and
// the monitor counts a TryEnter writer's give-ups.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <regex>

#include "runtime/capture/thread_capture.h"
#include "support/session.h"
#include "windows/main_frame.h"
#include "windows/thread_monitor_window.h"

namespace {

constexpr int kOrder12 = 1, kOrder21 = 2, kTryEnter = 3;
constexpr std::size_t kNoticeZone = 0;
const char* const kOrder12Caption = "Orden 1-2: QueueLock, luego TallyLock";
const char* const kOrder21Caption = "Orden 2-1: TallyLock, luego QueueLock";
const char* const kTryEnterCaption = "Con TryEnter: TallyLock, luego intenta QueueLock";
// "Interbloqueo: OrdenA 1 espera TallyLock (lo tiene OrdenB 2), OrdenB 2
// espera QueueLock (lo tiene OrdenA 1)", the numbers as the writers came.
const std::regex kCycleNamed(
    "Interbloqueo: OrdenA ([0-9]+) espera TallyLock \\(lo tiene OrdenB ([0-9]+)\\), "
    "OrdenB \\2 espera QueueLock \\(lo tiene OrdenA \\1\\)");
// The same cycle in short, as the status bar's first zone says it.
const std::regex kCycleHeadline("Ciclo: OrdenA ([0-9]+) y OrdenB ([0-9]+)");

class Deadlock : public testing::Test {
 protected:
  rt::ui::WindowId openDeadlockLauncher() {
    session_.startToFrame();
    EXPECT_TRUE(session_.ui().chooseMenu(lumo::lessonMenuCommand("Interbloqueo")));
    const auto launcher = session_.waitForWindow("Interbloqueo");
    // The frame alone said where to begin; that goes once a window opens.
    EXPECT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return notice().empty(); })) << notice();
    return launcher;
  }

  // Starts a writer with the launcher's button, waiting for its window.
  rt::ui::WindowId startWriter(rt::ui::WindowId launcher, int button, const char* caption) {
    const int before = session_.windowCount(caption);
    EXPECT_TRUE(session_.ui().press(launcher, button));
    return session_.waitForWindow(caption, before + 1);
  }

  std::string notice() { return session_.ui().statusZones().at(kNoticeZone); }
  // The status bar names the cycle's writers in short and tells the cycle
  // whole in the zone's description, which a screen reader reads too.
  bool cycleNamed() {
    const std::string text = notice();
    const std::string told = session_.ui().statusDescriptions().at(kNoticeZone);
    std::smatch shortly, whole;
    return std::regex_match(text, shortly, kCycleHeadline) &&
           std::regex_match(told, whole, kCycleNamed) && shortly[1] == whole[1] &&
           shortly[2] == whole[2];
  }

  rt::ui::WindowId openMonitor() {
    EXPECT_TRUE(session_.ui().chooseMenu(lumo::kMenuThreadMonitor));
    return session_.waitForWindow("Monitor de Hilos");
  }

  // The fewest pairs a writer whose name starts so counted; 0 for none.
  static std::uint64_t pairsOf(const std::string& name) {
    std::optional<std::uint64_t> fewest;
    for (const auto& capture : rt::capture::allCaptures())
      if (!capture->ended() && capture->name().starts_with(name))
        fewest = std::min(fewest.value_or(UINT64_MAX), capture->counters().pairs);
    return fewest.value_or(0);
  }

  Session session_;
};

TEST_F(Deadlock, OppositeOrdersAreNamedAndClosingOneFreesTheOther) {
  const auto launcher = openDeadlockLauncher();
  const auto first = startWriter(launcher, kOrder12, kOrder12Caption);
  startWriter(launcher, kOrder21, kOrder21Caption);
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return cycleNamed(); })) << notice();
  const std::uint64_t stuck = pairsOf("OrdenB ");
  ASSERT_TRUE(session_.ui().close(first));
  ASSERT_TRUE(session_.waitForNoWindow(kOrder12Caption));
  EXPECT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return pairsOf("OrdenB ") > stuck; }))
      << "the other writer goes on";
  EXPECT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return notice().empty(); })) << notice();
  session_.exitProgram();
  EXPECT_TRUE(session_.ended());
}

TEST_F(Deadlock, TheMonitorNamesTheCycleAndMarksTheLanesOfItsThreads) {
  const auto launcher = openDeadlockLauncher();
  startWriter(launcher, kOrder12, kOrder12Caption);
  startWriter(launcher, kOrder21, kOrder21Caption);
  const auto monitor = openMonitor();
  std::vector<std::vector<std::string>> locks;
  std::vector<rt::ui::Lane> lanes;
  const auto marked = [&](const char* name) {
    return std::any_of(lanes.begin(), lanes.end(), [&](const rt::ui::Lane& lane) {
      return lane.name.starts_with(name) && lane.marked &&
             lane.description.starts_with("en interbloqueo: espera ");
    });
  };
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(),
                                [&] {
                                  locks = session_.ui().listLines(monitor, lumo::kMonitorLock);
                                  lanes = session_.ui().readLanes(monitor);
                                  return locks.size() == 3u && marked("OrdenA ") &&
                                         marked("OrdenB ");
                                }))
      << "locks listed: " << locks.size();
  EXPECT_EQ(locks[0][0], "QueueLock");
  EXPECT_THAT(locks[0][1], testing::StartsWith("OrdenA "));
  EXPECT_THAT(locks[0][3], testing::StartsWith("OrdenB "));
  EXPECT_EQ(locks[1][0], "TallyLock");
  EXPECT_THAT(locks[1][1], testing::StartsWith("OrdenB "));
  EXPECT_THAT(locks[1][3], testing::StartsWith("OrdenA "));
  EXPECT_EQ(locks[2][0], "Interbloqueo");
  EXPECT_TRUE(std::regex_match("Interbloqueo: " + locks[2][3], kCycleNamed)) << locks[2][3];
  for (const rt::ui::Lane& lane : lanes)
    EXPECT_EQ(lane.marked, lane.name == locks[0][1] || lane.name == locks[1][1]) << lane.name;
  session_.exitProgram();
}

TEST_F(Deadlock, TheMonitorCountsATryEnterWritersGiveUps) {
  const auto launcher = openDeadlockLauncher();
  startWriter(launcher, kOrder12, kOrder12Caption);
  startWriter(launcher, kTryEnter, kTryEnterCaption);
  const auto monitor = openMonitor();
  constexpr std::size_t kName = 0, kGiveUps = 7;
  std::string giveUps;
  EXPECT_TRUE(rt::ui::waitUntil(session_.ui(),
                                [&] {
                                  for (const auto& row :
                                       session_.ui().listLines(monitor, lumo::kMonitorTable))
                                    if (row[kName].starts_with("ConTryEnter "))
                                      giveUps = row[kGiveUps];
                                  return !giveUps.empty() && giveUps != "0";
                                }))
      << "give-ups shown: " << giveUps;
  EXPECT_EQ(notice(), "");
  session_.exitProgram();
}

TEST_F(Deadlock, ExitEndsAProgramWhoseWritersAreDeadlocked) {
  const auto launcher = openDeadlockLauncher();
  startWriter(launcher, kOrder12, kOrder12Caption);
  startWriter(launcher, kOrder21, kOrder21Caption);
  ASSERT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return cycleNamed(); }));
  ASSERT_TRUE(session_.ui().chooseMenu(lumo::kMenuExit));
  EXPECT_TRUE(session_.waitEnded());
}

struct FixCase {
  const char* name;
  int second;
  const char* caption;
};

class DeadlockFixed : public Deadlock, public testing::WithParamInterface<FixCase> {};

// Every OrdenA writer goes on (a TryEnter writer gives way to them, and
// may get few pairs in on a slow machine), and no cycle is named.
TEST_P(DeadlockFixed, TheWritersGoOnAndNothingIsNamed) {
  const auto launcher = openDeadlockLauncher();
  startWriter(launcher, kOrder12, kOrder12Caption);
  startWriter(launcher, GetParam().second, GetParam().caption);
  constexpr std::uint64_t kManyPairs = 100000;  // ten passes' worth
  EXPECT_TRUE(rt::ui::waitUntil(session_.ui(), [&] { return pairsOf("OrdenA ") > kManyPairs; }));
  EXPECT_EQ(notice(), "");
  session_.exitProgram();
}

INSTANTIATE_TEST_SUITE_P(Fixes, DeadlockFixed,
                         testing::Values(FixCase{"SameOrder", kOrder12, kOrder12Caption},
                                         FixCase{"TryEnter", kTryEnter, kTryEnterCaption}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
