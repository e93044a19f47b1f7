#pragma once
// The shape every procedure with a window follows: init opens the window and
// restores its placement, the event loop hands each event to the window-event
// hook or the accepted-control hook, kill stores the placement. Procedures
// override init and kill and, where they have work, the two hooks; each
// override runs the base version first.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/threads/thread_values.h"
#include "runtime/windowing/window.h"

namespace lumo {

// What a hook returns: go on, the event is consumed, or end the event loop.
using rt::kLevelConsumed;
using rt::kLevelEnd;
using rt::kLevelGoOn;
using rt::Level;

// Every procedure start of the program asks for this much stack.
inline constexpr std::size_t kProcedureStack = 25000;

// What run() gives when the procedure set no response of its own.
inline constexpr std::uint8_t kNoResponse = 2;

class ProcedureWindow {
 public:
  ProcedureWindow(std::string name, rt::Window& window);
  virtual ~ProcedureWindow() = default;
  ProcedureWindow(const ProcedureWindow&) = delete;
  ProcedureWindow& operator=(const ProcedureWindow&) = delete;

  // init, the event loop when init gave 0, kill; the response, else
  // kNoResponse.
  std::uint8_t run();

  virtual Level init();
  virtual Level kill();
  virtual Level takeWindowEvent();
  virtual Level takeAccepted();

  // update and setAlerts are kept steps that do nothing (kept_no_ops.h).
  void update();
  void reset(bool force);
  void setAlerts();

  std::uint8_t request = 0;
  std::uint8_t response = 0;
  std::int32_t firstField = 0;
  bool opened = false;
  bool dead = false;
  rt::AppErrors* errors = nullptr;
  std::int32_t* navigationRequest = nullptr;

 protected:
  rt::Window& window() { return window_; }
  const std::string& name() const { return name_; }

 private:
  void eventLoop();

  const std::string name_;
  rt::Window& window_;
  bool sizedNoted_ = false;
};

// A procedure's entry: makes the window from its definition (prepare may
// bind list sources), runs a Manager over it (made from the window and
// args), stores the result in the thread's response, then destroys the
// manager and closes the window.
template <class Manager, class... Args>
void runProcedure(rt::ui::WindowDefinition definition,
                  const std::function<void(rt::Window&)>& prepare = {}, Args&... args) {
  auto window = std::make_unique<rt::Window>(std::move(definition));
  if (prepare) prepare(*window);
  auto manager = std::make_unique<Manager>(*window, args...);
  rt::threadValues().response = manager->run();
  manager.reset();
  window.reset();
}

}  // namespace lumo
