"""The thread monitor on a user's desktop, as a screen reader reads it: the
table's figures for a locked writer, each lane's description, and a trace of
the whole run that the trace checker passes; with the producer-consumer
lesson running, the producer's line names the consumer its notifies woke."""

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
                 "Renuncias", "Perdidos", "Despertó a")
WOKE = "Despertó a"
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


def thread_table(monitor):
    """The thread table, as a screen reader finds it: the list with a column
    per figure; None until it is shown."""
    return next((a for a in walk(monitor, limit=4) if a.getRoleName() in ("tree", "table")
                 and a.queryTable().nColumns == len(TABLE_COLUMNS)), None)


def headers(table):
    return [a.name for a in table if a.getRoleName() == "table column header"]


def thread_rows(monitor):
    """The thread table's lines, each a dict from column header to cell."""
    table = thread_table(monitor)
    if table is None:
        return []
    names = headers(table)
    cells = [a.name for a in table if a.getRoleName() == "table cell"]
    return [dict(zip(names, cells[i:i + len(names)])) for i in range(0, len(cells), len(names))]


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

    def test_the_producers_line_names_the_consumer_its_notifies_woke(self):
        lumo = Lumo(DESKTOP, LUMO)
        lumo.start_normally()
        lumo.choose("Test", "Productor-Consumidor")
        launcher = lumo.child_window("Productor-Consumidor")
        for button in ("Productor", "Consumidor"):
            before = len(list_rows(launcher))
            lumo.press(launcher, button)
            wait_for("the %s listed" % button, lambda: len(list_rows(launcher)) > before)
        lumo.choose("Test", "Monitor de Hilos")
        monitor = lumo.window("Monitor de Hilos")
        self.assertEqual(headers(wait_for("the thread table", lambda: thread_table(monitor))),
                         list(TABLE_COLUMNS))

        def lines():
            rows = thread_rows(monitor)
            producer = [r for r in rows if r["Hilo"].startswith("Productor ")]
            consumer = [r for r in rows if r["Hilo"].startswith("Consumidor ")]
            return (producer[0], consumer[0]) if producer and consumer and producer[0][WOKE] \
                else None
        producer, consumer = wait_for("the producer's line naming whom it woke", lines)
        self.assertEqual(producer[WOKE], consumer["Hilo"], "the only consumer, named once")

        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)


if __name__ == "__main__":
    unittest.main()
