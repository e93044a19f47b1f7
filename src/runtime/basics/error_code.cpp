/*
 * Keeps one error code per thread, starting at zero, set and read here.
 */
#include "runtime/basics/error_code.h"

namespace rt {

namespace {
thread_local int threadErrorCode = 0;
}  // namespace

void setErrorCode(int code) {
  threadErrorCode = code;
}

int errorCode() {
  return threadErrorCode;
}

}  // namespace rt
