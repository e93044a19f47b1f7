"""The challenges on a user's desktop, as a screen reader and a hand use
them: "Retos" opens from the Test menu by keyboard, and a screen reader
reads each challenge by lesson with its fewest steps, the learner's best
and what wins; a click on the deadlock's challenge and Return open "Carrera
Paso a Paso" at its scenario, where the fewest steps, four keys, reach the
goal and the window greets them as the learner's best; the next start of
lumo lists that best."""

import re

from lumo_desktop import (DesktopTest, Lumo, desktop_from_arguments, setUpModule,  # noqa: F401
                          tearDownModule, wait_for, walk)

LUMO, DESKTOP_NAME, DESKTOP = desktop_from_arguments()
FEWEST_TO_DEADLOCK = ["a", "b", "a", "b"]
CHALLENGE = re.compile(r"    (.+) \(mínimo (\d+); (sin intentar|tu mejor: \d+)\): (.+)$")


def deadlock(best):
    """The deadlock's challenge with the learner's best, as listed."""
    return ("    Consigue un interbloqueo (mínimo 4; %s): que ni A ni B puedan dar otro paso"
            % best)


def lines(window, name):
    """The lines of the one-column list called name, as a screen reader reads them."""
    table = next((a for a in walk(window, limit=4)
                  if a.getRoleName() in ("tree", "table") and a.name == name), None)
    return [] if table is None else [a.name for a in table if a.getRoleName() == "table cell"]


def open_retos(lumo, keys):
    keys("alt+f", "Right", "Down", "Down", "Down", "Down", "Return")  # the Test menu's fifth entry
    window = lumo.child_window("Retos")
    wait_for("the challenges listed", lambda: len(lines(window, "Retos")) >= 8)
    return window


class Challenges(DesktopTest):
    def test_a_challenge_read_opened_reached_in_the_fewest_steps_and_kept(self):
        keys = lambda *k: DESKTOP.x("xdotool", "key", "--delay", "80", *k)
        lumo = Lumo(DESKTOP, LUMO)
        try:
            lumo.start_normally()
            retos = open_retos(lumo, keys)
            listed = lines(retos, "Retos")
            self.assertEqual([l for l in listed if not l.startswith(" ")],
                             ["Secciones Criticas", "Interbloqueo", "Productor-Consumidor"])
            challenges = [CHALLENGE.match(l) for l in listed if l.startswith(" ")]
            self.assertTrue(all(challenges), listed)
            self.assertEqual([(m[2], m[3]) for m in challenges],
                             [("12", "sin intentar"), ("8", "sin intentar"),
                              ("4", "sin intentar"), ("7", "sin intentar"),
                              ("27", "sin intentar")])
            self.assertEqual([m[1] for m in challenges][3:],
                             ["Consigue que un consumidor lea de un buffer vacío",
                              "Consigue que todos duerman"])
            self.assertEqual(listed[4], deadlock("sin intentar"))

            # A click on the challenge's line selects it, and Return chooses it.
            x, y, width, height = DESKTOP.on_screen(
                lumo.find(retos, "table cell", deadlock("sin intentar")))
            DESKTOP.x("xdotool", "mousemove", str(int(x + min(width, 40) // 2)),
                      str(int(y + height // 2)), "click", "1")
            keys("Return")
            window = lumo.child_window("Carrera Paso a Paso")
            wait_for("the deadlock scenario",
                     lambda: lines(window, "Meta")[:1] == ["Meta: Consigue un interbloqueo"])
            keys(*FEWEST_TO_DEADLOCK)
            wait_for("the goal greeted", lambda: "¡Conseguido en 4 pasos! (el mínimo es 4) "
                     "¡Es tu mejor marca!" in lines(window, "Meta"))
            wait_for("the best listed", lambda: deadlock("tu mejor: 4") in lines(retos, "Retos"))
            keys("alt+f", "x")
            self.assertEqual(lumo.wait(), 0)
        finally:
            lumo.end()

        lumo = Lumo(DESKTOP, LUMO)
        try:
            lumo.start_normally()
            retos = open_retos(lumo, keys)
            self.assertIn(deadlock("tu mejor: 4"), lines(retos, "Retos"))
        finally:
            lumo.end()


if __name__ == "__main__":
    import unittest
    unittest.main()
