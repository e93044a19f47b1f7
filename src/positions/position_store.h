#pragma once
// Keeps the placement of every procedure window between runs in one INI
// section per procedure, and carries the list section "__Dont_Touch_Me__"
// through a run unchanged. One process-wide object, shared by all threads.

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "ui/placement.h"

namespace lumo {

using rt::ui::kNotGiven;  // a position or size not set: never written, never applied

// The working record of one fetch or update: the placement as the file holds
// it, positions and sizes not set left kNotGiven.
struct PositionRecord {
  rt::ui::Placement placement{{kNotGiven, kNotGiven, kNotGiven, kNotGiven}, {}};
  bool got = false;  // fetch found a usable section
};

// One entry of the list section; each text holds at most 99 characters.
struct SectorEntry {
  std::string family;
  std::string item;
  std::string type;
  bool operator==(const SectorEntry&) const = default;
};

using SectorList = std::vector<SectorEntry>;

class PositionStore {
 public:
  // Keeps fileName (cut to 259 characters), removes what writes killed in an
  // earlier run left beside the file, and loads the list section.
  void open(std::string_view fileName);
  // Applies the placement saved for procedure to window, if there is a usable
  // one, read in one read of the file. Call on the thread that owns the
  // window.
  void fetch(std::string_view procedure, rt::ui::PlacedWindow& window);
  // Saves window's current placement as that of procedure, the whole section
  // in one atomic replacement of the file. Call on the thread that owns the
  // window, while it is still open.
  void update(std::string_view procedure, rt::ui::PlacedWindow& window);
  // Writes the list section back, in one replacement of the file, and
  // discards the list.
  void close();

  // The inner steps: each takes the lock and goes straight to the file.
  std::string readValue(std::string_view section, std::string_view key,
                        std::string_view defaultValue);
  void writeValue(std::string_view section, std::string_view key, std::string_view value);
  void deleteKey(std::string_view section, std::string_view key);

  // A copy of the list as open loaded it (empty after close).
  SectorList sectors() const;

 private:
  // Held only while the file is read or written, by one public call at a time.
  mutable std::mutex lock_;
  std::string fileName_;
  SectorList sectorList_;
};

}  // namespace lumo
