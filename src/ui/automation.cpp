#include "ui/automation.h"

#include <algorithm>

namespace rt::ui {
namespace {

constexpr std::chrono::milliseconds kRecheck{20};

}  // namespace

std::vector<std::vector<std::string>> Automation::listLines(WindowId window, int control) {
  std::vector<std::vector<std::string>> lines;
  for (ListLine& line : markedLines(window, control)) lines.push_back(std::move(line.texts));
  return lines;
}

bool waitUntil(Automation& automation, const std::function<bool()>& condition,
               std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::uint64_t seen = automation.version();
    if (condition()) return true;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    // Conditions may also depend on state the user cannot see (a queue's
    // rows): look again at least this often.
    automation.waitForChange(seen, std::min(left, kRecheck));
  }
}

}  // namespace rt::ui
