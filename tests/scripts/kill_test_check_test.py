#!/usr/bin/env python3
"""The kill test's checker on audits made by hand: a restart that read one whole set passes; a game
file of one save beside a tile file of another, a car on no tile, a sold list that does not add up to
the sales total, and files vanished after a restart found them each fail."""
import os
import subprocess
import sys
import tempfile

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "kill-test")

G1, G2 = "900:00000000000000g1", "950:00000000000000g2"
T1, T2 = "5000:0000000000000t1", "5001:0000000000000t2"
S1 = "500:00000000000000s1"


def save(n, g, t, s, cash, sold, lot):
    return f"save 10 {n} {g} {t} {s} cash {cash} sold {sold} lot {lot} tiles {lot}\n"


def load(g, t, s, cash, sold, lot, tiles, salesum=100, vehsales=100):
    return (f"load 11 {g} {t} {s} cash {cash} sold {sold} lot {lot} tiles {tiles} salesum {salesum} "
            f"vehsales {vehsales} recovery clean\n")


MISSING = load("missing", "missing", "missing", 40000, 0, 0, 0, 0, 0)
START = MISSING
HISTORY = START + save(1, G1, T1, S1, 30000, 1, 4) + save(2, G2, T2, S1, 45000, 2, 3)

CASES = [
    ("the newest set", load(G2, T2, S1, 45000, 2, 3, 3), True),
    ("an older whole set", load(G1, T1, S1, 30000, 1, 4, 4), True),
    ("a game file of one save beside a tile file of another", load(G2, T1, S1, 45000, 2, 4, 4), False),
    ("a sold car still on its tile", load(G2, T2, S1, 45000, 2, 4, 4), False),
    ("a used tile whose car did not come back", load(G2, T2, S1, 45000, 2, 2, 3), False),
    ("a sold list that does not add up", load(G2, T2, S1, 45000, 2, 3, 3, 100, 90), False),
    # Saves are audited when their texts are made: a kill before the first set reached the disk
    # leaves no files, and that is no fault; once a restart found the files, they never go.
    ("no files yet: the first set was still on its way to the disk", MISSING, True),
    ("the files gone after a restart that found them", load(G1, T1, S1, 30000, 1, 4, 4) + MISSING, False),
]

failures = 0
for name, last, agrees in CASES:
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(HISTORY + last)
        path = f.name
    r = subprocess.run([sys.executable, SCRIPT, "--check", path], capture_output=True, text=True)
    os.remove(path)
    restarts = last.count("load ")
    want = f"{restarts} passed, 0 failed" if agrees else f"{restarts - 1} passed, 1 failed"
    ok = (r.returncode == 0) == agrees and want in r.stdout
    if not ok:
        failures += 1
        print(f"FAIL {name}: exit {r.returncode}\n{r.stdout}{r.stderr}")
print(f"{len(CASES) - failures} passed, {failures} failed")
sys.exit(1 if failures else 0)
