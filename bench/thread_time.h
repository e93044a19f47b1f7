#pragma once
// The processor time of one thread of the benchmark's own process, found
// by the name the system knows it by: what the cost benchmarks of the
// program's own threads (the monitor, the deadlock watcher) measure.

#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

// The processor time thread tid of this process has used, in seconds: to
// the nanosecond from the scheduler's statistics where the system keeps
// them, else in the clock's ticks.
inline double threadSeconds(pid_t tid) {
  constexpr double kNsPerSecond = 1e9;
  const std::string task = "/proc/self/task/" + std::to_string(tid);
  std::ifstream scheduler(task + "/schedstat");
  double runNs = 0;
  if (scheduler >> runNs) return runNs / kNsPerSecond;
  std::ifstream file(task + "/stat");
  std::string text;
  std::getline(file, text);
  // After the name in parentheses come the state (the third field) and the
  // rest; user and system time are the 14th and 15th fields, in clock ticks.
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  const std::vector<std::string> fields{std::istream_iterator<std::string>(rest), {}};
  constexpr std::size_t kUserTime = 14 - 3, kSystemTime = 15 - 3;
  if (fields.size() <= kSystemTime) return 0;
  return (std::stod(fields[kUserTime]) + std::stod(fields[kSystemTime])) /
         static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The thread of this process that the system knows by name, 0 if none.
inline pid_t threadCalled(const std::string& name) {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string seen;
    std::getline(comm, seen);
    if (seen == name) return static_cast<pid_t>(std::stol(task.path().filename().string()));
  }
  return 0;
}

}  // namespace bench
