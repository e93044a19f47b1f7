/*
 * Reads this process's processor time and memory from getrusage and the per-thread files under
 * /proc/self. Each function opens its source afresh on every call and falls back to 0, an empty
 * value or 1 when nothing can be read.
 */
#include "process_usage.h"

#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace load {

double processCpuSeconds() {
  rusage usage{};
  // RUSAGE_SELF sums every thread of the process, so the total can grow faster than wall time.
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

long residentKb() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    // Skips the rest of a line of up to 4096 characters; VmRSS is given in kB.
    status.ignore(1 << 12, '\n');
  }
  return 0;
}

std::vector<int> threadIds() {
  std::vector<int> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.push_back(std::stoi(entry.path().filename().string()));
  return ids;
}

std::string threadName(int tid) {
  std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

double threadCpuSeconds(int tid) {
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text;
  std::getline(stat, text);
  const auto close = text.rfind(')');
  if (close == std::string::npos) return 0;
  // After the name: state and eleven more fields, then utime and stime.
  std::istringstream fields(text.substr(close + 2));
  std::string skipped;
  for (int i = 0; i < 11; ++i) fields >> skipped;
  double user = 0, system = 0;
  fields >> user >> system;
  // utime and stime are in clock ticks: e.g. 250 ticks at 100 per second give 2.5 s.
  return (user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

int processorCount() {
  const long count = sysconf(_SC_NPROCESSORS_ONLN);
  // A failed or zero count falls back to one processor.
  return count > 0 ? static_cast<int>(count) : 1;
}

}  // namespace load
