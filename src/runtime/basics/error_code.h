#pragma once
// The platform's error code: one per thread, 0 when a thread starts. Queue
// operations set it when they fail; code 30 means "Entry Not Found".

namespace rt {

inline constexpr int kErrorEntryNotFound = 30;

namespace detail {
// Constant-initialised, so that every queue operation sets it with one store
// and no call.
inline constinit thread_local int threadErrorCode = 0;
}  // namespace detail

inline void setErrorCode(int code) {
  detail::threadErrorCode = code;
}
inline int errorCode() {
  return detail::threadErrorCode;
}

}  // namespace rt
