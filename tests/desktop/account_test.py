"""A damaged row explained and replayed on a user's desktop, from the
keyboard: with the viewer recording where words come from and two unlocked
writers racing, the arrows reach a damaged row, Return opens "Fila N", and a
screen reader reads an account whose values agree with the rows they came
from; Alt+R replays it in "Carrera Paso a Paso", and Space steps it until
the table row that stands for the queue's row holds the same fields from
the rows that stand for the same sources."""

import random
import re
import unittest

from lumo_desktop import (DesktopTest, Lumo, XWindow, desktop_from_arguments, setUpModule,  # noqa: F401
                          tearDownModule, wait_for, walk)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
DAMAGED = ("fila alterada", "fila rota")
DAMAGE_WITHIN = 30.0  # seconds: generous, for loaded machines and sanitizer builds
ROWS_EXPLAINED = 3  # damaged rows picked at random per run


def table_cells(window, name=None):
    """The cells of the window's list (the one called name), as a screen reader reads them."""
    table = next((a for a in walk(window, limit=4) if a.getRoleName() in ("tree", "table")
                  and (name is None or a.name == name)), None)
    if table is None:
        return []
    return [a for a in table if a.getRoleName() == "table cell"]


def damaged_rows(viewer):
    """The rows the viewer describes as damaged, 1-based; None when none is."""
    found = table_cells(viewer)
    rows = [i // 3 + 1 for i in range(0, len(found), 3) if found[i].description in DAMAGED]
    return rows or None


def own_value(field, row):
    """What row n holds of its own in field C0, C1 or C2."""
    return {"C0": str(row), "C1": '"Test %d"' % row, "C2": '"TEST %d"' % row}[field]


class Account(DesktopTest):
    def test_a_damaged_row_reached_by_keyboard_is_explained(self):
        lumo = Lumo(DESKTOP, LUMO)
        lumo.start_normally()
        keys = lambda *k: DESKTOP.x("xdotool", "key", "--delay", "60", *k)
        lumo.choose("Test", "Secciones Criticas")
        launcher = lumo.child_window("Caption")
        lumo.press(launcher, "Ver Queue")
        shown = XWindow.named(DESKTOP, lumo.pid, "Global Queue")
        viewer = lumo.window("Global Queue")
        DESKTOP.x("xdotool", "windowactivate", "--sync", shown.id)
        keys("o")  # the switch's own key
        lumo.find(viewer, "push button", "Registrar origen: sí")

        for count in (1, 2):
            lumo.press(launcher, "Acceso Inseguro")
            wait_for("writer %d" % count,
                     lambda: len(lumo.child_windows("Modificando Global Queue")) == count)
        damaged = wait_for("a damaged row", lambda: damaged_rows(viewer), timeout=DAMAGE_WITHIN)
        for row in random.sample(damaged, min(ROWS_EXPLAINED, len(damaged))):
            with self.subTest(row=row):
                self.explain(lumo, keys, shown, row)

        # A second viewer turns recording off; the first says so once the
        # user comes back to it.
        lumo.press(launcher, "Ver Queue")
        viewers = lambda: DESKTOP.x("xdotool", "search", "--all", "--onlyvisible", "--pid",
                                    str(lumo.pid), "--name", "^Global Queue$", check=False).split()
        second = wait_for("a second viewer", lambda: next(
            (w for w in viewers() if w != shown.id), None))
        switches = lambda: sorted(a.name for a in walk(lumo.application(), limit=6)
                                  if a.getRoleName() == "push button"
                                  and a.name.startswith("Registrar origen"))
        DESKTOP.x("xdotool", "windowactivate", "--sync", second)
        keys("o")
        wait_for("the second viewer's switch off, the first's not yet looked at",
                 lambda: switches() == ["Registrar origen: no", "Registrar origen: sí"])
        DESKTOP.x("xdotool", "windowactivate", "--sync", shown.id)
        wait_for("both switches off", lambda: switches() == ["Registrar origen: no"] * 2)
        lumo.choose("File", "Exit")
        self.assertEqual(lumo.wait(), 0)

    def explain(self, lumo, keys, shown, row):
        """Reaches row with the arrows, opens its account with Return, reads
        it, takes a new snapshot and closes it."""
        # The arrows from the first row, then Return, in the viewer's list.
        DESKTOP.x("xdotool", "windowactivate", "--sync", shown.id)
        keys("Home", *(["Down"] * (row - 1)), "Return")
        account = lumo.window("Fila %d" % row)
        lines = wait_for("the account read", lambda: [c.name for c in table_cells(account)] or None)
        self.assertRegex(lines[0], r"^La fila %d está (alterada|rota)" % row)
        # Either the steps that damaged it are told, or the record says of
        # every field why it cannot tell them.
        if "Los pasos que la dañaron:" in lines:
            self.assertTrue(any(line.startswith("1. AccesoInseguro") or line.startswith("1. Un hilo")
                                for line in lines), lines)
        else:
            self.assertIn("Lo que el registro no dice:", lines)
        # Every field told as one other row's holds that row's value, and
        # own fields the row's own; a field the record cannot trace further
        # (copied from a row that was itself damaged then) is told by whose
        # own bytes it holds, when it holds one row's whole.
        values = {}
        untold = {}
        for line in lines:
            told = re.match(r'^(C[012]) = (.*): ', line)
            if told:
                values[told.group(1)] = told.group(2)
            limit = re.match(r'^(C[012]): .*; sus bytes son los (de la fila (\d+)|suyos propios)$', line)
            if limit:
                untold[limit.group(1)] = int(limit.group(3)) if limit.group(3) else row
            elif re.match(r'^C[012]: ', line) and not re.match(r'^C[012]: llegó a la fila', line):
                untold[line[:2]] = None
        for line in lines:
            told = re.match(r'^(C[012]) = (.*): (de la fila (\d+)|de la propia fila|sus propios bytes)', line)
            if told and told.group(1) not in untold:
                source = int(told.group(4)) if told.group(4) else row
                self.assertEqual(told.group(2), own_value(told.group(1), source), line)
        for field, owner in untold.items():
            if owner is not None:
                self.assertEqual(values[field], own_value(field, owner), field)
        print("\n" + lines[0], "%d of 3 fields traced to their steps, %d more by their bytes"
              % (3 - len(untold), sum(1 for o in untold.values() if o is not None)),
              "steps told" if "Los pasos que la dañaron:" in lines else "no steps told")

        self.replay(lumo, keys, row, values)

        DESKTOP.x("xdotool", "windowactivate", "--sync",
                  XWindow.named(DESKTOP, lumo.pid, "Fila %d" % row).id)
        keys("F5")  # "Actualizar": a new snapshot of the same row
        wait_for("the account again", lambda: [c.name for c in table_cells(account)][:1]
                 and table_cells(account)[0].name.startswith("La fila %d" % row))
        keys("alt+F4")
        wait_for("the account closed", lambda: lumo.gone(account))


    def replay(self, lumo, keys, row, values):
        """Alt+R replays the account; Space steps it to its end in the frame's
        "Carrera Paso a Paso", whose table row then holds each field of the
        row that stands for the field's source; Ctrl+F4 closes it."""
        DESKTOP.x("xdotool", "windowactivate", "--sync",
                  XWindow.named(DESKTOP, lumo.pid, "Fila %d" % row).id)
        keys("alt+r")
        # The last replay's window may linger in the tree, at its end; this
        # one stands at its first step.
        first_step = lambda w: ([c.name for c in table_cells(w, "Repetición")] or [""])[0]
        race = wait_for("the replay", lambda: next(
            (w for w in lumo.child_windows("Carrera Paso a Paso")
             if first_step(w).startswith("Siguiente (Espacio): 1.")), None))
        replay = lambda: [c.name for c in table_cells(race, "Repetición")]
        DESKTOP.x("xdotool", "windowactivate", "--sync",
                  XWindow.named(DESKTOP, lumo.pid, "Application").id)
        steps = 0
        while not replay()[0].startswith("Repetición terminada"):
            before = replay()[0]
            keys("space")
            wait_for("step %d taken" % (steps + 1), lambda: replay()[0] != before)
            steps += 1
        ended = re.match(r"^Repetición terminada: la fila (\d+) de la tabla", replay()[0])
        self.assertIsNotNone(ended, replay())
        stands = {int(queue): int(table) for table, queue in
                  re.findall(r"fila (\d+) = fila (\d+)", next(l for l in replay() if l.startswith("Tabla:")))}
        self.assertEqual(stands[row], int(ended.group(1)))
        cells = [c.name.strip() for c in table_cells(race, "Tabla")]
        played = cells[3 * (stands[row] - 1):3 * stands[row]]
        for field, told in zip(("C0", "C1", "C2"), played):
            source = int(re.search(r"(\d+)", values[field]).group(1))
            self.assertEqual(told, own_value(field, stands[source]).strip('"'), (field, values, replay()))
        print("replayed in %d steps:" % steps, replay()[0],
              "(the record's steps)" if not any(l.startswith("Un orden") for l in replay()) else "(a schedule with the same damage)")
        keys("ctrl+F4")
        wait_for("the replay closed", lambda: lumo.gone(race))


if __name__ == "__main__":
    unittest.main()
