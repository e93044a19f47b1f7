#!/usr/bin/env python3
"""Checks the structure of a trace lumo wrote (trace-event JSON, array form).

    scripts/check_trace.py TRACE.json

A trace cut short (a killed lumo, a full disk, the size limit) lacks the
array's closing bracket and may end inside a record: that is said in the
summary, and everything before the cut is checked. Every thread that has
events has a thread_name; every slice is closed (a complete slice has a
duration of zero or more and sits inside or beside the slices of its
thread, never across one; every begin has its end); timestamps never go
back on a thread; every flow arrow has its start and its end, but for ends
lost to a cut or, at most one per event, to events the threads dropped.
A row's first damage ("primer daño") is an instant inside a pass of its
thread, names the row, a known kind of damage, the refill it follows and
the other thread, and comes once per row and refill; its arrow starts in a
pass of the thread it names, no later, and ends on the instant.
A deadlock ("interbloqueo") names its cycle, and its arrows start and end
inside the deadlocked waits ("espera ... (interbloqueo)") of their threads.
When the trace holds a whole run and ends normally, the slices and marks of
each thread are as many as its capture counted (lumo_counters, written at
the end), less what it counted as dropped.
Prints one line per fault and exits with 1, or one summary line and 0.
"""

import json
import sys
from collections import defaultdict

# What each capture counter counts, as (phase, name) of the trace's records.
COUNTED = {
    "passes": ("X", "pasada"),
    "contendedEntries": ("X", "espera QueueLock"),
    "semaphoreWaits": ("X", "espera GreenLight"),
    "handOversGiven": ("s", "entrega QueueLock"),
    "semaphoreReleases": ("i", "suelta GreenLight"),
    "handOversReceived": ("f", "entrega QueueLock"),
    "firstDamages": ("i", "primer daño"),
}
PROCESS_TRACK = 0
FIRST_DAMAGE = "primer daño"
DAMAGE_ARROWS = "lumo.fila"
DEADLOCK = "interbloqueo"
DEADLOCK_ARROWS = "lumo.interbloqueo"
DEADLOCKED_WAIT = " (interbloqueo)"
DAMAGES = ("fila alterada", "fila rota")


def read_records(text):
    """The records of an array-form trace, and whether it was cut short.

    Raises ValueError when the text is not such a trace, or when a record
    other than the last one is broken (a cut leaves only the last one so)."""
    decoder = json.JSONDecoder()
    at = skip_space(text, 0)
    if not text.startswith("[", at):
        raise ValueError("not a JSON array of records")
    at = skip_space(text, at + 1)
    records = []
    if text.startswith("]", at):
        return records, ended_after(text, at)
    while at < len(text):
        try:
            record, at = decoder.raw_decode(text, at)
        except ValueError:
            if "\n" in text[at:].rstrip():
                raise ValueError(f"record {len(records)} is not JSON") from None
            break  # the last record, cut inside
        if not isinstance(record, dict):
            raise ValueError(f"record {len(records)} is not an object")
        records.append(record)
        at = skip_space(text, at)
        if text.startswith("]", at):
            return records, ended_after(text, at)
        if at < len(text) and text[at] != ",":
            raise ValueError(f"no comma after record {len(records) - 1}")
        at = skip_space(text, at + 1)
    return records, True


def skip_space(text, at):
    while at < len(text) and text[at] in " \t\r\n":
        at += 1
    return at


def ended_after(text, bracket):
    """False (not cut short) when nothing follows the closing bracket."""
    if text[bracket + 1:].strip():
        raise ValueError("text after the closing bracket")
    return False


def check(events, cut_short=False):
    faults = []
    names, counters, whole = {}, {}, False
    last_ts = {}
    stacks = defaultdict(list)  # open slices per thread: (name, end or None)
    flows = defaultdict(lambda: {"s": 0, "f": 0})
    counted = defaultdict(lambda: defaultdict(int))
    used = set()
    damages = {}  # (tid, ts) of each first damage: its args
    damaged_rows = set()  # (refill, row)
    damage_arrows = defaultdict(dict)  # id: phase: (tid, ts)

    def close_before(tid, ts):
        stack = stacks[tid]
        while stack and stack[-1][1] is not None and stack[-1][1] <= ts:
            stack.pop()

    def in_pass(tid, ts):
        close_before(tid, ts)
        return any(name == "pasada" for name, _ in stacks[tid])

    def in_deadlocked_wait(tid, ts):
        close_before(tid, ts)
        return any(name.endswith(DEADLOCKED_WAIT) for name, _ in stacks[tid])

    def check_damage(n, e):
        args = e.get("args", {})
        row, refill = args.get("fila"), args.get("llenado")
        if not isinstance(row, int) or row < 1 or not isinstance(refill, int) or refill < 1:
            faults.append(f"record {n}: '{FIRST_DAMAGE}' without its row or refill")
        elif (refill, row) in damaged_rows:
            faults.append(f"record {n}: row {row} first damaged twice after refill {refill}")
        damaged_rows.add((refill, row))
        if args.get("daño") not in DAMAGES:
            faults.append(f"record {n}: '{FIRST_DAMAGE}' with no known kind of damage")
        if not isinstance(args.get("otro hilo"), str):
            faults.append(f"record {n}: '{FIRST_DAMAGE}' names no other thread")
        if not in_pass(e["tid"], e["ts"]):
            faults.append(f"record {n}: '{FIRST_DAMAGE}' outside a pass of its thread")
        damages[(e["tid"], e["ts"])] = args

    def check_damage_arrows():
        for fid, ends in damage_arrows.items():
            if "s" not in ends or "f" not in ends:
                continue  # a missing end is judged with every arrow's
            (start_tid, start_ts), end = ends["s"], ends["f"]
            args = damages.get(end)
            if args is None:
                faults.append(f"arrow {DAMAGE_ARROWS}/{fid} ends where no first damage is")
            elif args.get("tid del otro") != start_tid:
                faults.append(f"arrow {DAMAGE_ARROWS}/{fid} starts on thread {start_tid}, "
                              f"not on the thread its damage names")
            if start_ts > end[1]:
                faults.append(f"arrow {DAMAGE_ARROWS}/{fid} starts after its damage")

    for n, e in enumerate(events):
        ph, tid, name = e.get("ph"), e.get("tid"), e.get("name")
        if ph == "M":
            if name == "thread_name":
                names[tid] = e.get("args", {}).get("name")
            elif name == "lumo_counters":
                counters[tid] = e.get("args", {})
            elif name == "lumo_trace":
                whole = bool(e.get("args", {}).get("whole"))
            continue
        ts = e.get("ts")
        if not isinstance(ts, (int, float)) or ts < 0:
            faults.append(f"record {n}: no time, or one before the trace's start")
            continue
        if tid in last_ts and ts < last_ts[tid]:
            faults.append(f"record {n}: time {ts} goes back on thread {tid} (after {last_ts[tid]})")
        last_ts[tid] = max(ts, last_ts.get(tid, ts))
        if tid != PROCESS_TRACK:
            used.add(tid)
        counted[tid][(ph, name)] += 1
        if ph == "X":
            dur = e.get("dur")
            if not isinstance(dur, (int, float)) or dur < 0:
                faults.append(f"record {n}: slice '{name}' has no duration")
                continue
            # Times have three decimals: sums are rounded back to them.
            end = round(ts + dur, 3)
            close_before(tid, ts)
            stack = stacks[tid]
            if stack and stack[-1][1] is not None and end > stack[-1][1]:
                faults.append(f"record {n}: slice '{name}' crosses the end of '{stack[-1][0]}'")
            stack.append((name, end))
        elif ph == "B":
            close_before(tid, ts)
            stacks[tid].append((name, None))
        elif ph == "E":
            close_before(tid, ts)
            stack = stacks[tid]
            if not stack or stack[-1][1] is not None:
                faults.append(f"record {n}: an end without its begin on thread {tid}")
            else:
                stack.pop()
        elif ph in ("s", "f"):
            flows[(e.get("cat"), e.get("id"))][ph] += 1
            if e.get("cat") == DAMAGE_ARROWS:
                damage_arrows[e.get("id")][ph] = (tid, ts)
                if ph == "s" and not in_pass(tid, ts):
                    faults.append(f"record {n}: arrow '{FIRST_DAMAGE}' starts outside a pass")
            if e.get("cat") == DEADLOCK_ARROWS and not in_deadlocked_wait(tid, ts):
                faults.append(f"record {n}: arrow '{DEADLOCK}' outside a deadlocked wait")
        elif ph == "i" and name == FIRST_DAMAGE:
            check_damage(n, e)
        elif ph == "i" and name == DEADLOCK and " espera " not in e.get("args", {}).get("ciclo", ""):
            faults.append(f"record {n}: '{DEADLOCK}' names no cycle")

    check_damage_arrows()
    for tid, stack in stacks.items():
        for name, end in stack:
            if end is None:
                faults.append(f"slice '{name}' on thread {tid} never ends")
    for tid in sorted(used - set(names)):
        faults.append(f"thread {tid} has no thread_name")
    # An arrow may have lost one end to a cut, or to a thread that dropped
    # its event.
    dropped = sum(args.get("dropped", 0) for args in counters.values())
    one_ended = [key for key, ends in flows.items() if ends["s"] + ends["f"] == 1]
    excused = set(one_ended) if cut_short or len(one_ended) <= dropped else set()
    for (cat, fid), ends in flows.items():
        if (ends["s"] != 1 or ends["f"] != 1) and (cat, fid) not in excused:
            faults.append(f"flow {cat}/{fid}: {ends['s']} start(s) and {ends['f']} end(s)")
    if whole and not cut_short:
        for tid, args in counters.items():
            dropped = args.get("dropped", 0)
            for counter, record in COUNTED.items():
                want, got = args.get(counter, 0), counted[tid][record]
                if got > want or want - got > dropped:
                    faults.append(
                        f"thread {tid} ({names.get(tid)}): {got} '{record[1]}' ({record[0]}) "
                        f"for {want} counted, {dropped} dropped")
    summary = (f"{len(events)} records, {len(names)} threads, {len(flows)} flows, "
               f"{'whole run' if whole else 'part of a run'}")
    if cut_short:
        summary += ", cut short (no closing bracket): checked up to the cut"
    return faults, summary


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            events, cut_short = read_records(f.read())
    except (OSError, ValueError) as error:
        print(f"{argv[1]}: {error}")
        return 1
    faults, summary = check(events, cut_short)
    for fault in faults:
        print(f"{argv[1]}: {fault}")
    if faults:
        return 1
    print(f"{argv[1]}: ok, {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
