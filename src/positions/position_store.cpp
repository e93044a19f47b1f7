// The window-position file: fetch and update of window sections, and the
// list section loaded at open and written back at close.

#include "positions/position_store.h"

#include <algorithm>

#include "runtime/files/profile.h"

namespace lumo {
namespace {

constexpr std::string_view kListSection = "__Dont_Touch_Me__";
constexpr std::string_view kCountKey = "Sectors";
constexpr std::string_view kUnknownEntry = "---Unknown---";
constexpr std::size_t kFileNameLimit = 259;
constexpr std::size_t kEntryPartLimit = 99;
constexpr std::int64_t kCountLimit = 65535;

// Reads leading blanks, an optional "-" and decimal digits; text that does
// not begin with a number reads as 0. The result saturates well beyond the
// 32-bit range instead of overflowing.
std::int64_t leadingNumber(std::string_view text) {
  constexpr std::int64_t kSaturation = std::int64_t{1} << 40;
  std::size_t at = text.find_first_not_of(" \t");
  if (at == std::string_view::npos) return 0;
  bool negative = text[at] == '-';
  if (negative) ++at;
  std::int64_t magnitude = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
    magnitude = std::min(magnitude * 10 + (text[at] - '0'), kSaturation);
  return negative ? -magnitude : magnitude;
}

// A position or size as stored; numbers beyond the 32-bit range are clamped
// to it, and a missing key reads as not set.
std::int32_t readCoordinate(PositionStore& store, std::string_view section, std::string_view key) {
  std::int64_t number = leadingNumber(store.readValue(section, key, std::to_string(kNotGiven)));
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(number, INT32_MIN, INT32_MAX));
}

void writeCoordinate(PositionStore& store, std::string_view section, std::string_view key,
                     std::int32_t value) {
  if (value == kNotGiven) {
    store.deleteKey(section, key);
  } else {
    store.writeValue(section, key, std::to_string(value));
  }
}

std::string entryKey(std::size_t n) {
  return std::string(kCountKey) + "_" + std::to_string(n);
}

// Splits "FAMILY,ITEM,TYPE"; TYPE ends at a third comma. The parts a text
// lacks (as "---Unknown---" lacks two) are empty.
SectorEntry parseEntry(std::string_view text) {
  std::string_view parts[3];
  for (std::size_t i = 0; i < 3 && !text.empty(); ++i) {
    std::size_t comma = text.find(',');
    parts[i] = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 1);
  }
  auto cut = [](std::string_view part) { return std::string(part.substr(0, kEntryPartLimit)); };
  return {cut(parts[0]), cut(parts[1]), cut(parts[2])};
}

// The stored placement as one value: the positions given, the sizes too for
// a window the user can resize, over the normal geometry, then the state.
void apply(const PositionRecord& record, rt::ui::PlacedWindow& window) {
  rt::ui::Placement placement;
  placement.geometry = {record.X, record.Y, kNotGiven, kNotGiven};
  if (window.resizable()) {
    placement.geometry.width = record.W;
    placement.geometry.height = record.H;
  }
  placement.state = {record.MAXIMIZED != 0, record.MINIMIZED != 0};
  window.place(placement);
}

}  // namespace

void PositionStore::open(std::string_view fileName) {
  fileName_ = std::string(fileName.substr(0, kFileNameLimit));
  SectorList list;
  std::lock_guard hold(lock_);
  // Only one copy of the program gets this far, so no write of the file can
  // be under way: a temporary file is what a killed run left.
  rt::removeInterruptedProfileWrites(fileName_);
  // A count outside 0..65535 means the list section is damaged: it is taken
  // as empty rather than as thousands of unknown entries.
  std::int64_t count = leadingNumber(readValue(kListSection, kCountKey, ""));
  if (count < 0 || count > kCountLimit) count = 0;
  for (std::int64_t n = 1; n <= count; ++n)
    list.push_back(
        parseEntry(readValue(kListSection, entryKey(static_cast<std::size_t>(n)), kUnknownEntry)));
  sectorList_ = std::move(list);
}

void PositionStore::fetch(std::string_view procedure, rt::ui::PlacedWindow& window) {
  PositionRecord record;
  {
    std::lock_guard hold(lock_);
    std::string maximize = readValue(procedure, "Maximize", "");
    if (maximize != "No" && maximize != "Yes") return;  // GOT stays 0: nothing is applied
    record.MAXIMIZED = maximize == "Yes";
    record.MINIMIZED = readValue(procedure, "Minimize", "") == "Yes";
    record.X = readCoordinate(*this, procedure, "XPos");
    record.Y = readCoordinate(*this, procedure, "YPos");
    record.W = readCoordinate(*this, procedure, "Width");
    record.H = readCoordinate(*this, procedure, "Height");
    record.GOT = 1;
  }
  apply(record, window);
}

void PositionStore::update(std::string_view procedure, rt::ui::PlacedWindow& window) {
  PositionRecord record;
  const rt::ui::Placement placement = window.placement();
  record.MAXIMIZED = placement.state.maximized;
  record.MINIMIZED = placement.state.minimized;
  bool positionKnown = true;
  if (!record.MAXIMIZED && !record.MINIMIZED) {
    const rt::ui::Geometry& geometry = placement.geometry;
    positionKnown = geometry.positionKnown;
    record.X = geometry.x;
    record.Y = geometry.y;
    if (window.resizable()) {
      record.W = geometry.width;
      record.H = geometry.height;
    }
  }
  std::lock_guard hold(lock_);
  writeValue(procedure, "Maximize", record.MAXIMIZED ? "Yes" : "No");
  writeValue(procedure, "Minimize", record.MINIMIZED ? "Yes" : "No");
  // Where the window system keeps a window's position to itself, the
  // position saved before is kept, not overwritten with what is not known.
  if (positionKnown) {
    writeCoordinate(*this, procedure, "XPos", record.X);
    writeCoordinate(*this, procedure, "YPos", record.Y);
  }
  writeCoordinate(*this, procedure, "Width", record.W);
  writeCoordinate(*this, procedure, "Height", record.H);
}

void PositionStore::close() {
  std::lock_guard hold(lock_);
  writeValue(kListSection, kCountKey, std::to_string(sectorList_.size()));
  for (std::size_t n = 1; n <= sectorList_.size(); ++n) {
    const SectorEntry& entry = sectorList_[n - 1];
    writeValue(kListSection, entryKey(n), entry.FAMILY + "," + entry.ITEM + "," + entry.TYPE);
  }
  sectorList_.clear();
}

std::string PositionStore::readValue(std::string_view section, std::string_view key,
                                     std::string_view defaultValue) {
  std::lock_guard hold(lock_);
  return rt::readProfileString(section, key, defaultValue, fileName_);
}

void PositionStore::writeValue(std::string_view section, std::string_view key,
                               std::string_view value) {
  std::lock_guard hold(lock_);
  rt::writeProfileString(section, key, value, fileName_);
}

void PositionStore::deleteKey(std::string_view section, std::string_view key) {
  std::lock_guard hold(lock_);
  rt::writeProfileString(section, key, std::nullopt, fileName_);
}

SectorList PositionStore::sectors() const {
  std::lock_guard hold(lock_);
  return sectorList_;
}

}  // namespace lumo
