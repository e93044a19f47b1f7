#pragma once
// The window layer in memory: windows, controls, menus and message boxes are
// plain records, driven through the automation interface. Deterministic and
// quick, for scenario tests; the Qt backend must behave the same way.
// headless_layer.cpp keeps the records for the runtime (the window layer);
// headless_automation.cpp does to them what a user does (the automation).

#include <condition_variable>
#include <mutex>
#include <vector>

#include "ui/active_window.h"
#include "ui/automation.h"
#include "ui/box_table.h"
#include "ui/column_format.h"
#include "ui/frame_dialogs.h"
#include "ui/list_feed.h"
#include "ui/size_report.h"
#include "ui/window_layer.h"
#include "ui/window_table.h"

namespace rt::headless {

class HeadlessLayer final : public ui::WindowLayer, public ui::Automation {
 public:
  // WindowLayer
  ui::WindowId open(const ui::WindowDefinition& definition, ui::WindowId parent,
                    ui::WindowEvents& events, const ui::WindowSources& sources) override;
  void destroy(ui::WindowId window) override;
  void show(ui::WindowId window) override;
  ui::Placement placement(ui::WindowId window) override;
  void place(ui::WindowId window, const ui::Placement& placement) override;
  void redisplay(ui::WindowId window) override;
  void select(ui::WindowId window, int control) override;
  void selectLine(ui::WindowId window, int control, int line) override;
  void setText(ui::WindowId window, int control, const std::string& text) override;
  ui::BoxId showMessageBox(const ui::MessageBoxRequest& request, ui::WindowId parent,
                           std::function<void(int)> answered) override;
  void cancelMessageBox(ui::BoxId box) override;
  void requestRefresh() override;
  void setFullWindowDrag(bool on) override;
  ui::Automation& automation() override { return *this; }

  // Automation
  std::vector<ui::WindowInfo> windows() override;
  std::vector<ui::ControlInfo> controls(ui::WindowId window) override;
  bool press(ui::WindowId window, int control) override;
  bool pressKey(ui::WindowId window, const std::string& key) override;
  bool chooseMenu(int number) override;
  std::vector<std::string> menuTitles() override;
  std::vector<std::string> menuEntries(int menuIndex) override;
  std::vector<std::string> windowList() override;
  std::vector<std::string> statusZones() override;
  std::vector<std::string> statusDescriptions() override;
  bool highlightMenu(int number) override;
  std::vector<std::string> openDialogs() override;
  std::optional<ui::MessageBoxInfo> messageBox() override;
  bool answer(int button) override;
  bool dismissMessageBox() override;
  std::vector<ui::ListLine> markedLines(ui::WindowId window, int control) override;
  std::vector<std::string> listHeaders(ui::WindowId window, int control) override;
  bool selectListLine(ui::WindowId window, int control, int line) override;
  int selectedListLine(ui::WindowId window, int control) override;
  bool chooseListLine(ui::WindowId window, int control, int line) override;
  int listRedraws(ui::WindowId window, int control) override;
  std::string clipboard() override;
  std::vector<ui::Lane> readLanes(ui::WindowId window) override;
  std::optional<ui::Geometry> windowGeometry(ui::WindowId window) override;
  std::optional<ui::WindowState> windowState(ui::WindowId window) override;
  std::optional<ui::Geometry> windowFrame(ui::WindowId window) override;
  bool moveTo(ui::WindowId window, const ui::Geometry& geometry) override;
  bool setWindowState(ui::WindowId window, const ui::WindowState& state) override;
  bool close(ui::WindowId window) override;
  bool fullWindowDrag() override;
  std::uint64_t version() override;
  bool waitForChange(std::uint64_t seen, std::chrono::milliseconds timeout) override;

 private:
  struct List {
    int control = 0;
    ui::ListFeed feed;
    std::vector<ui::Column> columns;
    int selected = 0;  // 1-based; 0: none
    int redraws = 0;
  };
  struct Record {
    ui::WindowDefinition definition;
    ui::WindowEvents* events = nullptr;
    ui::Geometry geometry;
    ui::WindowState state;
    std::vector<List> lists;
    const ui::LaneSource* lanes = nullptr;
    int focus = 0;
    bool focusChosen = false;  // a click gave a control the focus
    bool shown = false;        // its thread has shown it: it is listed from then on
    ui::SizeReport sizeReport;
  };
  struct Box {
    ui::MessageBoxRequest request;
    std::function<void(int)> answered;
    int focused = 0;  // the button holding the focus
  };

  Record* find(ui::WindowId window);  // with mutex_ held
  List* findList(ui::WindowId window, int control);
  // Selects line of a list, with mutex_ held; false when the list has no such line.
  bool selectIn(ui::WindowId window, int control, int line);
  // The definition of control number control (1-based) of window, with mutex_ held.
  ui::Control* findControl(ui::WindowId window, int control);
  const ui::MenuEntry* findEntry(int number) const;
  void refresh();                                  // lists and status zones, with mutex_ held
  void showStatus();                               // the status feed's texts, with mutex_ held
  void changed();                                  // with mutex_ held
  void standardAction(ui::StandardAction action);  // with mutex_ held
  std::vector<Record*> arranged();                 // with mutex_ held
  void arrangeIcons();                             // with mutex_ held
  void activate(ui::WindowId window);              // with mutex_ held
  void place(Record& record, const ui::Geometry& geometry);
  // Where a window placed at geometry stands: a child window seen whole in
  // the frame, any other as placed. With mutex_ held.
  ui::Geometry seenWhole(const Record& record, const ui::Geometry& geometry);
  // The frame's client area, where its child windows stand: in memory a
  // window has no decorations, so it is the frame's own size. With mutex_ held.
  ui::Geometry frameArea();

  std::mutex mutex_;
  std::condition_variable versionChanged_;
  std::uint64_t version_ = 0;
  ui::WindowTable<Record> windows_;
  ui::BoxTable<Box> boxes_;
  std::vector<ui::ZoneText> status_;  // the frame's zones: menu help, then the live texts
  ui::StatusFeed statusFeed_;
  ui::ZoneText shownNotice_;  // the notice at the last sample
  ui::FrameDialogs dialogs_;
  ui::ActiveWindow active_;
  std::string clipboard_;
  bool fullWindowDrag_ = true;
};

}  // namespace rt::headless
