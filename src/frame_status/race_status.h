#pragma once
// What the frame's status bar says of the race, decided once: the writers
// open by kind, the damaged rows out of the rows in the queue with when the
// first was damaged after the last refill, and the torn rows. All blank
// until the launcher first fills the queue.

#include <chrono>
#include <optional>
#include <vector>

#include "frame_status/writer_passes.h"
#include "shared_state/row_state.h"
#include "ui/status_source.h"

namespace lumo {

struct RaceCounts {
  WriterCounts writers;
  std::optional<QueueDamage> damage;  // nothing until the queue was first filled
  // How long after the last refill the first damaged row was seen.
  std::optional<std::chrono::steady_clock::duration> firstDamage;
};

// The texts of the status bar's zones of 80, 120 and 45 dialog units.
std::vector<rt::ui::ZoneText> raceStatusTexts(const RaceCounts& counts);

}  // namespace lumo
