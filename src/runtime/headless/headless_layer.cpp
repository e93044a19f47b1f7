/*
 * Keeps the window records the runtime drives. open builds a Record from a definition: it binds
 * each list control to its feed and parsed columns, places the window by the default cascade and
 * keeps a child window inside the frame, then activates it. Each public method takes mutex_, and
 * the private helpers expect it already held. Every visible change goes through changed(), which
 * bumps version_ and wakes waitForChange. destroy removes windows in closing order and resets the
 * frame-wide state when the frame goes. refresh pulls changed list data and status texts.
 */
#include "runtime/headless/headless_layer.h"

#include <algorithm>

#include "runtime/basics/contract.h"
#include "ui/events.h"
#include "ui/list_binding.h"
#include "ui/tiling.h"

namespace rt::headless {
namespace {

// Where the system puts a window with no position of its own: kCascadePlaces
// places down the diagonal, kOpeningStep dialog units apart; and the size of
// one with no size of its own.
constexpr int kCascadePlaces = 10;
constexpr int kOpeningStep = 8;
constexpr int kNaturalWidth = 200;
constexpr int kNaturalHeight = 100;

// ui::kNotGiven marks a value the definition leaves to the system, so the fallback is used
// instead.
int given(int value, int otherwise) {
  return value == ui::kNotGiven ? otherwise : value;
}

}  // namespace

HeadlessLayer::Record* HeadlessLayer::find(ui::WindowId window) {
  auto* row = windows_.find(window);
  return row != nullptr ? &row->entry : nullptr;
}

HeadlessLayer::List* HeadlessLayer::findList(ui::WindowId window, int control) {
  Record* record = find(window);
  if (record == nullptr) return nullptr;
  for (List& list : record->lists)
    if (list.control == control) return &list;
  return nullptr;
}

const ui::MenuEntry* HeadlessLayer::findEntry(int number) const {
  const auto* frame = windows_.find(windows_.frame());
  // Number 0 never matches and separators are skipped. The first entry with the number, across all
  // menus in order, wins.
  if (frame == nullptr || number == 0) return nullptr;
  for (const ui::Menu& menu : frame->entry.definition.menus)
    for (const ui::MenuEntry& entry : menu.entries)
      if (!entry.separator() && entry.number == number) return &entry;
  return nullptr;
}

// Called with mutex_ held, so a waiter woken in waitForChange sees the new version_ together with
// the records it covers.
void HeadlessLayer::changed() {
  ++version_;
  versionChanged_.notify_all();
}

ui::WindowId HeadlessLayer::open(const ui::WindowDefinition& definition, ui::WindowId parent,
                                 ui::WindowEvents& events, const ui::WindowSources& sources) {
  std::lock_guard lock(mutex_);
  const auto* owner = windows_.find(parent);
  // A frame is always top level. A child needs an open frame as owner, or open fails and returns
  // 0. An owned window whose parent is unknown becomes unowned.
  switch (definition.kind) {
    case ui::WindowKind::Frame: parent = 0; break;
    case ui::WindowKind::Child:
      if (owner == nullptr || owner->kind != ui::WindowKind::Frame) return 0;
      break;
    case ui::WindowKind::Owned:
      if (owner == nullptr) parent = 0;
      break;
  }
  Record record;
  record.definition = definition;
  record.events = &events;
  record.lanes = sources.lanes;
  // The control number is 1-based, hence the -1. If the format does not parse to columns, the list
  // keeps no columns.
  for (const ui::ListBinding& binding : ui::listBindings(definition.controls, sources.lists)) {
    List list;
    list.control = binding.control;
    list.feed = ui::ListFeed(binding.source);
    const auto parsed = ui::parseColumnFormat(
        definition.controls[static_cast<std::size_t>(binding.control - 1)].format);
    if (const auto* columns = std::get_if<std::vector<ui::Column>>(&parsed))
      list.columns = *columns;
    record.lists.push_back(std::move(list));
  }
  const ui::WindowId id = windows_.add(definition.kind, parent, std::move(record));
  Record& opened = *find(id);
  // The system's default placement: cascaded from the top left.
  const int step = static_cast<int>(id % kCascadePlaces) * kOpeningStep;
  opened.geometry = seenWhole(
      opened, {given(definition.x, step), given(definition.y, step),
               given(definition.width, kNaturalWidth), given(definition.height, kNaturalHeight)});
  // Records the opening size, so a later place() at the same size posts no kEventSized.
  opened.sizeReport.changed(opened.geometry.width, opened.geometry.height);  // as opened
  if (definition.kind == ui::WindowKind::Frame && definition.statusBar) {
    // One blank zone per defined zone, filled at once by showStatus.
    status_.assign(definition.statusBar->zones.size(), ui::ZoneText{});
    statusFeed_ = ui::StatusFeed(sources.status);
    showStatus();
  }
  // activate posts kEventGainFocus only when the active window really changes.
  activate(id);  // in memory a window is shown as it opens
  changed();
  return id;
}

void HeadlessLayer::destroy(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  // Each window in the closing order is removed with its boxes and loses active status. changed()
  // runs once per window, and refresh runs once at the end.
  for (const ui::WindowId going : windows_.closingOrder(window)) {
    if (going == windows_.frame()) {
      dialogs_ = {};
      status_.clear();
      statusFeed_ = ui::StatusFeed();
    }
    boxes_.release(going);
    windows_.erase(going);
    active_.deactivate(going);
    changed();
  }
  refresh();
}

void HeadlessLayer::show(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  if (Record* record = find(window)) {
    record->shown = true;
    changed();
  }
}

ui::Placement HeadlessLayer::placement(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  const Record* record = find(window);
  return record != nullptr ? ui::Placement{record->geometry, ui::shownState(record->state)}
                           : ui::Placement{};
}

void HeadlessLayer::place(ui::WindowId window, const ui::Placement& placement) {
  std::lock_guard lock(mutex_);
  if (Record* record = find(window)) {
    // The given geometry is merged into the current one and then kept whole in the frame. The
    // state is replaced outright.
    place(*record, seenWhole(*record, ui::merged(record->geometry, placement.geometry)));
    record->state = placement.state;
    changed();
  }
}

ui::Geometry HeadlessLayer::frameArea() {
  const Record* frame = find(windows_.frame());
  rt::expects(frame != nullptr, "frameArea: a frame is open");
  return {0, 0, frame->geometry.width, frame->geometry.height};
}

ui::Geometry HeadlessLayer::seenWhole(const Record& record, const ui::Geometry& geometry) {
  // Windows that are not children, and any window while no frame is open, stand exactly as given.
  if (record.definition.kind != ui::WindowKind::Child || find(windows_.frame()) == nullptr)
    return geometry;
  return ui::keptWhole(geometry, frameArea());
}

// Nothing is drawn in memory, so there is nothing to redisplay.
void HeadlessLayer::redisplay(ui::WindowId) {}

void HeadlessLayer::select(ui::WindowId window, int control) {
  std::lock_guard lock(mutex_);
  if (Record* record = find(window)) {
    // The runtime's choice sets the focus only until a click has chosen a control. After that the
    // click's choice stays.
    if (!record->focusChosen) record->focus = control;
    activate(window);
  }
}

void HeadlessLayer::selectLine(ui::WindowId window, int control, int line) {
  std::lock_guard lock(mutex_);
  selectIn(window, control, line);
}

bool HeadlessLayer::selectIn(ui::WindowId window, int control, int line) {
  List* list = findList(window, control);
  // Lines are 1-based, up to the feed's current count. An empty list accepts no line.
  if (list == nullptr || line < 1 || line > list->feed.count()) return false;
  list->selected = line;
  changed();
  return true;
}

void HeadlessLayer::setText(ui::WindowId window, int control, const std::string& text) {
  std::lock_guard lock(mutex_);
  ui::Control* button = findControl(window, control);
  // Only button captions change. Other controls and unknown numbers are ignored.
  if (button == nullptr || button->kind != ui::ControlKind::Button) return;
  button->text = text;
  changed();
}

ui::Control* HeadlessLayer::findControl(ui::WindowId window, int control) {
  Record* record = find(window);
  if (record == nullptr || control < 1 ||
      control > static_cast<int>(record->definition.controls.size()))
    return nullptr;
  return &record->definition.controls[static_cast<std::size_t>(control - 1)];
}

void HeadlessLayer::activate(ui::WindowId window) {
  // find is not checked for null, so window must be open.
  if (active_.activate(window)) find(window)->events->post(ui::kEventGainFocus, 0);
}

ui::BoxId HeadlessLayer::showMessageBox(const ui::MessageBoxRequest& request, ui::WindowId parent,
                                        std::function<void(int)> answered) {
  std::lock_guard lock(mutex_);
  // The box opens with the focus on its default button; nothing in memory
  // moves it elsewhere.
  const ui::BoxId id = boxes_.add(find(parent) != nullptr ? parent : 0,
                                  Box{request, std::move(answered), ui::effectiveDefault(request)});
  changed();
  return id;
}

void HeadlessLayer::cancelMessageBox(ui::BoxId box) {
  // The box is taken under the lock and its callback runs after the lock is released, with 0 as
  // the answer. A box already answered or cancelled is skipped.
  std::function<void(int)> answered;
  {
    std::lock_guard lock(mutex_);
    auto row = boxes_.take(box);
    if (!row) return;
    answered = std::move(row->entry.answered);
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
  for (auto& [id, row] : windows_)
    for (List& list : row.entry.lists) {
      if (!list.feed.refreshIfChanged()) continue;
      list.selected = std::min(list.selected, list.feed.count());
      ++list.redraws;
      redrawn = true;
    }
  // showStatus calls changed() itself when a zone moves, so only list redraws are counted here.
  if (statusFeed_.sampleIfChanged()) showStatus();
  if (redrawn) changed();
}

void HeadlessLayer::showStatus() {
  // In memory there is no screen to spare: the latest texts show at once.
  const std::vector<ui::ZoneText> texts = statusFeed_.texts();
  bool shown = false;
  // Text i goes to zone i + 1, since zone 0 holds menu help. Texts beyond the zones are dropped.
  // Example: 3 zones and 4 texts puts texts 0 and 1 in zones 1 and 2.
  for (std::size_t i = 0; i < texts.size() && i + 1 < status_.size(); ++i) {
    if (status_[i + 1] == texts[i]) continue;
    status_[i + 1] = texts[i];
    shown = true;
  }
  // No pointer leaves a menu here: the notice is back at the next sample,
  // and a notice that went leaves the zone blank, as it rests.
  const ui::ZoneText told = statusFeed_.notice();
  const ui::ZoneText notice = told.text.empty() ? statusFeed_.resting() : told;
  // A notice that has just become empty blanks zone 0 only if zone 0 still shows that notice. Text
  // put there by highlightMenu is left alone.
  const bool gone = notice.text.empty() && !shownNotice_.text.empty() && !status_.empty() &&
                    status_[0] == shownNotice_;
  if (!status_.empty() && ((!notice.text.empty() && status_[0] != notice) || gone)) {
    status_[0] = notice;
    shown = true;
  }
  shownNotice_ = notice;
  if (shown) changed();
}

void HeadlessLayer::setFullWindowDrag(bool on) {
  std::lock_guard lock(mutex_);
  fullWindowDrag_ = on;
  changed();
}

}  // namespace rt::headless
