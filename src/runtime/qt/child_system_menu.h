#pragma once
// A child window's system menu, in Spanish, as an MDI program offers it: it
// opens from the window's icon, or with Alt+- on the active child window,
// and lists what the window's boxes and frame allow ("Restaurar", "Mover",
// "Tamaño", "Minimizar", "Maximizar", "Cerrar  Ctrl+F4"). Ctrl+F4 closes the
// active child window, as its close box does: the program hears a close
// request, which reaches a thread even while it waits in a lock.

class QMainWindow;
class QMdiArea;
class QMdiSubWindow;

namespace rt::qt {

// The frame's keys for its active child window: Ctrl+F4 and Alt+-.
void addChildWindowKeys(QMainWindow& frame, QMdiArea& area);
// Gives the sub-window's own system menu its Spanish names and drops the
// entries this program has no use for; its entries' pictures are those of
// every other sub-window of its area.
void nameSystemMenu(QMdiSubWindow& sub);

}  // namespace rt::qt
