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
std::int32_t coordinate(const rt::ProfileSection& section, std::string_view key) {
  std::int64_t number = leadingNumber(section.value(key, std::to_string(kNotGiven)));
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(number, INT32_MIN, INT32_MAX));
}

// A position or size to store: its value, or the removal of a key not set.
rt::ProfileEdit coordinateEdit(std::string_view key, std::int32_t value) {
  if (value == kNotGiven) return {std::string(key), std::nullopt};
  return {std::string(key), std::to_string(value)};
}

// The record a window section holds. Unless "Maximize" says exactly "Yes" or
// "No", the section is not usable and nothing else of it is read.
PositionRecord recordFrom(const rt::ProfileSection& section) {
  PositionRecord record;
  const std::string maximize = section.value("Maximize", "");
  if (maximize != "No" && maximize != "Yes") return record;
  record.placement.state = {maximize == "Yes", section.value("Minimize", "") == "Yes"};
  record.placement.geometry = {coordinate(section, "XPos"), coordinate(section, "YPos"),
                               coordinate(section, "Width"), coordinate(section, "Height")};
  record.got = true;
  return record;
}

// The record of a window as it stands: the position of a window in its
// normal state, and its size too when the user can resize it.
PositionRecord recordOf(const rt::ui::PlacedWindow& window) {
  PositionRecord record;
  const rt::ui::Placement now = window.placement();
  record.placement.state = now.state;
  if (!now.state.maximized && !now.state.minimized) {
    rt::ui::Geometry& geometry = record.placement.geometry;
    geometry.positionKnown = now.geometry.positionKnown;
    geometry.x = now.geometry.x;
    geometry.y = now.geometry.y;
    if (window.resizable()) {
      geometry.width = now.geometry.width;
      geometry.height = now.geometry.height;
    }
  }
  return record;
}

// The keys of a window section, in the order they are written.
std::vector<rt::ProfileEdit> sectionEdits(const PositionRecord& record) {
  const rt::ui::Placement& placement = record.placement;
  std::vector<rt::ProfileEdit> edits{
      {"Maximize", placement.state.maximized ? "Yes" : "No"},
      {"Minimize", placement.state.minimized ? "Yes" : "No"},
  };
  // Where the window system keeps a window's position to itself, the
  // position saved before is kept, not overwritten with what is not known.
  if (placement.geometry.positionKnown) {
    edits.push_back(coordinateEdit("XPos", placement.geometry.x));
    edits.push_back(coordinateEdit("YPos", placement.geometry.y));
  }
  edits.push_back(coordinateEdit("Width", placement.geometry.width));
  edits.push_back(coordinateEdit("Height", placement.geometry.height));
  return edits;
}

std::string entryKey(std::size_t n) {
  return std::string(kCountKey) + "_" + std::to_string(n);
}

// Splits "family,item,type"; the type ends at a third comma. The parts a text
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
  rt::ui::Placement placement = record.placement;
  if (!window.resizable()) {
    placement.geometry.width = kNotGiven;
    placement.geometry.height = kNotGiven;
  }
  window.place(placement);
}

}  // namespace

void PositionStore::open(std::string_view fileName) {
  std::lock_guard hold(lock_);
  fileName_ = std::string(fileName.substr(0, kFileNameLimit));
  // Only one copy of the program gets this far, so no write of the file can
  // be under way: a temporary file is what a killed run left.
  rt::removeInterruptedProfileWrites(fileName_);
  const rt::ProfileSection stored = rt::readProfileSection(kListSection, fileName_);
  // A count outside 0..65535 means the list section is damaged: it is taken
  // as empty rather than as thousands of unknown entries.
  std::int64_t count = leadingNumber(stored.value(kCountKey, ""));
  if (count < 0 || count > kCountLimit) count = 0;
  SectorList list;
  for (std::int64_t n = 1; n <= count; ++n)
    list.push_back(parseEntry(stored.value(entryKey(static_cast<std::size_t>(n)), kUnknownEntry)));
  sectorList_ = std::move(list);
}

void PositionStore::fetch(std::string_view procedure, rt::ui::PlacedWindow& window) {
  rt::ProfileSection stored;
  {
    std::lock_guard hold(lock_);
    stored = rt::readProfileSection(procedure, fileName_);
  }
  const PositionRecord record = recordFrom(stored);
  if (record.got) apply(record, window);
}

void PositionStore::update(std::string_view procedure, rt::ui::PlacedWindow& window) {
  const std::vector<rt::ProfileEdit> edits = sectionEdits(recordOf(window));
  std::lock_guard hold(lock_);
  rt::writeProfileSection(procedure, edits, fileName_);
}

void PositionStore::close() {
  std::vector<rt::ProfileEdit> edits;
  std::lock_guard hold(lock_);
  edits.push_back({std::string(kCountKey), std::to_string(sectorList_.size())});
  for (std::size_t n = 1; n <= sectorList_.size(); ++n) {
    const SectorEntry& entry = sectorList_[n - 1];
    edits.push_back({entryKey(n), entry.family + "," + entry.item + "," + entry.type});
  }
  rt::writeProfileSection(kListSection, edits, fileName_);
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
