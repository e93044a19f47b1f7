"""The writers' shares on a busy desktop, as "Monitor de Hilos" shows them.

Not a test: a measurement (scripts/load desktop N). Each start opens two
"Acceso Seguro" writers and one "Acceso Inseguro" writer on Xvfb + openbox +
AT-SPI, beside CPU-bound programs that the caller runs, lets them write for
the monitor's whole window, and reads each writer's "Ticks/s" through the
accessibility tree, as a screen reader would. Prints one line per start and
the lowest share of the fastest writer's rate over all starts.

    fairness_figures.py LUMO STARTS
"""

import sys
import time

from lumo_desktop import Desktop, Lumo, list_rows, wait_for

WRITERS = {"Acceso Seguro": 2, "Acceso Inseguro": 1}
MONITOR_WINDOW_S = 10  # the seconds the monitor's figures cover
SETTLING_S = 2  # the writers' windows opening, before their window counts


def ticks(text):
    return float(text.replace(",", "."))


def one_start(desktop, binary):
    lumo = Lumo(desktop, binary)
    try:
        lumo.start_normally()
        lumo.choose("Test", "Secciones Criticas")
        launcher = lumo.child_window("Caption")
        opened = 0
        for button, count in WRITERS.items():
            for _ in range(count):
                lumo.press(launcher, button)  # a press shows for a moment: one at a time
                opened += 1
                wait_for("writer %d" % opened, lambda: len(
                    lumo.child_windows("Modificando Global Queue")) == opened)
        lumo.choose("Test", "Monitor de Hilos")
        monitor = lumo.window("Monitor de Hilos")
        names = ("AccesoSeguro ", "AccesoInseguro ")
        wait_for("every writer in the monitor", lambda: sum(
            1 for r in list_rows(monitor) if r and r[0].startswith(names)) == sum(WRITERS.values()))
        time.sleep(SETTLING_S + MONITOR_WINDOW_S)
        return {r[0]: ticks(r[1]) for r in list_rows(monitor) if r and r[0].startswith(names)}
    finally:
        lumo.end()


def main():
    binary, starts = sys.argv[1], int(sys.argv[2])
    lowest = None
    with Desktop() as desktop:
        for start in range(1, starts + 1):
            rates = one_start(desktop, binary)
            fastest = max(rates.values())
            share = min(rates.values()) / fastest if fastest else 0.0
            lowest = share if lowest is None else min(lowest, share)
            shown = "  ".join("%s %.1f" % (name, rate) for name, rate in sorted(rates.items()))
            print("start %d: %s ticks/s; slowest at %.0f%% of the fastest"
                  % (start, shown, 100 * share), flush=True)
    print("lowest share over %d starts: %.0f%%" % (starts, 100 * lowest))


if __name__ == "__main__":
    main()
