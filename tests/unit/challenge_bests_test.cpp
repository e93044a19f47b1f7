// The bests of the challenges: kept across a restart, only fewer steps make
// a new best, a damaged or foreign file is named once and replaced by the
// next new best, and the file lives where the XDG rules put lumo's state.

#include "challenges/challenge_bests.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "unit/file_tree.h"
#include "unit/scratch_config_home.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRace = "carrera.fila_rota";
constexpr const char* kDeadlock = "interbloqueo.dos-cerrojos";

// A bests file in a fresh directory of its own, in a folder not made yet.
class ChallengeBestsFile {
 public:
  const fs::path& path() const { return path_; }
  std::optional<std::string> contents() const { return ScratchConfigHome::contents(path_); }
  void put(const std::string& text) const { ScratchConfigHome::put(path_, text); }
  ino_t inode() const {
    struct stat info {};
    EXPECT_EQ(::stat(path_.c_str(), &info), 0) << path_;
    return info.st_ino;
  }

 private:
  file_tree::Sandbox sandbox_;
  fs::path path_ = sandbox_.root() / "estado" / "lumo" / "retos";
};

// Counts the lines of what was written on standard error.
std::size_t lineCount(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ChallengeBests, KeepsEachBestAcrossARestartInASortedFile) {
  ChallengeBestsFile file;
  testing::internal::CaptureStderr();
  {
    ChallengeBests first(file.path().string());
    EXPECT_EQ(first.best(kRace), std::nullopt);
    first.record(kRace, 12);
    first.record(kDeadlock, 30);
    first.record("a-1", 4);
    EXPECT_EQ(first.best(kRace), 12);
  }
  ChallengeBests second(file.path().string());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(second.best(kRace), 12);
  EXPECT_EQ(second.best(kDeadlock), 30);
  EXPECT_EQ(second.best("a-1"), 4);
  EXPECT_EQ(second.best("semaforo.verde"), std::nullopt);
  EXPECT_EQ(file.contents(),
            "lumo retos 1\n"
            "a-1=4\n"
            "carrera.fila_rota=12\n"
            "interbloqueo.dos-cerrojos=30\n");
  // The second run goes on from what the first kept.
  const Recorded worse = second.record(kRace, 13);
  EXPECT_FALSE(worse.newBest);
  EXPECT_EQ(worse.previous, 12);
}

TEST(ChallengeBests, OnlyFewerStepsMakeANewBestAndOnlyANewBestIsWritten) {
  struct Step {
    int steps;
    bool newBest;
    std::optional<int> previous;
    int bestAfter;
  };
  const std::vector<Step> steps{
      {7, true, std::nullopt, 7},  // the first result is the best so far
      {7, false, 7, 7},            // as many steps is no better
      {9, false, 7, 7},            // more steps neither
      {6, true, 7, 6},             // one fewer is
      {1, true, 6, 1},             // down to a single step
      {2, false, 1, 1},
  };
  ChallengeBestsFile file;
  ChallengeBests bests(file.path().string());
  for (const Step& step : steps) {
    SCOPED_TRACE("record " + std::to_string(step.steps));
    const bool existed = fs::exists(file.path());
    const ino_t before = existed ? file.inode() : 0;
    const Recorded recorded = bests.record(kRace, step.steps);
    EXPECT_EQ(recorded.newBest, step.newBest);
    EXPECT_EQ(recorded.previous, step.previous);
    EXPECT_EQ(bests.best(kRace), step.bestAfter);
    // A new best replaces the file (a new one renamed over it); anything
    // else leaves it alone.
    ASSERT_TRUE(fs::exists(file.path()));
    if (existed) {
      EXPECT_EQ(file.inode() != before, step.newBest);
    }
    EXPECT_EQ(file.contents(),
              "lumo retos 1\ncarrera.fila_rota=" + std::to_string(step.bestAfter) + "\n");
  }
}

TEST(ChallengeBests, ThreadsRecordingAtOnceLeaveTheFewestStepsInMemoryAndOnDisk) {
  constexpr int kThreads = 4;
  constexpr int kRecordsEach = 10;
  ChallengeBestsFile file;
  ChallengeBests bests(file.path().string());
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread)
    threads.emplace_back([&bests, thread] {
      // Each thread counts down along its own residue, so that the threads
      // interleave their results: 40, 36, ... for one, 39, 35, ... for another.
      for (int record = 0; record < kRecordsEach; ++record)
        bests.record(kRace, kThreads * (kRecordsEach - record) - thread);
    });
  for (std::thread& thread : threads) thread.join();
  constexpr int kFewest = 1;  // the last thread's last record
  EXPECT_EQ(bests.best(kRace), kFewest);
  EXPECT_EQ(file.contents(), "lumo retos 1\ncarrera.fila_rota=" + std::to_string(kFewest) + "\n");
}

TEST(ChallengeBests, WithNoPathKeepsTheBestsOfTheRunAndSaysTheyAreNotSaved) {
  ChallengeBests bests("");
  testing::internal::CaptureStderr();
  EXPECT_TRUE(bests.record(kRace, 5).newBest);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(lineCount(said), 1u) << said;
  EXPECT_TRUE(said.starts_with("lumo: no hay dónde guardar los retos")) << said;
  EXPECT_EQ(bests.best(kRace), 5);
}

TEST(ChallengeBestsDeathTest, RefusesAnIdOutsideItsAlphabetAndStepsBelowOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  ChallengeBests bests("");
  EXPECT_DEATH(bests.record("Carrera", 3), "contract broken: ChallengeBests::record");
  EXPECT_DEATH(bests.record("carrera=rota", 3), "contract broken: ChallengeBests::record");
  EXPECT_DEATH(bests.best(""), "contract broken: ChallengeBests::best");
  EXPECT_DEATH(bests.record(kRace, 0), "contract broken: ChallengeBests::record");
}

// A file that lumo did not write, or that was damaged since.
struct DamagedFile {
  const char* name;
  const char* text;
  const char* reason;  // what the line on standard error gives as the reason
};

class ChallengeBestsDamaged : public testing::TestWithParam<DamagedFile> {};

TEST_P(ChallengeBestsDamaged, IsNamedOnceStartsFreshAndIsReplacedByTheNextBest) {
  const DamagedFile& damaged = GetParam();
  ChallengeBestsFile file;
  file.put(damaged.text);

  testing::internal::CaptureStderr();
  ChallengeBests bests(file.path().string());
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "lumo: se ignora el archivo de retos " + file.path().string() + ": " +
                      damaged.reason + "\n");
  EXPECT_EQ(bests.best(kRace), std::nullopt);
  EXPECT_EQ(bests.best("a"), std::nullopt);
  EXPECT_EQ(file.contents(), damaged.text) << "left as it is until a new best";

  const Recorded recorded = bests.record(kRace, 40);
  EXPECT_TRUE(recorded.newBest);
  EXPECT_EQ(recorded.previous, std::nullopt);
  EXPECT_EQ(file.contents(), "lumo retos 1\ncarrera.fila_rota=40\n");

  testing::internal::CaptureStderr();
  ChallengeBests restarted(file.path().string());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(restarted.best(kRace), 40);
}

constexpr const char* kFirstLine = "la primera línea no es «lumo retos 1»";

INSTANTIATE_TEST_SUITE_P(
    ChallengeBests, ChallengeBestsDamaged,
    testing::Values(
        DamagedFile{"Empty", "", kFirstLine},
        DamagedFile{"Foreign", "[Posiciones]\nx=1\n", kFirstLine},
        DamagedFile{"NewerFormat", "lumo retos 2\na=3\n", kFirstLine},
        DamagedFile{"HeaderWithCarriageReturn", "lumo retos 1\r\na=3\r\n", kFirstLine},
        DamagedFile{"NoSeparator", "lumo retos 1\na=3\ncarrera 3\n",
                    "la línea 3 no tiene la forma «reto=pasos»"},
        DamagedFile{"BlankLine", "lumo retos 1\n\na=3\n",
                    "la línea 2 no tiene la forma «reto=pasos»"},
        DamagedFile{"CapitalInId", "lumo retos 1\nCarrera=3\n",
                    "la línea 2 no tiene la forma «reto=pasos»"},
        DamagedFile{"EmptyId", "lumo retos 1\n=3\n", "la línea 2 no tiene la forma «reto=pasos»"},
        DamagedFile{"NoSteps", "lumo retos 1\na=\n", "la línea 2 no tiene la forma «reto=pasos»"},
        DamagedFile{"WordForSteps", "lumo retos 1\na=tres\n",
                    "la línea 2 no tiene la forma «reto=pasos»"},
        DamagedFile{"SignedSteps", "lumo retos 1\na=+3\n",
                    "la línea 2 no tiene la forma «reto=pasos»"},
        DamagedFile{"LeadingZero", "lumo retos 1\na=03\n",
                    "la línea 2 no tiene la forma «reto=pasos»"},
        DamagedFile{"TrailingBlank", "lumo retos 1\na=3 \n",
                    "la línea 2 no tiene la forma «reto=pasos»"},
        DamagedFile{"ZeroSteps", "lumo retos 1\na=0\n",
                    "la línea 2 da un número de pasos fuera de rango"},
        DamagedFile{"JustPastInt", "lumo retos 1\na=2147483648\n",
                    "la línea 2 da un número de pasos fuera de rango"},
        DamagedFile{"FarPastInt", "lumo retos 1\na=99999999999999999999999\n",
                    "la línea 2 da un número de pasos fuera de rango"},
        DamagedFile{"RepeatedId", "lumo retos 1\na=3\nb=4\na=2\n", "la línea 4 repite el reto a"}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return std::string(info.param.name); });

TEST(ChallengeBests, ReadsTheLargestIntAndALastLineWithoutItsNewline) {
  ChallengeBestsFile file;
  file.put("lumo retos 1\na=2147483647\nb=1");
  testing::internal::CaptureStderr();
  ChallengeBests bests(file.path().string());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(bests.best("a"), 2147483647);
  EXPECT_EQ(bests.best("b"), 1);
}

TEST(ChallengeBests, ADirectoryInPlaceOfTheFileIsNamedAndABestStillHoldsForTheRun) {
  ChallengeBestsFile file;
  fs::create_directories(file.path());

  testing::internal::CaptureStderr();
  ChallengeBests bests(file.path().string());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "lumo: se ignora el archivo de retos " +
                                                        file.path().string() +
                                                        ": no es un archivo normal\n");

  // The directory cannot be replaced by a file: the write fails, is said in
  // one line, and the best is kept for the rest of the run.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(bests.record(kRace, 8).newBest);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "lumo: no se pudo escribir el archivo de retos " + file.path().string() +
                      "; el récord de carrera.fila_rota vale solo hasta que lumo se cierre\n");
  EXPECT_EQ(bests.best(kRace), 8);
  EXPECT_TRUE(fs::is_directory(file.path()));
}

TEST(ChallengeBests, AFileItCannotReadIsNamedAndLeftAsItIs) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  ChallengeBestsFile file;
  file.put("lumo retos 1\na=3\n");
  fs::permissions(file.path(), fs::perms::none);

  testing::internal::CaptureStderr();
  ChallengeBests bests(file.path().string());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "lumo: se ignora el archivo de retos " +
                                                        file.path().string() +
                                                        ": no hay permiso para leerlo\n");
  EXPECT_EQ(bests.best("a"), std::nullopt);
  fs::permissions(file.path(), fs::perms::owner_read);
  EXPECT_EQ(file.contents(), "lumo retos 1\na=3\n");
}

// Where the bests file is looked for, by the environment.
struct PlaceCase {
  const char* name;
  const char* stateHome;  // XDG_STATE_HOME, or nullptr for unset
  const char* home;       // HOME, or nullptr for unset
  const char* path;
};

class ChallengeBestsPath : public testing::TestWithParam<PlaceCase> {};

TEST_P(ChallengeBestsPath, FollowsXdgStateHomeElseHome) {
  const PlaceCase& place = GetParam();
  file_tree::ScopedEnvironment stateHome("XDG_STATE_HOME", place.stateHome);
  file_tree::ScopedEnvironment home("HOME", place.home);
  EXPECT_EQ(challengeBestsPath(), place.path);
}

INSTANTIATE_TEST_SUITE_P(
    ChallengeBests, ChallengeBestsPath,
    testing::Values(
        PlaceCase{"StateHome", "/var/estado", "/home/ana", "/var/estado/lumo/retos"},
        PlaceCase{"StateHomeWithoutHome", "/var/estado", nullptr, "/var/estado/lumo/retos"},
        PlaceCase{"NoStateHome", nullptr, "/home/ana", "/home/ana/.local/state/lumo/retos"},
        PlaceCase{"EmptyStateHome", "", "/home/ana", "/home/ana/.local/state/lumo/retos"},
        PlaceCase{"RelativeStateHome", "estado", "/home/ana", "/home/ana/.local/state/lumo/retos"},
        PlaceCase{"DotRelativeStateHome", "./estado", "/home/ana",
                  "/home/ana/.local/state/lumo/retos"},
        PlaceCase{"RelativeStateHomeWithoutHome", "estado", nullptr, ""},
        PlaceCase{"Neither", nullptr, nullptr, ""}),
    [](const testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

// The program's store is the one of the state directory the environment
// names: one for each, so that every program run of a process (a test's)
// finds its own, and a store already handed out stays good.
TEST(ChallengeBests, TheProgramsStoreIsOnePerStateDirectoryAndEachStaysGood) {
  file_tree::Sandbox first, second;
  std::optional<file_tree::ScopedEnvironment> stateHome;
  stateHome.emplace("XDG_STATE_HOME", first.root().c_str());
  ChallengeBests& one = challengeBests();
  EXPECT_EQ(&one, &challengeBests());
  EXPECT_EQ(one.path(), (first.root() / "lumo" / "retos").string());
  one.record("interbloqueo.ciclo", 5);
  stateHome.reset();
  stateHome.emplace("XDG_STATE_HOME", second.root().c_str());
  ChallengeBests& other = challengeBests();
  EXPECT_NE(&one, &other);
  EXPECT_EQ(other.path(), (second.root() / "lumo" / "retos").string());
  EXPECT_EQ(other.best("interbloqueo.ciclo"), std::nullopt);
  EXPECT_EQ(one.best("interbloqueo.ciclo"), 5);
}

}  // namespace
}  // namespace lumo
