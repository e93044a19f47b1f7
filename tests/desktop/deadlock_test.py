"""The deadlock lesson on a user's desktop, each trial a program start of
its own: one writer of each order deadlocks, the status bar says who waits
for whom in words a screen reader reads, and "Exit" ends the program with
its writers deadlocked."""

import re
import sys
import time

from lumo_desktop import (DesktopTest, Lumo, desktop_from_arguments, setUpModule,  # noqa: F401
                          tearDownModule, wait_for, zone)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
TRIALS = 3
ORDER_12 = "Orden 1-2: QueueLock, luego TallyLock"
CYCLE = re.compile(r"Interbloqueo: OrdenA (\d+) espera TallyLock \(lo tiene OrdenB (\d+)\), "
                   r"OrdenB \2 espera QueueLock \(lo tiene OrdenA \1\)$")
NAMED_WITHIN = 30.0  # seconds: generous, for loaded machines and sanitizer builds
ENDED_WITHIN = 30.0


class Deadlock(DesktopTest):
    def test_opposite_orders_deadlock_on_every_start_and_exit_ends_them(self):
        for trial in range(TRIALS):
            lumo = Lumo(DESKTOP, LUMO)
            try:
                frame = lumo.start_normally()
                lumo.choose("Test", "Interbloqueo")
                launcher = lumo.child_window("Interbloqueo")
                lumo.press(launcher, "Orden 1-2")
                lumo.child_window(ORDER_12)
                pressed = time.monotonic()
                lumo.press(launcher, "Orden 2-1")
                wait_for("the cycle named", lambda: CYCLE.match(zone(frame, 0) or ""),
                         timeout=NAMED_WITHIN)
                named = time.monotonic() - pressed
                chosen = time.monotonic()
                lumo.choose("File", "Exit")
                self.assertEqual(lumo.wait(timeout=ENDED_WITHIN), 0)
                print("trial %d: named %.2f s after the second writer's button, ended %.2f s "
                      "after Exit" % (trial, named, time.monotonic() - chosen), file=sys.stderr)
            finally:
                lumo.end()


if __name__ == "__main__":
    import unittest
    unittest.main()
