"""Seeing the race on a user's desktop, as a screen reader reads it: the
frame's status bar counts the writers and the damaged rows, each zone saying
what it counts, and the viewer's cells describe the damaged rows."""

import random
import time
import unittest

from lumo_desktop import (TEXTS, DesktopTest, Lumo, XWindow, desktop_from_arguments,  # noqa: F401
                          setUpModule, status_zones, tearDownModule, wait_for, walk,
                          whole_inside, zone)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
MARKS = ("", "fila alterada", "fila rota")
TRIALS = 3  # program starts per run
MAX_APART = 2.0  # seconds between the two writers' openings, at most
DAMAGE_WITHIN = 10.0  # seconds: generous, for loaded machines and sanitizer builds



def cells(viewer):
    """The viewer's table cells, row by row."""
    table = next((a for a in walk(viewer, limit=3) if a.getRoleName() in ("tree", "table")), None)
    if table is None:
        return []
    return [a for a in table if a.getRoleName() == "table cell"]


class Race(DesktopTest):
    def test_counters_and_marks_are_read_as_shown(self):
        lumo = Lumo(DESKTOP, LUMO)
        lumo.start_normally()
        frame = lumo.frame()
        # The counters' zones are blank; the first says where to begin,
        # whole in its description (its text, cut at the first size, ends in "…").
        zones = status_zones(frame)
        self.assertEqual([name for name, _ in zones[1:]], ["", "", ""])
        self.assertEqual(zones[0][1], TEXTS["where to begin"])
        self.assertTrue(TEXTS["where to begin"].startswith(zones[0][0].rstrip("…")), zones[0])

        lumo.choose("Test", "Secciones Criticas")
        launcher = lumo.child_window("Caption")
        lumo.press(launcher, "Ver Queue")
        XWindow.named(DESKTOP, lumo.pid, "Global Queue")
        viewer = lumo.window("Global Queue")
        wait_for("the counters after the refill", lambda: [n for n, _ in status_zones(frame)][1:]
                 == ["Seg. 0  Inseg. 0", "Alteradas 0/100", "Rotas 0"])
        for name, description in status_zones(frame)[1:]:
            self.assertTrue(description, name)
        refilled = cells(viewer)
        self.assertEqual(len(refilled), 300)
        self.assertEqual({c.description for c in refilled}, {""})

        for count in (1, 2):
            lumo.press(launcher, "Acceso Inseguro")
            wait_for("writer %d" % count,
                     lambda: len(lumo.child_windows("Modificando Global Queue")) == count)
        # The launcher and the writers stand whole in the frame at its first size.
        self.assertIsNone(whole_inside(
            DESKTOP, [launcher] + lumo.child_windows("Modificando Global Queue"), frame))
        wait_for("two unlocked writers counted",
                 lambda: zone(frame, 1) == "Seg. 0  Inseg. 2")
        wait_for("damaged rows counted",
                 lambda: not (zone(frame, 2) or "Alteradas 0/").startswith("Alteradas 0/"))
        # Every count whole: a zone too narrow shows its text cut with "…".
        wait_for("when the first was damaged", lambda: "(1a: " in (zone(frame, 2) or ""))
        for name, _ in status_zones(frame):
            self.assertFalse(name.endswith("…"), status_zones(frame))
        # The rows keep changing while they are read; each cell is described
        # as one of the marks, and damaged ones are there to read.
        marks = wait_for("a damaged row described",
                         lambda: (lambda seen: seen if seen - {""} else None)(
                             {c.description for c in cells(viewer)}))
        self.assertLessEqual(marks, set(MARKS))

        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)

    def test_two_unlocked_writers_opened_apart_damage_rows_on_every_start(self):
        # Writers tick on one beat, so two of them race however far apart
        # they were opened; each trial is a start of its own.
        seen = []
        for trial in range(TRIALS):
            with self.subTest(trial=trial):
                lumo = Lumo(DESKTOP, LUMO)
                try:
                    lumo.start_normally()
                    frame = lumo.frame()
                    lumo.choose("Test", "Secciones Criticas")
                    launcher = lumo.child_window("Caption")
                    wait_for("the refilled queue counted",
                             lambda: zone(frame, 2) == "Alteradas 0/100")
                    lumo.press(launcher, "Acceso Inseguro")
                    wait_for("the first writer counted",
                             lambda: zone(frame, 1) == "Seg. 0  Inseg. 1")
                    # The user's pause between the two presses, not a wait for
                    # anything the program does.
                    time.sleep(random.uniform(0, MAX_APART))
                    lumo.press(launcher, "Acceso Inseguro")
                    wait_for("the second writer counted",
                             lambda: zone(frame, 1) == "Seg. 0  Inseg. 2")
                    opened = time.monotonic()
                    wait_for("damaged rows counted",
                             lambda: not (zone(frame, 2) or "Alteradas 0/").startswith("Alteradas 0/"),
                             timeout=DAMAGE_WITHIN)
                    seen.append(time.monotonic() - opened)
                    lumo.choose("File", "Exit")
                    self.assertEqual(lumo.wait(), 0)
                finally:
                    lumo.end()
        print("first damage seen after", ", ".join("%.2f s" % t for t in seen))


if __name__ == "__main__":
    unittest.main()
