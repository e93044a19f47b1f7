/*
 * Measures time from the kernel's start of this process to a first box on screen, and compares it
 * with this tool run again as a bare Qt program. The parent runs itself via popen with the
 * bare-box option, the child shows one box and prints its time once the event loop has run, and
 * the parent reads that one number back.
 */
#include "startup.h"

#include <unistd.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace load {
namespace {

constexpr const char* kBareBoxOption = "--bare-box";
constexpr int kStartTimeField = 22;  // of /proc/self/stat, in clock ticks since boot

}  // namespace

double msSinceProcessStart() {
  std::ifstream file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The command name may hold blanks; the fields after it are counted from its ')'.
  std::istringstream fields(stat.substr(stat.rfind(')') + 2));
  std::string field;
  // Field counting resumes at 3 after the name; each read overwrites field, leaving field 22.
  for (int n = 3; n <= kStartTimeField; ++n) fields >> field;
  const double startSeconds = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
  timespec now{};
  // Start time counts ticks since boot, so the present is read from the clock that includes
  // suspended time.
  clock_gettime(CLOCK_BOOTTIME, &now);
  return 1000 * (static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9 - startSeconds);
}

double bareBoxStartupMs() {
  char self[4096] = {};
  // readlink writes no terminator; the zeroed buffer and the room left for one byte supply it.
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return -1;
  // The path is quoted so that blanks in it survive the shell.
  const std::string command = "'" + std::string(self) + "' " + kBareBoxOption;
  std::FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return -1;
  double ms = -1;
  if (std::fscanf(child, "%lf", &ms) != 1) ms = -1;
  // A child that prints no number or exits non-zero yields -1.
  return pclose(child) == 0 ? ms : -1;
}

bool isBareBoxRun(int argc, char** argv) {
  return argc == 2 && std::string(argv[1]) == kBareBoxOption;
}

int runBareBox(int argc, char** argv) {
  QApplication app(argc, argv);
  QMessageBox box(QMessageBox::Information, "lumo_load", "A bare Qt program's one box.");
  box.show();
  // Runs once the loop has shown the box.
  QTimer::singleShot(0, &app, [] {
    std::printf("%.1f\n", msSinceProcessStart());
    QApplication::quit();
  });
  return QApplication::exec();
}

}  // namespace load
