/*
 * Keeps the windows and message boxes shown for the program, each in a table keyed by id. open
 * reserves a window's row before building its widget. It then builds a FrameWindow, a ChildWindow
 * inside its frame's MDI area, or an OwnedWindow. Each box row holds its dialog and answer
 * callback, and answer takes the row off the table before calling back, so any later answer for
 * that id is ignored. Changes to windows and boxes bump the shared ChangeCounter, which automation
 * reads. placements and takeBoxAnswers hand the state to StandInLayer when the display goes.
 */
#include "runtime/qt/screen_windows.h"

#include <QMdiSubWindow>

#include "runtime/qt/change_counter.h"
#include "runtime/qt/child_window.h"
#include "runtime/qt/controls.h"
#include "runtime/qt/frame_window.h"
#include "runtime/qt/message_box_dialog.h"
#include "runtime/qt/owned_window.h"

namespace rt::qt {

ScreenWindows::ScreenWindows(ChangeCounter& changes) : changes_(changes) {}

ScreenWindows::~ScreenWindows() {
  // Dialogs are raw pointers owned by this table, so they are deleted here before the windows.
  for (auto& [id, box] : boxes_) delete box.entry.dialog;
  // Newest first, so windows go before the frame that owns them.
  while (!windows_.empty()) windows_.erase(windows_.newest());
}

ui::WindowId ScreenWindows::open(const ui::WindowDefinition& definition, ui::WindowId parent,
                                 ui::WindowEvents& events, const ui::WindowSources& sources) {
  LayerWindow* owner = window(parent);
  auto* frame = dynamic_cast<FrameWindow*>(owner);
  // A child window needs a frame as its parent. Otherwise nothing is added and 0 is returned.
  if (definition.kind == ui::WindowKind::Child && frame == nullptr) return 0;
  // Frames never keep a parent, and a parent id not in the table counts as none.
  if (definition.kind == ui::WindowKind::Frame || owner == nullptr) parent = 0;
  // The window takes its row first, so that it knows its id while it is
  // made: a window may become active as soon as it is shown.
  const ui::WindowId id = windows_.add(definition.kind, parent, nullptr);
  // Ties give the new window its id, its event sink, the change counter and the shared
  // active-window tracker.
  const LayerWindow::Ties ties{id, events, changes_, active_};
  std::unique_ptr<LayerWindow>& made = windows_.find(id)->entry;
  switch (definition.kind) {
    case ui::WindowKind::Frame:
      made = std::make_unique<FrameWindow>(definition, ties, focus_, sources.status);
      break;
    case ui::WindowKind::Child:
      made =
          std::make_unique<ChildWindow>(definition, ties, frame->area(), sources, fullWindowDrag_);
      break;
    case ui::WindowKind::Owned:
      made = std::make_unique<OwnedWindow>(definition, ties,
                                           owner != nullptr ? &owner->window() : nullptr, sources);
      break;
  }
  // The frame's window list menu is rebuilt so it names the new child.
  if (definition.kind == ui::WindowKind::Child) updateWindowList(parent);
  changes_.bump();
  return id;
}

void ScreenWindows::destroy(ui::WindowId window) {
  for (const ui::WindowId going : windows_.closingOrder(window)) {
    releaseBoxesOf(going);
    // The row is read before erase, which discards its parent and kind.
    const auto* row = windows_.find(going);
    const ui::WindowId parent = row->parent;
    const bool child = row->kind == ui::WindowKind::Child;
    windows_.erase(going);
    active_.deactivate(going);
    if (child) updateWindowList(parent);
    changes_.bump();
  }
}

LayerWindow* ScreenWindows::window(ui::WindowId window) const {
  const auto* row = windows_.find(window);
  return row != nullptr ? row->entry.get() : nullptr;
}

FrameWindow* ScreenWindows::frame() const {
  return dynamic_cast<FrameWindow*>(window(windows_.frame()));
}

std::vector<ui::WindowInfo> ScreenWindows::windows() const {
  std::vector<ui::WindowInfo> result;
  for (const auto& [id, row] : windows_)
    if (row.entry->shown()) result.push_back(ui::WindowInfo{id, row.kind, row.entry->caption()});
  return result;
}

void ScreenWindows::updateWindowList(ui::WindowId frameId) {
  auto* frame = dynamic_cast<FrameWindow*>(window(frameId));
  if (frame == nullptr) return;
  std::vector<FrameMenus::WindowChoice> choices;
  for (const ui::WindowId id : windows_.children(frameId)) {
    auto* child = dynamic_cast<ChildWindow*>(window(id));
    // Each choice restores a minimised child before activating it. The list is rebuilt on every
    // child open and destroy, so a captured child is still open when its choice is used.
    choices.push_back({child->caption(), [child] {
                         if (child->subWindow().isMinimized()) child->subWindow().showNormal();
                         child->activate();
                       }});
  }
  frame->menus().setWindowList(std::move(choices));
}

ui::BoxId ScreenWindows::showMessageBox(const ui::MessageBoxRequest& request, ui::WindowId parent,
                                        std::function<void(int)> answered) {
  LayerWindow* owner = window(parent);
  // A box whose parent is unknown is stored under 0, so releaseBoxesOf never reaches it.
  const ui::BoxId id = boxes_.add(owner != nullptr ? parent : 0, Box{nullptr, std::move(answered)});
  Box& box = boxes_.newest().second->entry;
  box.dialog = new MessageBoxDialog(request, owner != nullptr ? &owner->window() : nullptr,
                                    [this, id](int value) { answer(id, value); });
  box.dialog->present();
  changes_.bump();
  return id;
}

void ScreenWindows::cancelMessageBox(ui::BoxId box) {
  answer(box, 0);
}

void ScreenWindows::answer(ui::BoxId id, int value) {
  std::optional<ui::BoxTable<Box>::Row> row = boxes_.take(id);
  if (!row) return;  // answered already
  row->entry.dialog->hide();
  // The dialog is only scheduled for deletion, because the button that called this is its own.
  row->entry.dialog->deleteLater();  // a button of it may be the one calling
  // The callback runs after the row has left the table, so it may open another box safely.
  row->entry.answered(value);
  changes_.bump();  // once the answer is on its way
}

void ScreenWindows::releaseBoxesOf(ui::WindowId window) {
  for (ui::BoxTable<Box>::Row* row : boxes_.release(window)) {
    MessageBoxDialog& dialog = *row->entry.dialog;
    dialog.hide();
    // The dialog becomes a top-level window, keeping its flags, so it outlives the widgets of the
    // window being destroyed. Reparenting hides it, so it is presented again.
    dialog.setParent(nullptr, dialog.windowFlags());
    dialog.present();
  }
}

std::optional<ui::MessageBoxInfo> ScreenWindows::messageBox() const {
  const auto [id, row] = boxes_.newest();
  if (row == nullptr) return std::nullopt;
  ui::MessageBoxInfo info = row->entry.dialog->info();
  info.id = id;
  info.parent = row->parent;
  return info;
}

bool ScreenWindows::answerMessageBox(int button) {
  const auto [id, row] = boxes_.newest();
  return row != nullptr && row->entry.dialog->press(button);
}

bool ScreenWindows::dismissMessageBox() {
  const auto [id, row] = boxes_.newest();
  if (row == nullptr) return false;
  row->entry.dialog->dismiss();
  // Dismissing may or may not answer the box. Success is judged by whether its id has left the
  // table.
  return !boxes_.contains(id);
}

std::map<ui::WindowId, ui::Placement> ScreenWindows::placements() const {
  std::map<ui::WindowId, ui::Placement> result;
  for (const auto& [id, row] : windows_) result.emplace(id, row.entry->placement());
  return result;
}

std::vector<std::function<void(int)>> ScreenWindows::takeBoxAnswers() {
  std::vector<ui::BoxId> ids;
  // Ids are gathered first, because take removes rows while the table would still be walked.
  for (const auto& [id, row] : boxes_) ids.push_back(id);
  std::vector<std::function<void(int)>> answers;
  for (const ui::BoxId id : ids) answers.push_back(std::move(boxes_.take(id)->entry.answered));
  return answers;
}

void ScreenWindows::refresh() {
  for (const auto& [id, row] : windows_) {
    Controls* controls = row.entry->controls();
    // Only windows whose controls report at least one refreshed source move the counter.
    if (controls != nullptr && controls->refreshSources() > 0) changes_.bump();
  }
  if (FrameWindow* shown = frame()) shown->refreshStatus();
}

void ScreenWindows::setFullWindowDrag(bool on) {
  // The setting is remembered, so child windows opened later start with it.
  fullWindowDrag_ = on;
  for (const auto& [id, row] : windows_)
    if (auto* child = dynamic_cast<ChildWindow*>(row.entry.get())) child->setFullWindowDrag(on);
  changes_.bump();
}

}  // namespace rt::qt
