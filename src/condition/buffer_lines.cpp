/*
 * Turns the buffer's picture, the thread list, the current sleepers and the latest news into the
 * window's lines. These are the slots, the conditions in use, one line per thread, and then the
 * last fault when there is one. Lines of threads holding a fault, and the last-fault line, carry
 * the alert mark.
 */
#include "condition/buffer_lines.h"

#include <algorithm>
#include <string>

namespace lumo {
namespace {

const rt::ui::LineMark kFaultLine{rt::ui::LineTone::Alert, "fallo"};

std::string slotsText(const BufferPicture& buffer) {
  std::string text =
      "Buffer: " + std::to_string(buffer.count) + " de " + std::to_string(buffer.capacity) + ":";
  // Shows at least capacity slots, capped at kBufferSlots: count 2, capacity 3 and items 5 and 6
  // give "Buffer: 2 de 3: [5] [6] [ ]".
  const int shown = std::max(buffer.count, buffer.capacity);
  for (int slot = 0; slot < shown && slot < kBufferSlots; ++slot) {
    const int item = slot < buffer.count ? buffer.items[static_cast<std::size_t>(slot)] : 0;
    text += item != 0 ? " [" + std::to_string(item) + "]" : " [ ]";
  }
  return text;
}

std::string conditionsText(bool oneCondition) {
  if (oneCondition) return "Una condición para las dos esperas";
  return "Dos condiciones: " + conditionName(BufferWait::Room, false) + " y " +
         conditionName(BufferWait::Items, false);
}

BufferThreadState shownState(const BufferThread& thread, const std::vector<std::uint32_t>& asleep) {
  const bool saysAsleep = thread.state == BufferThreadState::AsleepForRoom ||
                          thread.state == BufferThreadState::AsleepForItems;
  if (saysAsleep && std::find(asleep.begin(), asleep.end(), thread.number) == asleep.end())
    return BufferThreadState::Woken;
  // Any other state passes through as recorded, whatever asleep holds.
  return thread.state;
}

}  // namespace

std::vector<ShownLine> bufferLines(const BufferPicture& buffer,
                                   const std::vector<BufferThread>& threads,
                                   const std::vector<std::uint32_t>& asleep,
                                   const BufferNews& news) {
  std::vector<ShownLine> lines{{slotsText(buffer), {}}, {conditionsText(buffer.oneCondition), {}}};
  for (const BufferThread& thread : threads) {
    // The thread's own fault only sets the mark; its text is not put on this line.
    lines.push_back({thread.name + ": " +
                         stateText(shownState(thread, asleep), buffer.oneCondition) + "; " +
                         itemsText(thread.moved),
                     thread.fault.empty() ? rt::ui::LineMark{} : kFaultLine});
  }
  if (!news.last.text.empty()) lines.push_back({"Último fallo: " + news.last.text, kFaultLine});
  return lines;
}

}  // namespace lumo
