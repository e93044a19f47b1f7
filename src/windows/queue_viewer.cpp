#include "windows/queue_viewer.h"

#include "shared_state/global_queue.h"
#include "shared_state/queue_list_source.h"
#include "window_skeleton/procedure_window.h"
#include "windows/test_window_look.h"

namespace lumo {
namespace {

class ViewerWindow final : public ProcedureWindow {
 public:
  explicit ViewerWindow(rt::Window& window) : ProcedureWindow("VERQ", window) {}
};

// The list reads GlobalQueue through its view buffer only.
const QueueListSource globalQueueSource(GlobalQueue);

void bindQueue(rt::Window& window) {
  window.bindList(1, &globalQueueSource);
}

}  // namespace

rt::ui::WindowDefinition verqDefinition() {
  rt::ui::WindowDefinition d = testWindowLook(rt::ui::WindowKind::Owned, "Global Queue", 279, 278);
  d.controls = {{.kind = rt::ui::ControlKind::List,
                 .label = "?QLIST",
                 .x = 0,
                 .y = 0,
                 .format = kQueueListFormat}};
  return d;
}

void VERQ() {
  runProcedure<ViewerWindow>(verqDefinition(), bindQueue);
}

}  // namespace lumo
