// The trace's file: text up to its limit in whole lines, then it stops; a
// write the system refuses stops it too; both keep what was written and say
// why in one line.

#include "runtime/capture/trace_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_size_limit.h"

namespace {

class TraceFileTest : public testing::Test {
 protected:
  // Each test gets a fresh directory made by mkdtemp under the system temp directory, and the
  // directory is removed with all its contents when the fixture is destroyed.
  TraceFileTest() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lumo-file-XXXXXX").string();
    dir_ = mkdtemp(pattern.data());
  }
  ~TraceFileTest() override { std::filesystem::remove_all(dir_); }
  std::string textOf(const std::filesystem::path& file) const {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path dir_;
};

TEST_F(TraceFileTest, TakesTextUpToItsLimitInWholeLines) {
  const auto path = dir_ / "t.json";
  rt::capture::TraceFile file(path.string(), 12);
  EXPECT_TRUE(file.append("[a\n,bb"));
  EXPECT_FALSE(file.stopped());
  // With a limit of 12, the first 6 bytes fit. The next 10 would bring the file to 16, so it keeps
  // only the whole line "\n,cc\n", reaching 11 bytes, drops ",dddd" and stops.
  EXPECT_FALSE(file.append("\n,cc\n,dddd"));
  EXPECT_EQ(textOf(path), "[a\n,bb\n,cc\n");
  EXPECT_THAT(file.why(), testing::StartsWith("lumo: the trace reached its limit of "));
  EXPECT_THAT(file.why(), testing::EndsWith(path.string() + "\n"));
  EXPECT_EQ(file.status(), "Traza detenida: límite");
  EXPECT_THAT(file.statusTold(), testing::StartsWith("Traza detenida: llegó a su límite de "));
  EXPECT_FALSE(file.append("\n"));
  EXPECT_EQ(textOf(path), "[a\n,bb\n,cc\n") << "nothing after the stop";
}

TEST_F(TraceFileTest, ExactlyAtTheLimitGoesOn) {
  const auto path = dir_ / "t.json";
  rt::capture::TraceFile file(path.string(), 4);
  // "[a\n," is exactly the 4-byte limit and the file goes on, so only going past the limit stops
  // it.
  EXPECT_TRUE(file.append("[a\n,"));
  EXPECT_EQ(file.size(), 4u);
  EXPECT_FALSE(file.stopped());
}

TEST_F(TraceFileTest, AFullDiskStopsIt) {
  // /dev/full opens but refuses every write for lack of space, so the first append stops the file
  // with the system's message.
  rt::capture::TraceFile file("/dev/full", rt::capture::kBytesPerMb);
  EXPECT_FALSE(file.append("[a"));
  EXPECT_EQ(file.why(),
            "lumo: the trace could not be written further (No space left on device); /dev/full "
            "keeps what was written\n");
  EXPECT_EQ(file.status(), "Traza detenida: disco lleno");
}

TEST_F(TraceFileTest, ADiskThatFillsInsideARecordKeepsTheWholeRecordsBeforeIt) {
  const auto path = dir_ / "t.json";
  rt::capture::TraceFile file(path.string(), rt::capture::kBytesPerMb);
  ASSERT_TRUE(file.append("[a\n"));
  {
    // "[a\n" and ",bb\n" take 7 bytes, and ",ccc\n" would bring the file to 12, so a limit of 10
    // falls inside that record. The file keeps its 7 bytes. The limit applies only inside this
    // block.
    const FileSizeLimit fillsAt(10);  // inside ",ccc\n"
    EXPECT_FALSE(file.append(",bb\n,ccc\n,dd\n"));
  }
  EXPECT_EQ(textOf(path), "[a\n,bb\n");
  EXPECT_EQ(file.size(), 7u);
  EXPECT_EQ(file.status(), "Traza detenida: disco lleno");
  EXPECT_FALSE(file.append(",ee\n"));
  EXPECT_EQ(textOf(path), "[a\n,bb\n") << "nothing after the stop";
}

TEST_F(TraceFileTest, AFileThatCannotBeMadeIsStoppedFromTheStart) {
  // The directory "missing" is never made, so the file cannot be created at construction and every
  // append is refused.
  const auto path = dir_ / "missing" / "t.json";
  rt::capture::TraceFile file(path.string(), rt::capture::kBytesPerMb);
  EXPECT_TRUE(file.stopped());
  EXPECT_EQ(file.why(), "lumo: the trace cannot be written to " + path.string() +
                            " (No such file or directory)\n");
  EXPECT_EQ(file.status(), "Sin traza: sin archivo");
  EXPECT_EQ(file.statusTold(), "Sin traza: no pudo crearse el archivo");
  EXPECT_FALSE(file.append("[a"));
}

}  // namespace
