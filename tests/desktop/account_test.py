"""A damaged row explained and replayed on a user's desktop, from the
keyboard, with the defaults: two unlocked writers race, the arrows reach a
damaged row, Return opens "Fila N", and a screen reader reads it leading
with the row's first damage: both writers, and each field's source row,
whose value the field holds (or, for a source damaged already, the value
the account says it held). Alt+R replays that first damage in "Carrera Paso
a Paso", and Space steps it until the table row that stands for the queue's
row holds each field of the row that stands for its source.
LUMO_ROWS_EXPLAINED sets how many damaged rows one run explains."""

import os
import random
import re
import unittest

from lumo_desktop import (DesktopTest, Lumo, XWindow, desktop_from_arguments,  # noqa: F401
                          open_race_viewer, setUpModule, tearDownModule, wait_for, walk)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
DAMAGED = ("fila alterada", "fila rota")
DAMAGE_WITHIN = 30.0  # seconds: generous, for loaded machines and sanitizer builds
ROWS_EXPLAINED = int(os.environ.get("LUMO_ROWS_EXPLAINED", "3"))  # damaged rows picked at random
# Both writers; now and then a read that only set the current entry goes
# unnamed, as the record keeps no trace of it, beside them or as one.
WRITER = r"(AccesoInseguro [12]|un hilo que el registro no nombra)"
FIRST_DAMAGE = (r"^Primer daño, a los [0-9.]+ ms del llenado: %s(, %s)? y %s usaron el buffer a la vez$"
                % (WRITER, WRITER, WRITER))


def table_of(window, name=None):
    """The window's list (the one called name), as a screen reader finds it."""
    return next((a for a in walk(window, limit=4) if a.getRoleName() in ("tree", "table")
                 and (name is None or a.name == name)), None)


def table_cells(window, name=None):
    """The cells of the window's list (the one called name), as a screen reader reads them."""
    table = table_of(window, name)
    if table is None:
        return []
    return [a for a in table if a.getRoleName() == "table cell"]


def first_line(table):
    """The list's first line, read as a screen reader reads one cell: the
    step loop reads this alone, not the whole list, at every step."""
    return table.queryTable().getAccessibleAt(0, 0).name if table.queryTable().nRows else ""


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
        launcher, shown, viewer = open_race_viewer(DESKTOP, lumo)
        for count in (1, 2):
            lumo.press(launcher, "Acceso Inseguro")
            wait_for("writer %d" % count,
                     lambda: len(lumo.child_windows("Modificando Global Queue")) == count)
        damaged = wait_for("a damaged row", lambda: damaged_rows(viewer), timeout=DAMAGE_WITHIN)
        self.tally = {"whole": 0, "as told": 0, "from a damaged row": 0}
        picked = random.sample(damaged, min(ROWS_EXPLAINED, len(damaged)))
        for row in picked:
            with self.subTest(row=row):
                self.explain(lumo, keys, shown, row)
        print("\n%d of %d first damages told whole, %d replayed as the record tells them, "
              "%d of these from a row damaged already"
              % (self.tally["whole"], len(picked), self.tally["as told"],
                 self.tally["from a damaged row"]))

        # The viewer's switch turns the present chain on, for every viewer:
        # a second viewer turns it off again, and the first says so too,
        # without the user coming back to it.
        DESKTOP.x("xdotool", "windowactivate", "--sync", shown.id)
        keys("o")  # the switch's own key
        lumo.find(viewer, "push button", "Registrar origen: sí")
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
        self.assertRegex(lines[1], r"^Quedó (alterada|rota)")
        first = lines[:lines.index("Desde entonces:")]
        # Two writers rewrite each row about 20,000 times a second.
        self.assertRegex(lines[len(first) + 1], r"^Se ha reescrito [0-9.]+ veces\.$")
        # Two copies crossing on a word leave it untold, which the account
        # says; otherwise both writers and the steps are told.
        untold = [line for line in first if "no consta" in line]
        for line in untold:
            self.assertIn("dos copias se cruzaron", line)
        if untold:
            self.assertRegex(lines[0], r"^Primer daño, a los [0-9.]+ ms del llenado")
        else:
            self.assertRegex(lines[0], FIRST_DAMAGE)
            self.assertIn("Los pasos que la dañaron:", first)
            self.assertTrue(any(re.match(r"^1\. AccesoInseguro [12] ", line) for line in first),
                            first)
        # Each field from the row it was copied from: its value is that
        # row's own, or, when that row was damaged already, the value it
        # held then, which the account names: the row whose own field it is.
        values, sources, owners, damaged_then = {}, {}, {}, set()
        for line in first:
            told = re.match(r'^(C[012]) = (.*?): (de la fila (\d+)|sus propios bytes)(.*)$', line)
            if not told:
                # A field whose way the record lost: the row whose own
                # field it holds, when it is one, is the one its value names.
                shown = re.match(r'^(C[012]) = ("?[A-Za-z ]*(\d+)"?): ', line)
                if shown and shown.group(2) == own_value(shown.group(1), int(shown.group(3))):
                    owners[shown.group(1)] = int(shown.group(3))
                continue
            field, value = told.group(1), told.group(2)
            source = int(told.group(4)) if told.group(4) else row
            held = re.search(r"; la fila %d ya estaba dañada(: tenía el %s de la fila (\d+))?$"
                             % (source, field), told.group(5))
            values[field], sources[field] = value, source
            if held:
                damaged_then.add(source)
            if held and not held.group(2):
                continue  # a source torn inside the field: no one row's value to compare
            owners[field] = int(held.group(2)) if held else source
            self.assertEqual(value, own_value(field, owners[field]), line)
        if not untold and len(sources) == 3:
            self.tally["whole"] += 1
        print("\n" + lines[0], "sources", sources, "untold" if untold else "")

        if lines[-1].startswith("No se puede reproducir"):
            print(lines[-1])  # a field of bytes from two rows, as two crossing copies leave
        else:
            self.replay(lumo, keys, row, owners, damaged_then)

        DESKTOP.x("xdotool", "windowactivate", "--sync",
                  XWindow.named(DESKTOP, lumo.pid, "Fila %d" % row).id)
        keys("F5")  # "Actualizar": a new snapshot of the same row
        wait_for("the account again", lambda: [c.name for c in table_cells(account)][:1]
                 and table_cells(account)[0].name.startswith("Primer daño"))
        keys("alt+F4")
        wait_for("the account closed", lambda: lumo.gone(account))


    def replay(self, lumo, keys, row, owners, damaged_then):
        """Alt+R replays the first damage; Space steps it to its end in the
        frame's "Carrera Paso a Paso", whose table row then holds each field
        of the row that stands for the row whose own field the damaged row
        holds (the field's source, unless that was damaged already: a replay
        of the record's steps then starts with that row as it was, and says
        so); Ctrl+F4 closes it."""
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
        # Read again when the tree is caught changing, as a screen reader does.
        steps_list = wait_for("the replay's steps", lambda: table_of(race, "Repetición"))
        DESKTOP.x("xdotool", "windowactivate", "--sync",
                  XWindow.named(DESKTOP, lumo.pid, "Application").id)
        steps = 0
        while not (before := first_line(steps_list)).startswith("Repetición terminada"):
            keys("space")
            wait_for("step %d taken" % (steps + 1), lambda: first_line(steps_list) != before)
            steps += 1
        ended = re.match(r"^Repetición terminada: la fila (\d+) de la tabla", replay()[0])
        self.assertIsNotNone(ended, replay())
        table_line = next(l for l in replay() if l.startswith("Tabla:"))
        stands = {int(queue): int(table) for table, queue in
                  re.findall(r"fila (\d+) = fila (\d+)", table_line)}
        self.assertEqual(stands[row], int(ended.group(1)))
        cells = [c.name.strip() for c in table_cells(race, "Tabla")]
        played = cells[3 * (stands[row] - 1):3 * stands[row]]
        self.assertEqual(sorted(owners), ["C0", "C1", "C2"], replay())
        for field, told in zip(("C0", "C1", "C2"), played):
            self.assertEqual(told, own_value(field, stands[owners[field]]).strip('"'),
                             (field, owners, replay()))
        as_told = "Los pasos del registro, tal como ocurrieron" in replay()
        for source in damaged_then if as_told else ():
            self.assertRegex(table_line, r"= fila %d( de la cola)? \(ya dañada: tenía " % source)
        self.tally["as told"] += 1 if as_told else 0
        self.tally["from a damaged row"] += 1 if as_told and damaged_then else 0
        print("replayed in %d steps:" % steps, replay()[0],
              "(the record's steps)" if as_told else "(a schedule with the same damage)",
              table_line if damaged_then else "")
        keys("ctrl+F4")
        wait_for("the replay closed", lambda: lumo.gone(race))


if __name__ == "__main__":
    unittest.main()
