"""The thread monitor on a user's desktop, as a screen reader reads it: the
table's figures for a locked writer, each lane's description, and a trace of
the whole run that the trace checker passes."""

import pathlib
import subprocess
import sys
import unittest

from lumo_desktop import (DesktopTest, Lumo, desktop_from_arguments, setUpModule,  # noqa: F401
                          list_rows, tearDownModule, wait_for, walk)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
CHECKER = pathlib.Path(__file__).resolve().parents[2] / "scripts" / "check_trace.py"
PASSES = 5  # a writer's passes before its figures are read, within the 10 s shown
MANY_WRITERS = 8  # with the program's own threads, more lines than the table shows
NARROWEST_SCROLL_BAR = 10  # pixels: narrower than any style draws one
TABLE_COLUMNS = ("Hilo", "Ticks/s", "Pares/s", "% espera", "Media ms", "P99 ms", "Entregas",
                 "Renuncias", "Perdidos")
STATES = ("pasada", "espera QueueLock", "dentro de QueueLock", "duerme", "espera GreenLight",
          "espera TallyLock")


def last_column_fits(monitor):
    """Whether the thread table's last column ends clear of the vertical
    scroll bar a table with more rows than it shows has at its right edge;
    None while the rows still fit."""
    for table in (a for a in walk(monitor, limit=4) if a.getRoleName() in ("tree", "table")):
        if table.queryTable().nColumns != len(TABLE_COLUMNS):
            continue
        area = table.queryComponent().getExtents(0)
        headers = [a for a in table if a.getRoleName() == "table column header"]
        cells = [a for a in table if a.getRoleName() == "table cell"]
        if not headers or not cells:
            return None
        row = cells[0].queryComponent().getExtents(0).height
        header = headers[-1].queryComponent().getExtents(0)
        if table.queryTable().nRows * row <= area.height - header.height:
            return None
        return header.x + header.width <= area.x + area.width - NARROWEST_SCROLL_BAR
    return None


def figure(text):
    return float(text.replace(",", "."))


def lanes(monitor):
    """(name, description) of every lane: what says its state now."""
    return [(a.name, a.description) for a in walk(monitor, limit=6)
            if (a.description or "").startswith("ahora: ")]


class ThreadMonitor(DesktopTest):
    def test_the_table_and_lanes_are_read_and_the_trace_passes_the_checker(self):
        trace = pathlib.Path(DESKTOP.work) / "run.json"
        lumo = Lumo(DESKTOP, LUMO, args=("--trace", str(trace)))
        lumo.start_normally()
        lumo.choose("Test", "Secciones Criticas")
        launcher = lumo.child_window("Caption")
        lumo.press(launcher, "Acceso Seguro")
        lumo.choose("Test", "Monitor de Hilos")
        monitor = lumo.window("Monitor de Hilos")

        row = wait_for("a locked writer's figures", lambda: next(
            (r for r in list_rows(monitor)
             if r and r[0].startswith("AccesoSeguro ") and figure(r[1]) * 10 >= PASSES), None))
        self.assertEqual(len(row), len(TABLE_COLUMNS), row)
        self.assertGreater(figure(row[2]), figure(row[1]), "pairs per second, ticks per second")
        self.assertEqual(row[TABLE_COLUMNS.index("Entregas")], "0", "hand-overs received, alone")
        self.assertEqual(row[TABLE_COLUMNS.index("Renuncias")], "0", "a locked writer never tries")
        lock = next(r for r in list_rows(monitor) if r and r[0] == "QueueLock")
        self.assertIn(lock[1], ("nadie", row[0]))

        name, description = wait_for("the writer's lane", lambda: next(
            (lane for lane in lanes(monitor) if lane[0] == row[0]), None))
        for state in STATES:
            self.assertIn(state + " ", description)

        # More writers than the table shows lines: it scrolls, and its last
        # column still stands whole beside the scroll bar.
        for n in range(2, MANY_WRITERS + 2):
            lumo.press(launcher, "Acceso Seguro")  # a press shows for a moment: one at a time
            wait_for("writer %d" % n,
                     lambda: len(lumo.child_windows("Modificando Global Queue")) == n)
        self.assertTrue(wait_for("the table's scroll bar",
                                 lambda: last_column_fits(monitor) is not None))
        self.assertTrue(last_column_fits(monitor), "the last column beside the scroll bar")

        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)
        checked = subprocess.run([sys.executable, str(CHECKER), str(trace)],
                                 capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        self.assertIn("whole run", checked.stdout)


if __name__ == "__main__":
    unittest.main()
