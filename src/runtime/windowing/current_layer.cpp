/*
 * Holds the program's window layer in one atomic pointer, so any thread may read it once a run has
 * stored it.
 */
#include "runtime/windowing/current_layer.h"

#include <atomic>

#include "runtime/basics/contract.h"

namespace rt {
namespace {

std::atomic<ui::WindowLayer*> currentLayer{nullptr};

}  // namespace

ui::WindowLayer& windowLayer() {
  ui::WindowLayer* layer = currentLayer.load();
  expects(layer != nullptr, "windowLayer() called before a ProgramRun gave the program a layer");
  return *layer;
}

void setWindowLayer(ui::WindowLayer& layer) {
  currentLayer.store(&layer);
}

}  // namespace rt
