/*
 * Keeps one PositionStore for the whole program; positionStore() may only be called between
 * createPositionStore() and destroyPositionStore(), and the contract check enforces that.
 */
#include "positions/position_store_instance.h"

#include <memory>

#include "runtime/basics/contract.h"

namespace lumo {
namespace {

std::unique_ptr<PositionStore> instance;

}  // namespace

void createPositionStore() {
  // Calling this again destroys the previous store, so references taken from it before must not be
  // used.
  instance = std::make_unique<PositionStore>();
}

void destroyPositionStore() {
  instance.reset();
}

PositionStore& positionStore() {
  rt::expects(instance != nullptr,
              "positionStore() called before createPositionStore() or after "
              "destroyPositionStore()");
  return *instance;
}

}  // namespace lumo
