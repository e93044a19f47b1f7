#pragma once
// What the Qt-only checks share: the process's Qt window layer, windows that
// close themselves at the end of a test, events recorded as a window reports
// them, and a list source over rows in memory that counts what is read.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "lesson/lessons.h"
#include "runtime/qt/qt_window_layer.h"
#include "support/backend.h"
#include "ui/events.h"
#include "ui/list_source.h"
#include "ui/window_definition.h"
#include "window_skeleton/test_window_look.h"
#include "windows/lesson_table.h"
#include "windows/main_frame.h"

namespace gui {

inline rt::qt::QtWindowLayer& layer() {
  return dynamic_cast<rt::qt::QtWindowLayer&>(testLayer());
}

inline constexpr auto kPatience = std::chrono::seconds(30);

// One part of a window's placement, read or set through the layer's one
// placement call; setting one part leaves the other as it is.
inline rt::ui::Geometry geometryOf(rt::ui::WindowId window) {
  return layer().placement(window).geometry;
}
inline rt::ui::WindowState stateOf(rt::ui::WindowId window) {
  return layer().placement(window).state;
}
inline void setGeometry(rt::ui::WindowId window, const rt::ui::Geometry& geometry) {
  layer().place(window, {geometry, stateOf(window)});
}
inline void setState(rt::ui::WindowId window, const rt::ui::WindowState& state) {
  constexpr int kKeep = rt::ui::kNotGiven;
  layer().place(window, {{kKeep, kKeep, kKeep, kKeep}, state});
}

// Every event a window reported, in order.
class RecordedEvents final : public rt::ui::WindowEvents {
 public:
  void post(int code, int control) override {
    std::lock_guard lock(mutex_);
    events_.emplace_back(code, control);
    posted_.notify_all();
  }
  void postChosen(int control, int line) override {
    std::lock_guard lock(mutex_);
    chosen_.emplace_back(control, line);
    posted_.notify_all();
  }
  // Waits until line of list control was chosen.
  bool waitForChosen(int control, int line) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, kPatience, [&] {
      return std::find(chosen_.begin(), chosen_.end(), std::pair{control, line}) != chosen_.end();
    });
  }
  bool waitFor(int code, int control = 0) {
    std::unique_lock lock(mutex_);
    return posted_.wait_for(lock, kPatience, [&] { return countLocked(code, control) > 0; });
  }
  int count(int code, int control = 0) {
    std::lock_guard lock(mutex_);
    return countLocked(code, control);
  }
  void clear() {
    std::lock_guard lock(mutex_);
    events_.clear();
  }

 private:
  int countLocked(int code, int control) const {
    int n = 0;
    for (const auto& [c, k] : events_) n += c == code && k == control ? 1 : 0;
    return n;
  }
  std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::pair<int, int>> events_;
  std::vector<std::pair<int, int>> chosen_;  // control, line
};

// Rows n = 1..count of (n, "Test n", "TEST n"), unmarked unless marked
// before the list opens; counts the lines read.
class RowSource final : public rt::ui::ListSource {
 public:
  explicit RowSource(int count) : count_(count) {}
  int count() const override { return count_.load(); }
  std::uint64_t changeCount() const override { return changes_.load(); }
  rt::ui::LineMark line(int n, std::vector<rt::ui::FieldValue>& out) const override {
    ++reads_;
    out.clear();
    if (n < 1 || n > count_.load()) {
      out.resize(3);
      return {};
    }
    out.emplace_back(std::int64_t{n});
    out.emplace_back("Test " + std::to_string(n));
    out.emplace_back("TEST " + std::to_string(n));
    const auto marked = marks_.find(n);
    return marked != marks_.end() ? marked->second : rt::ui::LineMark{};
  }
  void mark(int n, rt::ui::LineMark mark) { marks_[n] = mark; }
  void resize(int count) {
    count_.store(count);
    ++changes_;
  }
  int reads() const { return reads_.load(); }

 private:
  std::atomic<int> count_;
  std::atomic<std::uint64_t> changes_{1};
  mutable std::atomic<int> reads_{0};
  std::map<int, rt::ui::LineMark> marks_;
};

// A window opened and shown for one test and destroyed at its end.
class OpenWindow {
 public:
  OpenWindow(const rt::ui::WindowDefinition& definition, rt::ui::WindowId parent,
             std::vector<const rt::ui::ListSource*> lists = {})
      : id_(layer().open(definition, parent, events_, {.lists = std::move(lists)})) {
    if (id_ != 0) layer().show(id_);
  }
  ~OpenWindow() {
    if (id_ != 0) layer().destroy(id_);
  }
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;

  rt::ui::WindowId id() const { return id_; }
  RecordedEvents& events() { return events_; }

 private:
  RecordedEvents events_;
  rt::ui::WindowId id_;
};

inline constexpr int kPrintSetupNumber = -2;
inline constexpr int kExitNumber = -3;
inline constexpr int kCopyNumber = -9;
inline constexpr int kTileNumber = -11;
inline constexpr int kCascadeNumber = -12;
inline constexpr int kArrangeNumber = -13;
inline constexpr int kHelpOnHelpNumber = -16;

// The program's own frame: menus with standard actions and entries reported
// to the program, the window list, and a status bar of four zones.
inline rt::ui::WindowDefinition frameDefinition() {
  lumo::useLessons(lumo::programLessons());
  return lumo::mainDefinition();
}
// "Secciones Criticas", once frameDefinition() has set the lessons.
inline int testNumber() {
  return lumo::lessonMenuCommand("Secciones Criticas");
}

inline rt::ui::WindowDefinition windowDefinition(rt::ui::WindowKind kind, std::string caption,
                                                 int width, int height) {
  return lumo::testWindowLook(kind, std::move(caption), width, height);
}

}  // namespace gui
