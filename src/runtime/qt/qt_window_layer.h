#pragma once
// The window layer on Qt, and its automation. The display thread runs
// QApplication and these windows; program threads and automation hand their
// calls to it through our own task queue and block until the answer is
// there. The display thread never waits for them.

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>

#include "runtime/qt/change_counter.h"
#include "runtime/qt/display_queue.h"
#include "runtime/qt/stand_in_layer.h"
#include "ui/automation.h"
#include "ui/window_layer.h"

class QWidget;

namespace rt::qt {

class ScreenWindows;
class RefreshScheduler;

class QtWindowLayer final : public ui::WindowLayer, public ui::Automation {
 public:
  // Made on the display thread once QApplication exists.
  QtWindowLayer();
  ~QtWindowLayer() override;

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

  // Automation: acts on the real widgets as a user would (clicks, menu
  // choices, the close box); version() counts what changed on screen.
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

  // Ends the display thread's event loop once the work handed to it before
  // has run. Any thread; the first call counts.
  void quitDisplayLoop();

  // The display has gone, and the toolkit's loop will not run again. On the
  // display thread: from now on the layer answers without the toolkit
  // (stand_in_layer.h), and asks the frame to close.
  void loseDisplay();
  // Then: answers the program's calls, without the toolkit, until the
  // program has asked to quit the display loop (true) or until deadline.
  bool serveWithoutDisplay(std::chrono::steady_clock::time_point deadline);

  // Hands task to the display thread, from any thread; returns at once.
  void postToDisplay(DisplayTask& task) { queue_.post(task); }

  // For checks of the Qt side itself: runs work on the display thread, and
  // (there) finds the widget that shows a window.
  template <typename F>
  auto onDisplay(F&& work) {
    return queue_.call(std::forward<F>(work));
  }
  QWidget* widget(ui::WindowId window) const;

 private:
  class Quit final : public DisplayTask {
   public:
    explicit Quit(const QtWindowLayer& owner) : owner_(owner) {}
    void run() override;

   private:
    const QtWindowLayer& owner_;
  };

  // Runs live on the display thread while the display is there, else lost
  // with what is left of it; gives their answer.
  template <typename Live, typename Lost>
  auto serve(Live live, Lost lost) {
    return queue_.call([&] { return lost_ ? lost(*lost_) : live(); });
  }

  ChangeCounter changes_;
  DisplayQueue queue_;
  std::unique_ptr<ScreenWindows> screen_;
  std::unique_ptr<RefreshScheduler> refresh_;
  Quit quit_{*this};
  std::atomic<bool> quitting_{false};
  std::optional<StandInLayer> lost_;  // display thread only
};

}  // namespace rt::qt
