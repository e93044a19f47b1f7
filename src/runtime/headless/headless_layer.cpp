#include "runtime/headless/headless_layer.h"

#include <algorithm>

#include "ui/events.h"

namespace rt::headless {
namespace {

// Where the system puts a window with no position of its own: kCascadePlaces
// places down the diagonal, kOpeningStep dialog units apart; and the size of
// one with no size of its own.
constexpr int kCascadePlaces = 10;
constexpr int kOpeningStep = 8;
constexpr int kNaturalWidth = 200;
constexpr int kNaturalHeight = 100;

int given(int value, int otherwise) {
  return value == ui::kNotGiven ? otherwise : value;
}

}  // namespace

HeadlessLayer::Record* HeadlessLayer::find(ui::WindowId window) {
  const auto found = windows_.find(window);
  return found == windows_.end() ? nullptr : &found->second;
}

HeadlessLayer::List* HeadlessLayer::findList(ui::WindowId window, int control) {
  Record* record = find(window);
  if (record == nullptr) return nullptr;
  for (List& list : record->lists)
    if (list.control == control) return &list;
  return nullptr;
}

ui::WindowId HeadlessLayer::frameId() const {
  for (const auto& [id, record] : windows_)
    if (record.definition.kind == ui::WindowKind::Frame) return id;
  return 0;
}

const ui::MenuEntry* HeadlessLayer::findEntry(int number) const {
  const auto frame = windows_.find(frameId());
  if (frame == windows_.end() || number == 0) return nullptr;
  for (const ui::Menu& menu : frame->second.definition.menus)
    for (const ui::MenuEntry& entry : menu.entries)
      if (!entry.separator() && entry.number == number) return &entry;
  return nullptr;
}

void HeadlessLayer::changed() {
  ++version_;
  versionChanged_.notify_all();
}

ui::WindowId HeadlessLayer::open(const ui::WindowDefinition& definition, ui::WindowId parent,
                                 ui::WindowEvents& events, const ui::WindowSources& sources) {
  std::lock_guard lock(mutex_);
  const ui::WindowId id = nextId_++;
  Record record;
  record.definition = definition;
  record.parent = parent;
  record.events = &events;
  record.lanes = sources.lanes;
  // The system's default placement: cascaded from the top left.
  const int step = static_cast<int>(id % kCascadePlaces) * kOpeningStep;
  record.geometry = {given(definition.x, step), given(definition.y, step),
                     given(definition.width, kNaturalWidth),
                     given(definition.height, kNaturalHeight)};
  std::size_t listIndex = 0;
  for (std::size_t i = 0; i < definition.controls.size(); ++i) {
    const ui::Control& control = definition.controls[i];
    if (control.kind != ui::ControlKind::List) continue;
    List list;
    list.control = static_cast<int>(i) + 1;
    list.source = listIndex < sources.lists.size() ? sources.lists[listIndex] : nullptr;
    ++listIndex;
    const auto parsed = ui::parseColumnFormat(control.format);
    if (const auto* columns = std::get_if<std::vector<ui::Column>>(&parsed))
      list.columns = *columns;
    if (list.source != nullptr) {
      list.seenChanges = list.source->changeCount();
      list.count = list.source->count();
    }
    record.lists.push_back(std::move(list));
  }
  record.sizeReport.changed(record.geometry.width, record.geometry.height);  // as opened
  if (definition.kind == ui::WindowKind::Frame && definition.statusBar) {
    status_.assign(definition.statusBar->zones.size(), ui::ZoneText{});
    statusFeed_ = ui::StatusFeed(sources.status);
    showStatus();
  }
  windows_.emplace(id, std::move(record));
  changed();
  return id;
}

void HeadlessLayer::destroy(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  if (window == frameId()) {
    dialogs_.clear();
    status_.clear();
    statusFeed_ = ui::StatusFeed();
  }
  windows_.erase(window);
  changed();
  refresh();
}

ui::Geometry HeadlessLayer::geometry(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  const Record* record = find(window);
  return record != nullptr ? record->geometry : ui::Geometry{};
}

void HeadlessLayer::setGeometry(ui::WindowId window, const ui::Geometry& geometry) {
  std::lock_guard lock(mutex_);
  if (Record* record = find(window)) {
    record->geometry = geometry;
    if (record->sizeReport.changed(geometry.width, geometry.height))
      record->events->post(ui::kEventSized, 0);
    changed();
  }
}

ui::WindowState HeadlessLayer::state(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  const Record* record = find(window);
  return record != nullptr ? record->state : ui::WindowState{};
}

void HeadlessLayer::setState(ui::WindowId window, const ui::WindowState& state) {
  std::lock_guard lock(mutex_);
  if (Record* record = find(window)) {
    record->state = state;
    changed();
  }
}

void HeadlessLayer::redisplay(ui::WindowId) {}

void HeadlessLayer::select(ui::WindowId window, int control) {
  std::lock_guard lock(mutex_);
  if (Record* record = find(window)) record->focus = control;
}

ui::BoxId HeadlessLayer::showMessageBox(const ui::MessageBoxRequest& request, ui::WindowId parent,
                                        std::function<void(int)> answered) {
  std::lock_guard lock(mutex_);
  const ui::BoxId id = nextBox_++;
  // The box opens with the focus on its default button; nothing in memory
  // moves it elsewhere.
  boxes_.push_back({id, request, parent, std::move(answered), ui::effectiveDefault(request)});
  changed();
  return id;
}

void HeadlessLayer::cancelMessageBox(ui::BoxId box) {
  std::function<void(int)> answered;
  {
    std::lock_guard lock(mutex_);
    const auto found =
        std::find_if(boxes_.begin(), boxes_.end(), [&](const Box& b) { return b.id == box; });
    if (found == boxes_.end()) return;
    answered = std::move(found->answered);
    boxes_.erase(found);
    changed();
  }
  answered(0);
}

void HeadlessLayer::requestRefresh() {
  std::lock_guard lock(mutex_);
  refresh();
}

void HeadlessLayer::refresh() {
  bool redrawn = false;
  for (auto& [id, record] : windows_)
    for (List& list : record.lists) {
      if (list.source == nullptr) continue;
      const std::uint64_t changes = list.source->changeCount();
      if (changes == list.seenChanges) continue;
      list.seenChanges = changes;
      list.count = list.source->count();
      list.selected = std::min(list.selected, list.count);
      ++list.redraws;
      redrawn = true;
    }
  if (statusFeed_.sampleIfChanged()) showStatus();
  if (redrawn) changed();
}

void HeadlessLayer::showStatus() {
  // In memory there is no screen to spare: the latest texts show at once.
  const std::vector<ui::ZoneText> texts = statusFeed_.texts();
  bool shown = false;
  for (std::size_t i = 0; i < texts.size() && i + 1 < status_.size(); ++i) {
    if (status_[i + 1] == texts[i]) continue;
    status_[i + 1] = texts[i];
    shown = true;
  }
  if (shown) changed();
}

void HeadlessLayer::setFullWindowDrag(bool on) {
  std::lock_guard lock(mutex_);
  fullWindowDrag_ = on;
  changed();
}

}  // namespace rt::headless
