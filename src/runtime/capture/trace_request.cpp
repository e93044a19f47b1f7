/*
 * Keeps the requested trace in a mutex-guarded global, so setting and reading it from any thread
 * do not race.
 */
#include "runtime/capture/trace_request.h"

#include <mutex>

namespace rt {
namespace {

std::mutex requestMutex;
std::optional<TraceRequest> request;

}  // namespace

void requestTrace(std::optional<TraceRequest> wanted) {
  std::lock_guard lock(requestMutex);
  request = std::move(wanted);
}

std::optional<TraceRequest> requestedTrace() {
  std::lock_guard lock(requestMutex);
  return request;
}

}  // namespace rt
