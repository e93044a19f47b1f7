#include "runtime/capture/trace_request.h"

#include <mutex>

namespace rt {
namespace {

std::mutex requestMutex;
std::optional<std::string> request;

}  // namespace

void requestTrace(std::optional<std::string> path) {
  std::lock_guard lock(requestMutex);
  request = std::move(path);
}

std::optional<std::string> requestedTrace() {
  std::lock_guard lock(requestMutex);
  return request;
}

}  // namespace rt
