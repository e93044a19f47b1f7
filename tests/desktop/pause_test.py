"""Pausing at a row's first damage on a user's desktop, as a screen reader
and the keyboard reach it: the viewer's switch, taken by its own key, stops
two unlocked writers at the first damage on every start; the status bar
names the row, the viewer selects it, the row's account opens with its first
damage, the viewer's rows stand still, and E&xit ends lumo with status 0.
LUMO_PAUSE_STARTS sets how many program starts one run makes."""

import os
import re
import time
import unittest

from lumo_desktop import (DesktopTest, Lumo, desktop_from_arguments, list_rows,  # noqa: F401
                          open_race_viewer, selected_lines, setUpModule, status_zones,
                          tearDownModule, wait_for, zone)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
STARTS = int(os.environ.get("LUMO_PAUSE_STARTS", "3"))
PAUSED_ON = "En pausa: fila "
DAMAGE_WITHIN = 10.0  # seconds: generous, for loaded machines and sanitizer builds
STILL_FOR = 3.0  # seconds the paused rows are watched
MOST_DAMAGED = 2  # the row paused on, and one the other writer was writing back


class Pause(DesktopTest):
    def test_two_unlocked_writers_pause_at_the_first_damage_on_every_start(self):
        seen = []
        for start in range(STARTS):
            with self.subTest(start=start):
                lumo = Lumo(DESKTOP, LUMO)
                try:
                    seen.append(self.pause_once(lumo))
                finally:
                    lumo.end()
        print("\npaused on row, damaged rows then, its rewrites since, seconds from E&xit "
              "to the end:", "; ".join("%d, %d, %d, %.2f" % s for s in seen))

    def pause_once(self, lumo):
        lumo.start_normally()
        frame = lumo.frame()
        keys = lambda *k: DESKTOP.x("xdotool", "key", "--delay", "60", *k)
        launcher, shown, viewer = open_race_viewer(DESKTOP, lumo)
        DESKTOP.x("xdotool", "windowactivate", "--sync", shown.id)
        keys("p")  # the switch's own key
        lumo.find(viewer, "push button", "Pausar al primer daño: sí")
        for count in (1, 2):
            lumo.press(launcher, "Acceso Inseguro")
            wait_for("writer %d" % count,
                     lambda: len(lumo.child_windows("Modificando Global Queue")) == count)

        notice = wait_for("the pause named in the status bar", lambda: next(
            (z for z in [zone(frame, 0)] if z and z.startswith(PAUSED_ON)), None),
            timeout=DAMAGE_WITHIN)
        # Every zone shows whole: a zone too narrow shows its text cut with "…".
        for name, _ in status_zones(frame):
            self.assertFalse(name.endswith("…"), status_zones(frame))
        row = int(notice[len(PAUSED_ON):])
        # Said whole, short in the zone and at length in its description.
        self.assertTrue(status_zones(frame)[0][1].startswith(
            "En pausa: primer daño de la fila %d. " % row), status_zones(frame)[0])
        account = lumo.window("Fila %d" % row)
        wait_for("the viewer's row %d selected" % row, lambda: selected_lines(viewer) == [row])
        lines = wait_for("the account read", lambda: [r[0] for r in list_rows(account)] or None)
        self.assertTrue(lines[0].startswith("Primer daño"), lines)
        # Paused near the damage: the other writer's pair in hand may write
        # the row back once more, and so may each pair it finishes before the
        # finder has told the pause, which a busy machine can make many.
        rewrites = rewrites_since(lines[lines.index("Desde entonces:") + 1])
        damaged = int(re.match(r"Alteradas (\d+)/", zone(frame, 2)).group(1))
        self.assertGreaterEqual(damaged, 1)
        self.assertLessEqual(damaged, MOST_DAMAGED)

        # Nothing moves while the writers wait: the rows as a screen reader
        # reads them, now and after a while of looking at them.
        before = list_rows(viewer)
        time.sleep(STILL_FOR)  # the time the table is watched, not a wait for the program
        self.assertEqual(list_rows(viewer), before)
        self.assertEqual(zone(frame, 0), notice)

        asked = time.monotonic()
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)
        return row, damaged, rewrites, time.monotonic() - asked


def rewrites_since(line):
    """The times "Desde entonces" says the row was written back."""
    told = re.fullmatch(r"No se ha reescrito\.|Se ha reescrito (una vez|[\d.]+ veces)\.", line)
    if told is None:
        raise AssertionError("not a count of rewrites: %r" % line)
    if told.group(1) is None:
        return 0
    return 1 if told.group(1) == "una vez" else int(told.group(1).split()[0].replace(".", ""))


if __name__ == "__main__":
    unittest.main()
