#pragma once
// Contracts on call order: a call made when its precondition does not hold
// stops the process at once with a message naming the call, in every build
// (not only with assertions on), instead of going on into a null pointer.

namespace rt {

// Writes "lumo: contract broken: <what>" to standard error and aborts.
[[noreturn]] void contractBroken(const char* what);

// Stops the process unless holds; what names the call and what it needs.
inline void expects(bool holds, const char* what) {
  if (!holds) contractBroken(what);
}

}  // namespace rt
