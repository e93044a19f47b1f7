/*
 * Prints the broken contract to standard error, flushes it, then aborts.
 */
#include "runtime/basics/contract.h"

#include <cstdio>
#include <cstdlib>

namespace rt {

void contractBroken(const char* what) {
  std::fprintf(stderr, "lumo: contract broken: %s\n", what);
  std::fflush(stderr);
  std::abort();
}

}  // namespace rt
