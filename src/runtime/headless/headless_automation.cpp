// The in-memory layer's automation: what a user does to its records.

#include <algorithm>
#include <memory>

#include "runtime/headless/headless_layer.h"
#include "ui/button_keys.h"
#include "ui/events.h"
#include "ui/icon_file.h"
#include "ui/keyboard_focus.h"
#include "ui/message_box.h"
#include "ui/picture.h"
#include "ui/tiling.h"

namespace rt::headless {
namespace {}  // namespace

// Lists only records marked shown by show(). A record opened but not yet shown is left out, though
// controls() and press() still reach it.
std::vector<ui::WindowInfo> HeadlessLayer::windows() {
  std::lock_guard lock(mutex_);
  std::vector<ui::WindowInfo> infos;
  for (const auto& [id, row] : windows_)
    if (row.entry.shown) infos.push_back({id, row.kind, row.entry.definition.caption});
  return infos;
}

// One entry per definition control, in order, so index n-1 describes control number n as press()
// counts it. An unknown window gives an empty list.
std::vector<ui::ControlInfo> HeadlessLayer::controls(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  std::vector<ui::ControlInfo> infos;
  const Record* record = find(window);
  if (record == nullptr) return infos;
  for (const ui::Control& control : record->definition.controls) {
    ui::ControlInfo info;
    info.kind = control.kind;
    info.text = control.text;
    info.geometry = {control.x, control.y, control.width, control.height};
    if (control.kind == ui::ControlKind::Image)
      info.hasPicture = ui::resourceIcon(control.text).has_value();
    info.checked = control.checked;
    infos.push_back(info);
  }
  return infos;
}

// control is 1-based. A check box flips its checked state, and any kind other than a check box or
// a button fails without touching the focus. focusChosen stops a later select() from the runtime
// moving the focus, and activate may post kEventGainFocus before kEventAccepted.
bool HeadlessLayer::press(ui::WindowId window, int control) {
  std::lock_guard lock(mutex_);
  Record* record = find(window);
  if (record == nullptr || control < 1 ||
      control > static_cast<int>(record->definition.controls.size()))
    return false;
  ui::Control& pressed = record->definition.controls[static_cast<std::size_t>(control - 1)];
  if (pressed.kind == ui::ControlKind::Check)
    pressed.checked = !pressed.checked;
  else if (pressed.kind != ui::ControlKind::Button)
    return false;
  record->focus = ui::focusAfterClick(record->definition.controls, control, record->focus);
  record->focusChosen = true;
  activate(window);
  record->events->post(ui::kEventAccepted, control);
  return true;
}

bool HeadlessLayer::pressKey(ui::WindowId window, const std::string& key) {
  std::lock_guard lock(mutex_);
  Record* record = find(window);
  // An unknown window, like a key that matches no button, gives 0. Unlike press(), this moves no
  // focus and activates no window.
  const int button = record != nullptr ? ui::buttonForKey(record->definition.controls, key) : 0;
  if (button == 0) return false;
  record->events->post(ui::kEventAccepted, button);
  return true;
}

// Entries with no standard action go to the frame as kEventAccepted with the menu number.
// findEntry found a frame, so find(frame) is not null here. Standard actions are carried out in
// memory.
bool HeadlessLayer::chooseMenu(int number) {
  std::lock_guard lock(mutex_);
  const ui::MenuEntry* entry = findEntry(number);
  if (entry == nullptr) return false;
  if (entry->action == ui::StandardAction::None)
    find(windows_.frame())->events->post(ui::kEventAccepted, number);
  else
    standardAction(entry->action);
  return true;
}

// The frame's child windows Tile and Cascade move, in opening order
// (ui/tiling.h). In memory every window is shown.
std::vector<HeadlessLayer::Record*> HeadlessLayer::arranged() {
  std::vector<Record*> moved;
  for (const ui::WindowId id : windows_.children(windows_.frame())) {
    Record& child = *find(id);
    // true because every window counts as shown in memory. Windows that stay are skipped, and
    // those restored first lose maximized before they move.
    const ui::Arranging arranging = ui::arranging(child.state, true);
    if (arranging == ui::Arranging::Stays) continue;
    if (arranging == ui::Arranging::RestoredAndMoves) child.state.maximized = false;
    moved.push_back(&child);
  }
  return moved;
}

// Minimised child windows in rows along the bottom of the frame (ui/tiling.h).
void HeadlessLayer::arrangeIcons() {
  std::vector<Record*> icons;
  std::vector<ui::Geometry> sizes;
  for (const ui::WindowId id : windows_.children(windows_.frame())) {
    Record& child = *find(id);
    if (!child.state.minimized) continue;
    icons.push_back(&child);
    sizes.push_back(child.geometry);
  }
  // icons and sizes are filled in step, so corners[i] belongs to icons[i]. Only the position
  // changes; the size is kept.
  const std::vector<ui::Corner> corners = ui::iconCorners(frameArea(), sizes);
  for (std::size_t i = 0; i < icons.size(); ++i) {
    icons[i]->geometry.x = corners[i].x;
    icons[i]->geometry.y = corners[i].y;
  }
}

// Moves and sizes a window as the system would, telling it of a new size.
void HeadlessLayer::place(Record& record, const ui::Geometry& geometry) {
  record.geometry = geometry;
  // sizeReport reports only a change from the last size. Moving a 200x100 window to a new x at
  // 200x100 posts no kEventSized.
  if (record.sizeReport.changed(geometry.width, geometry.height))
    record.events->post(ui::kEventSized, 0);
}

// Runs with mutex_ held and calls changed() after every action, including those that do nothing.
void HeadlessLayer::standardAction(ui::StandardAction action) {
  switch (action) {
    case ui::StandardAction::Tile: {
      const std::vector<Record*> moved = arranged();
      // Tiled windows go through place(), so a resized one gets kEventSized. Cascade below only
      // moves corners, so sizes and size events are untouched.
      const std::vector<ui::Geometry> places = ui::tileSideBySide(frameArea(), moved.size());
      for (std::size_t i = 0; i < moved.size(); ++i) place(*moved[i], places[i]);
      break;
    }
    case ui::StandardAction::Cascade: {
      const std::vector<Record*> moved = arranged();
      for (std::size_t i = 0; i < moved.size(); ++i) {
        const ui::Corner corner = ui::cascadeCorner(ui::Geometry{}, i, ui::kCascadeStep);
        moved[i]->geometry.x = corner.x;
        moved[i]->geometry.y = corner.y;
      }
      break;
    }
    case ui::StandardAction::ArrangeIcons: arrangeIcons(); break;
    // These flags are what openDialogs() reports back.
    case ui::StandardAction::HelpOnHelp: dialogs_.help = true; break;
    case ui::StandardAction::PrintSetup: dialogs_.printSetup = true; break;
    case ui::StandardAction::Copy:
      // The list holding the focus in the active window, if a line of it is
      // selected (ui/active_window.h).
      if (Record* active = find(active_.current()))
        for (const List& list : active->lists)
          if (active->focus == list.control && list.selected > 0)
            clipboard_ = ui::copiedText(list.feed.line(list.columns, list.selected).texts);
      break;
    case ui::StandardAction::Close:
      // Only asks the frame to close. The record stays until destroy().
      if (Record* frame = find(windows_.frame())) frame->events->post(ui::kEventCloseWindow, 0);
      break;
    default: break;  // no help file; nothing to cut or paste
  }
  changed();
}

std::vector<std::string> HeadlessLayer::menuTitles() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> titles;
  if (const Record* frame = find(windows_.frame()))
    for (const ui::Menu& menu : frame->definition.menus) titles.push_back(menu.text);
  return titles;
}

// menuIndex is 0-based, unlike control and menu entry numbers.
std::vector<std::string> HeadlessLayer::menuEntries(int menuIndex) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  const Record* frame = find(windows_.frame());
  if (frame == nullptr || menuIndex < 0 ||
      menuIndex >= static_cast<int>(frame->definition.menus.size()))
    return texts;
  for (const ui::MenuEntry& entry :
       frame->definition.menus[static_cast<std::size_t>(menuIndex)].entries)
    texts.push_back(entry.text);
  return texts;
}

std::vector<std::string> HeadlessLayer::windowList() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> titles;
  // Includes children not yet marked shown, in the window table's order.
  for (const ui::WindowId id : windows_.children(windows_.frame()))
    titles.push_back(find(id)->definition.caption);
  return titles;
}

std::vector<std::string> HeadlessLayer::statusZones() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> texts;
  for (const ui::ZoneText& zone : status_) texts.push_back(zone.text);
  return texts;
}

std::vector<std::string> HeadlessLayer::statusDescriptions() {
  std::lock_guard lock(mutex_);
  std::vector<std::string> descriptions;
  // Same zone order as statusZones(), so index i of both describes one zone.
  for (const ui::ZoneText& zone : status_) descriptions.push_back(zone.description);
  return descriptions;
}

bool HeadlessLayer::highlightMenu(int number) {
  std::lock_guard lock(mutex_);
  const ui::MenuEntry* entry = findEntry(number);
  // Fails when the frame has no status bar. The text stays in zone 0 until showStatus puts a
  // different, non-empty notice there.
  if (entry == nullptr || status_.empty()) return false;
  status_[0] = {entry->message, {}};  // help has no description
  changed();
  return true;
}

std::vector<std::string> HeadlessLayer::openDialogs() {
  std::lock_guard lock(mutex_);
  return ui::openDialogs(dialogs_);
}

std::optional<ui::MessageBoxInfo> HeadlessLayer::messageBox() {
  std::lock_guard lock(mutex_);
  // Only the newest box is reported. Older ones wait behind it.
  const auto [id, row] = boxes_.newest();
  if (row == nullptr) return std::nullopt;
  const Box& box = row->entry;
  ui::MessageBoxInfo info;
  info.id = id;
  info.text = box.request.text;
  info.lines = ui::boxLines(box.request.text);
  info.caption = box.request.caption;
  info.hasIcon = ui::showsIcon(box.request);
  info.buttons = ui::buttonRow(box.request);
  // The effective default and the button holding the focus together decide what is reported as
  // default.
  info.defaultButton = ui::reportedDefault(ui::effectiveDefault(box.request), box.focused);
  info.onTop = ui::staysOnTop(box.request);
  info.parent = row->parent;
  return info;
}

bool HeadlessLayer::answer(int button) {
  std::function<void(int)> answered;
  {
    std::lock_guard lock(mutex_);
    const auto [id, row] = boxes_.newest();
    // button must be one button flag, and one the box shows. Example: a flag not in shownButtons
    // gives a zero mask and false.
    if (row == nullptr || !ui::isSingleButton(button) ||
        (ui::shownButtons(row->entry.request) & button) == 0)
      return false;
    // The box is removed under the lock and the callback runs after the lock is released, so it
    // may call back into the layer.
    answered = std::move(row->entry.answered);
    boxes_.take(id);
    changed();
  }
  answered(button);
  return true;
}

// Escape reaches the newest box, which ignores it as the one on screen does:
// only its buttons end a box.
bool HeadlessLayer::dismissMessageBox() {
  return false;
}

std::vector<ui::ListLine> HeadlessLayer::markedLines(ui::WindowId window, int control) {
  std::lock_guard lock(mutex_);
  std::vector<ui::ListLine> lines;
  const List* list = findList(window, control);
  if (list == nullptr) return lines;
  // values is scratch space reused by every read. An empty feed gives an empty result.
  std::vector<ui::FieldValue> values;
  for (int n = 1; n <= list->feed.count(); ++n) {
    ui::ListLine line;
    list->feed.read(list->columns, n, values, line);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<std::string> HeadlessLayer::listHeaders(ui::WindowId window, int control) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> headers;
  if (const List* list = findList(window, control))
    for (const ui::Column& column : list->columns) headers.push_back(column.header);
  return headers;
}

bool HeadlessLayer::selectListLine(ui::WindowId window, int control, int line) {
  std::lock_guard lock(mutex_);
  // selectIn has already called changed(). The focus moves to the list as a click would, and keeps
  // the runtime's select() from overriding it.
  if (!selectIn(window, control, line)) return false;
  Record* record = find(window);
  record->focus = control;
  record->focusChosen = true;
  activate(window);
  return true;
}

int HeadlessLayer::selectedListLine(ui::WindowId window, int control) {
  std::lock_guard lock(mutex_);
  const List* list = findList(window, control);
  // 0 both for an unknown list and for a list with nothing selected.
  return list != nullptr ? list->selected : 0;
}

bool HeadlessLayer::chooseListLine(ui::WindowId window, int control, int line) {
  // The selection takes and releases the lock on its own before this locks again. The selection
  // stays even when the call then returns false for a list with no chooseEntry.
  if (!selectListLine(window, control, line)) return false;
  std::lock_guard lock(mutex_);
  const ui::Control* list = findControl(window, control);
  if (list == nullptr || list->chooseEntry.empty()) return false;
  find(window)->events->postChosen(control, line);
  return true;
}

int HeadlessLayer::listRedraws(ui::WindowId window, int control) {
  std::lock_guard lock(mutex_);
  const List* list = findList(window, control);
  // Counts refreshes that found changed data, not selections.
  return list != nullptr ? list->redraws : 0;
}

std::vector<ui::Lane> HeadlessLayer::readLanes(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  const Record* record = find(window);
  std::vector<ui::Lane> lanes;
  if (record == nullptr || record->lanes == nullptr) return lanes;
  // What a screen reader reads: the names and descriptions. The snapshot is
  // held while it is read: the source may put up a new one meanwhile.
  const std::shared_ptr<const std::vector<ui::Lane>> shown = record->lanes->lanes();
  for (const ui::Lane& lane : *shown)
    lanes.push_back({lane.name, lane.description, {}, lane.marked});
  return lanes;
}

std::string HeadlessLayer::clipboard() {
  std::lock_guard lock(mutex_);
  return clipboard_;
}

std::optional<ui::Geometry> HeadlessLayer::windowGeometry(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  const Record* record = find(window);
  if (record == nullptr) return std::nullopt;
  return record->geometry;
}

std::optional<ui::Geometry> HeadlessLayer::windowFrame(ui::WindowId window) {
  // A window has no decorations in memory, so its frame is its geometry.
  return windowGeometry(window);
}

std::optional<ui::WindowState> HeadlessLayer::windowState(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  const Record* record = find(window);
  if (record == nullptr) return std::nullopt;
  return ui::shownState(record->state);
}

bool HeadlessLayer::moveTo(ui::WindowId window, const ui::Geometry& geometry) {
  std::lock_guard lock(mutex_);
  Record* record = find(window);
  if (record == nullptr) return false;
  // The position is always taken and the size only for a resizable window. Unlike place(window,
  // placement), the result is not kept inside the frame.
  ui::Geometry moved = record->geometry;
  moved.x = geometry.x;
  moved.y = geometry.y;
  if (record->definition.attributes.resizable) {
    moved.width = geometry.width;
    moved.height = geometry.height;
  }
  place(*record, moved);
  changed();
  return true;
}

bool HeadlessLayer::setWindowState(ui::WindowId window, const ui::WindowState& state) {
  std::lock_guard lock(mutex_);
  Record* record = find(window);
  if (record == nullptr) return false;
  // The state is stored as given, with no geometry change and no event.
  record->state = state;
  changed();
  return true;
}

bool HeadlessLayer::close(ui::WindowId window) {
  std::lock_guard lock(mutex_);
  Record* record = find(window);
  if (record == nullptr) return false;
  // Only asks the window to close. Its record stays until destroy().
  record->events->post(ui::kEventCloseWindow, 0);
  return true;
}

bool HeadlessLayer::fullWindowDrag() {
  std::lock_guard lock(mutex_);
  return fullWindowDrag_;
}

std::uint64_t HeadlessLayer::version() {
  std::lock_guard lock(mutex_);
  return version_;
}

bool HeadlessLayer::waitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  // true once version_ differs from seen, false on timeout. Read version() before acting, then
  // wait with that value.
  return versionChanged_.wait_for(lock, timeout, [&] { return version_ != seen; });
}

}  // namespace rt::headless
