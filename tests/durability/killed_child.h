#pragma once
// A child process that rewrites a file step after step and reports each
// finished step on a pipe, and the run that kills such children at random
// moments spread over whole steps, checking the file after every kill.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

// One child with the write end of a pipe for its reports, one step number
// and a line end per finished step.
class ReportingChild {
 public:
  // Runs program with arguments, its standard output on the pipe.
  ReportingChild(const std::string& program, const std::vector<std::string>& arguments) {
    int writeEnd = openPipe();
    if (writeEnd < 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(writeEnd);
  }

  // Runs body in a forked copy of this process, given the pipe's write end;
  // the copy ends when body returns. Fork only from a process with one
  // thread.
  explicit ReportingChild(const std::function<void(int reports)>& body) {
    int writeEnd = openPipe();
    if (writeEnd < 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      body(writeEnd);
      ::_exit(0);
    }
    ::close(writeEnd);
  }

  ~ReportingChild() {
    kill();
    if (out_ >= 0) ::close(out_);
  }
  ReportingChild(const ReportingChild&) = delete;
  ReportingChild& operator=(const ReportingChild&) = delete;

  bool started() const { return pid_ > 0 && out_ >= 0; }

  // Waits until the child has reported step, or the time-out passes.
  bool waitForStep(long step, std::chrono::seconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (lastReported_ < step) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd ready{out_, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      if (!readReports()) return false;
    }
    return true;
  }

  // Kills the child, waits for it to end and takes in every step it reported.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    while (readReports()) {
    }
  }

  long lastReported() const { return lastReported_; }

  // Reports step on the pipe's write end, as a child does; false when the
  // pipe is gone.
  static bool report(int reports, long step) {
    std::string line = std::to_string(step) + "\n";
    return ::write(reports, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }

 private:
  // Opens the pipe, keeps its read end and gives its write end (-1 on
  // failure).
  int openPipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
    out_ = ends[0];
    return ends[1];
  }

  // Reads what is in the pipe; false at its end or on an error.
  bool readReports() {
    char buffer[256];
    ssize_t got = ::read(out_, buffer, sizeof buffer);
    if (got <= 0) return false;
    for (ssize_t i = 0; i < got; ++i) {
      if (buffer[i] == '\n') {
        lastReported_ = std::atol(pending_.c_str());
        pending_.clear();
      } else {
        pending_ += buffer[i];
      }
    }
    return true;
  }

  pid_t pid_ = -1;
  int out_ = -1;
  long lastReported_ = 0;
  std::string pending_;
};

// Starts a child that goes on from the step the file holds.
using StartChild = std::function<std::unique_ptr<ReportingChild>(long fileStep)>;
// Checks that the file is whole and holds the step reported or the one after
// it (the child may die after its write, before its report); gives the step
// it holds in found.
using CheckFile = std::function<void(long reported, long& found)>;

struct KillRun {
  std::chrono::microseconds stepTime{};
  long steps = 0;      // the step the file holds at the end
  int unreported = 0;  // kills after a write, before its report
};

// Times a few steps of one child, so that the kills spread over whole steps,
// then kills `kills` children, each after a random pause, and checks the file
// after each kill. Call under ASSERT_NO_FATAL_FAILURE.
inline void killAtRandomMoments(const StartChild& start, const CheckFile& check, int kills,
                                KillRun& run) {
  long step = 0;
  {
    constexpr int kTimedSteps = 10;
    std::unique_ptr<ReportingChild> child = start(step);
    ASSERT_TRUE(child->started());
    ASSERT_TRUE(child->waitForStep(1, std::chrono::seconds(30)));
    auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(child->waitForStep(1 + kTimedSteps, std::chrono::seconds(30)));
    run.stepTime = std::chrono::duration_cast<std::chrono::microseconds>(
                       std::chrono::steady_clock::now() - begin) /
                   kTimedSteps;
    child->kill();
    ASSERT_NO_FATAL_FAILURE(check(child->lastReported(), step));
  }

  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("random seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<long> stepsFirst(0, 3);
  std::uniform_int_distribution<long> delayMicros(0, run.stepTime.count() * 3 / 2);

  for (int kill = 0; kill < kills; ++kill) {
    std::unique_ptr<ReportingChild> child = start(step);
    ASSERT_TRUE(child->started());
    ASSERT_TRUE(child->waitForStep(step + stepsFirst(random), std::chrono::seconds(30)));
    // Not a wait for anything: a random pause picks the moment of the kill.
    std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
    child->kill();
    long reported = std::max(child->lastReported(), step);
    SCOPED_TRACE("kill " + std::to_string(kill));
    ASSERT_NO_FATAL_FAILURE(check(reported, step));
    if (step == reported + 1) ++run.unreported;
  }
  run.steps = step;
}
