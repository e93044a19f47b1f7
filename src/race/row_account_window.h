#pragma once
// "Fila N": a window of its own, owned by the frame and opened from the
// viewer on a row of GlobalQueue, leading with the row's first damage since
// the refill and what the row holds now; "Actualizar" looks again.

#include "ui/window_definition.h"

namespace lumo {

rt::ui::WindowDefinition filaExplicadaDefinition(int row);
// The window of row's account, on the calling thread.
void FilaExplicada(int row);

}  // namespace lumo
