"""The step-by-step race on a user's desktop, from the keyboard alone: the
window opens from the Test menu, eight keys tear a row, and a screen reader
reads the torn row, the buffer and the history; the program then ends from
the keyboard while both writers are held at a step point. Its scenario
"Interbloqueo" reaches its goal in the fewest steps, four keys, and a
screen reader reads the cycle; key C, which steps a third thread, is told
there is none; "Mismo orden" makes the goal impossible. Its scenario
"Condición" reaches both its goals in their fewest steps, a consumer
taking from the empty buffer and all three threads asleep, and "While" and
"notify_all" make them impossible. At the frame's first size the window is
larger than the client area, which scrolls: a screen reader finds the
area's scroll bars, and a control out of view is brought in and clicked."""

import time
import unittest

from lumo_desktop import (DesktopTest, Lumo, desktop_from_arguments, setUpModule,  # noqa: F401
                          tearDownModule, wait_for, walk, whole_inside)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
CAPTION = "Carrera Paso a Paso"
# Row 1 into the buffer and current for A, then B copies C0 of row 2 over
# the buffer's C0, and A writes that C0 back into row 1: eight steps, each
# by the key its button shows.
TEAR_ROW_1 = ["1"] + ["a"] * 5 + ["2"] + ["b"] * 2 + ["a"]
# A takes QueueLock, B TallyLock, and each then waits for the other's.
FEWEST_TO_DEADLOCK = ["a", "b", "a", "b"]
# A sleeps on the empty buffer, is woken without a notify, and takes.
FEWEST_TO_EMPTY_TAKE = list("aaapaaa")
# With While and one condition: the consumers sleep, C puts and sleeps on
# the full buffer, and A's notify wakes B instead of C.
FEWEST_TO_ALL_ASLEEP = list("aaabbbccccaccaccaaaaaaabbbb")


def cells(window, name):
    """The cells of the list called name, as a screen reader reads them."""
    table = next((a for a in walk(window, limit=4)
                  if a.getRoleName() in ("tree", "table") and a.name == name), None)
    if table is None:
        return []
    return [a for a in table if a.getRoleName() == "table cell"]


def rows(window, name, columns):
    """The list's lines: (texts, description of the first cell)."""
    found = cells(window, name)
    return [([c.name for c in found[i:i + columns]], found[i].description)
            for i in range(0, len(found) - columns + 1, columns)]


def open_from_the_keyboard():
    """lumo started, and the step window opened from the Test menu by
    keyboard, its table filled: lumo, a way to press keys, the window, and
    a way to read its goal's lines."""
    lumo = Lumo(DESKTOP, LUMO)
    lumo.start_normally()
    keys = lambda *k: DESKTOP.x("xdotool", "key", "--delay", "80", *k)
    keys("alt+f", "Right", "Down", "Down", "Return")  # the Test menu's third entry
    window = lumo.child_window(CAPTION)
    wait_for("the filled table", lambda: len(rows(window, "Tabla", 3)) == 4)
    return lumo, keys, window, lambda: [t[0] for t, _ in rows(window, "Meta", 1)]


class StepRace(DesktopTest):
    def test_a_window_larger_than_the_client_area_is_scrolled_into_reach(self):
        lumo, keys, window, goal = open_from_the_keyboard()
        frame = lumo.frame()
        self.assertIsNotNone(whole_inside(DESKTOP, [window], frame),
                             "the step window now fits the frame's first size")
        area = next(a for a in walk(frame, limit=1) if a.getRoleName() == "layered pane")

        def bars():
            found = {a.name: a for a in walk(area, limit=2) if a.getRoleName() == "scroll bar"}
            return found if len(found) == 2 else None

        shown = wait_for("the client area's two scroll bars", bars)
        horizontal = shown["Desplazamiento horizontal"]
        vertical = shown["Desplazamiento vertical"]
        scenario = next(a for a in walk(window, limit=4) if a.getRoleName() == "push button"
                        and a.name.startswith("Escenario"))

        def in_view(accessible):
            x, y, w, h = DESKTOP.on_screen(accessible)
            right = DESKTOP.on_screen(vertical)[0]
            bottom = DESKTOP.on_screen(horizontal)[1]
            area_x, area_y, _, _ = DESKTOP.on_screen(area)
            return x >= area_x and y >= area_y and x + w <= right and y + h <= bottom

        self.assertFalse(in_view(scenario), "Escenario is in view before any scroll")
        # The window is wider and taller than the area; a screen reader
        # scrolls down to the end, where Escenario is.
        for bar in (horizontal, vertical):
            value = bar.queryValue()
            self.assertGreater(value.maximumValue, value.minimumValue, bar.name)
        down = vertical.queryValue()
        down.currentValue = down.maximumValue
        wait_for("Escenario scrolled into view", lambda: in_view(scenario))
        # ... and a hand clicks the button that was out of view.
        x, y, w, h = DESKTOP.on_screen(scenario)
        DESKTOP.x("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1")
        wait_for("the next scenario", lambda: goal()[:1] == ["Meta: Consigue un interbloqueo"])
        keys("alt+f", "x")
        lumo.wait()

    def test_a_torn_row_made_from_the_keyboard_is_read_back(self):
        lumo, keys, window, _ = open_from_the_keyboard()
        keys(*TEAR_ROW_1)
        torn = wait_for("row 1 read as torn",
                        lambda: (lambda r: r if r and r[0][1] == "fila rota" else None)(
                            rows(window, "Tabla", 3)))
        self.assertEqual([c.strip() for c in torn[0][0]], ["2", "Test 1", "TEST 1"])
        self.assertEqual([d for _, d in torn[1:]], ["", "", ""])
        self.assertEqual(rows(window, "Historia", 1)[0][0],
                         ["8. A copia C0 del buffer a la fila 1"])
        self.assertEqual([t[0] for t, _ in rows(window, "Buffer", 1)][:2],
                         ["Actual: 1", "C0: 2 (de la fila 2)"])
        self.assertEqual([t[0] for t, d in rows(window, "Programa A", 1) if d == "siguiente paso"],
                         ["fila[actual].C1 := buffer.C1"])

        keys("BackSpace")
        wait_for("the last step undone",
                 lambda: rows(window, "Historia", 1)
                 and rows(window, "Historia", 1)[0][0] == ["7. B copia C0 de la fila 2 al buffer"])
        self.assertEqual(rows(window, "Tabla", 3)[0][1], "")
        keys("a")
        wait_for("the step taken again",
                 lambda: rows(window, "Tabla", 3)[0][1] == "fila rota")

        started = time.monotonic()
        keys("alt+f", "x")
        self.assertEqual(lumo.wait(), 0)
        print("\nended %.2f s after E&xit with both writers held" % (time.monotonic() - started))

    def test_the_deadlock_scenario_is_reached_from_the_keyboard_in_the_fewest_steps(self):
        lumo, keys, window, goal = open_from_the_keyboard()
        keys("e")
        wait_for("the deadlock's goal", lambda: goal()[:1] == ["Meta: Consigue un interbloqueo"])
        buttons = [a.name for a in walk(window, limit=4) if a.getRoleName() == "push button"]
        self.assertIn("Escenario: Carrera / Interbloqueo / Condición", buttons)
        self.assertIn("Paso C", buttons)
        keys("c")
        wait_for("key C answered", lambda: "Este escenario tiene solo los hilos A y B" in goal())
        keys(*FEWEST_TO_DEADLOCK)
        wait_for("the goal reached", lambda: goal() and goal()[0].startswith("Meta conseguida"))
        self.assertEqual(goal()[0], "Meta conseguida en 4 pasos (el mínimo es 4): ni A ni B "
                         "pueden dar otro paso")
        self.assertIn("Interbloqueo: A espera TallyLock (lo tiene B), B espera QueueLock "
                      "(lo tiene A)", goal())
        self.assertEqual(len(rows(window, "Historia", 1)), len(FEWEST_TO_DEADLOCK))
        self.assertEqual([t[0] for t, d in rows(window, "Programa A", 1)
                          if d == "esperando TallyLock"], ["toma TallyLock"])
        self.assertEqual([t[0] for t, _ in rows(window, "Buffer", 1)][:2],
                         ["QueueLock: lo tiene A", "TallyLock: lo tiene B"])
        keys("m")
        wait_for("the goal impossible", lambda: goal() and "Imposible con el mismo orden" in goal()[0])
        self.assertEqual(goal()[-1], "Orden de B: 1-2 (Mismo orden: sí)")
        # B waits behind A for QueueLock holding nothing: its last key is refused.
        keys(*FEWEST_TO_DEADLOCK)
        wait_for("B's step refused", lambda: "B no puede moverse: espera QueueLock" in goal())
        self.assertEqual(len(rows(window, "Historia", 1)), 3)
        self.assertIn("Imposible con el mismo orden", goal()[0])
        keys("alt+f", "x")
        self.assertEqual(lumo.wait(), 0)

    def test_the_condition_scenarios_goals_are_reached_from_the_keyboard_in_the_fewest_steps(self):
        lumo, keys, window, goal = open_from_the_keyboard()
        keys("e", "e")
        wait_for("the condition's goal",
                 lambda: goal()[:1] == ["Meta: Consigue que un consumidor lea de un buffer vacío"])
        keys(*FEWEST_TO_EMPTY_TAKE)
        wait_for("the empty take", lambda: goal() and goal()[0].startswith("Meta conseguida"))
        self.assertEqual(goal()[:2], [
            "Meta conseguida en 7 pasos (el mínimo es 7): A tomó de un buffer vacío",
            "¡Conseguido en 7 pasos! (el mínimo es 7) ¡Es tu mejor marca!"])
        self.assertEqual(rows(window, "Historia", 1)[0][0], ["7. A toma de un buffer vacío"])
        keys("w")
        wait_for("the empty take impossible", lambda: goal() and "Imposible con While" in goal()[0])

        keys("u", *FEWEST_TO_ALL_ASLEEP)
        wait_for("everyone asleep", lambda: any(g.startswith("Meta conseguida") for g in goal()))
        self.assertIn("Meta conseguida en 27 pasos (el mínimo es 27): A, B y C duermen y nadie "
                      "puede despertarlos", goal())
        self.assertIn("¡Conseguido en 27 pasos! (el mínimo es 27) ¡Es tu mejor marca!", goal())
        self.assertIn("condición: duermen C, A y B", [t[0] for t, _ in rows(window, "Buffer", 1)])
        self.assertEqual([t[0] for t, d in rows(window, "Programa C", 1)
                          if d == "duerme en condición"], ["  despertado"])
        keys("n")
        wait_for("everyone asleep impossible",
                 lambda: any("Imposible con notify_all" in g for g in goal()))
        started = time.monotonic()
        keys("alt+f", "x")
        self.assertEqual(lumo.wait(), 0)
        print("\nended %.2f s after E&xit from the condition scenario" % (time.monotonic() - started))


if __name__ == "__main__":
    unittest.main()
