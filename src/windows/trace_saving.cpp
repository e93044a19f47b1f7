/*
 * Builds the boxes that report a saved or failed trace, and drives both ways of writing one.
 * saveTrace writes a snapshot as trace JSON through replaceFile and shows the failure box itself,
 * so a caller shows only the success box. startRequestedTrace and finishRequestedTrace bracket a
 * writer for the whole run, which starts only when a trace was requested.
 */
#include "windows/trace_saving.h"

#include "capture_readers/trace_json.h"
#include "lesson/lessons.h"
#include "runtime/capture/trace_file.h"
#include "runtime/capture/trace_request.h"
#include "runtime/capture/trace_writer.h"
#include "runtime/files/whole_file.h"
#include "runtime/windowing/message.h"

namespace lumo {

rt::ui::MessageBoxRequest traceNotSavedBox(const std::string& path) {
  rt::ui::MessageBoxRequest request;
  // The bar separates the box's lines, so the path stands on a line of its own.
  request.text = "No pudo guardarse la traza en el archivo|" + path;
  request.caption = "Monitor de Hilos";
  request.icon = rt::ui::Icon::Stop;
  request.buttons = rt::ui::kOk;
  request.defaultButton = rt::ui::kOk;
  return request;
}

rt::ui::MessageBoxRequest traceSavedBox(const std::string& path) {
  rt::ui::MessageBoxRequest request;
  request.text = "La traza se guardo en el archivo|" + path;
  request.caption = "Monitor de Hilos";
  request.buttons = rt::ui::kOk;
  request.defaultButton = rt::ui::kOk;
  return request;
}

bool saveTrace(const std::string& path, const rt::capture::Snapshot& snapshot) {
  if (rt::replaceFile(path, traceJson(snapshot, lessonLockName))) return true;
  rt::messageBox(traceNotSavedBox(path));
  return false;
}

void startRequestedTrace() {
  const std::optional<rt::TraceRequest> request = rt::requestedTrace();
  if (!request) return;
  // The limit comes in megabytes and is turned into bytes here.
  rt::capture::startTraceWriter(request->path, request->limitMb * rt::capture::kBytesPerMb,
                                runTrace(rt::capture::history(), lessonLockName));
}

void finishRequestedTrace() {
  rt::capture::finishTraceWriter();
}

}  // namespace lumo
