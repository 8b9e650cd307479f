#!/usr/bin/env python3
"""What a large axiom set costs fol_prover: K axioms that no proof uses,
one that it does, then proves over them.

    bench/axioms.py [--build DIR] [--against DIR] [--sizes K ...] [--proves P]

Per K, two fresh processes at verbose 0: one loads the axioms and exits,
one loads them and proves P times. Printed: the CPU seconds of the load,
the peak MiB of the load and of the proves, and the CPU milliseconds per
prove (the difference of the two runs over P). CPU is the child's own
(os.wait4, microseconds). A run whose answers are not P times "La formule
est vraie" is marked. --against DIR runs a second build on the same row,
alternating with the first.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
PROVE = "prove [homme(socrate())] mortel(socrate())"


def session(k, proves):
    lines = ["set verbose 0"]
    lines += [f"axiom forall x. (q{i}(x) -> r{i}(x))" for i in range(k)]
    lines.append("axiom forall x. (homme(x) -> mortel(x))")
    lines += [PROVE] * proves
    lines.append("exit")
    return "\n".join(lines) + "\n"


def run(prog, path):
    """(CPU seconds, peak MiB, output) of one run of prog on the file."""
    with open(path) as inp, tempfile.TemporaryFile() as out:
        p = subprocess.Popen([prog], stdin=inp, stdout=out, stderr=subprocess.DEVNULL)
        _, status, ru = os.wait4(p.pid, 0)
        p.returncode = os.waitstatus_to_exitcode(status)
        out.seek(0)
        text = out.read().decode(errors="replace")
    return ru.ru_utime + ru.ru_stime, ru.ru_maxrss / 1024, text


def measure(prog, k, proves, tmp):
    load = Path(tmp) / f"load{k}.in"
    both = Path(tmp) / f"prove{k}.in"
    if not load.exists():
        load.write_text(session(k, 0))
        both.write_text(session(k, proves))
    t0, m0, _ = run(prog, load)
    t1, m1, text = run(prog, both)
    ok = text.count("La formule est vraie") == proves
    return t0, m0, m1, 1000 * max(t1 - t0, 0.0) / proves, ok


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=str(ROOT / "build"))
    ap.add_argument("--against", help="a second build, run on the same rows")
    ap.add_argument("--sizes", type=int, nargs="+", default=[1000, 10000, 100000])
    ap.add_argument("--proves", type=int, default=5)
    args = ap.parse_args()
    builds = [args.build] + ([args.against] if args.against else [])
    progs = [str(Path(b) / "folprover" / "fol_prover") for b in builds]
    for p in progs:
        if not os.access(p, os.X_OK):
            sys.exit(f"no program {p}")
    print(f"{'K':>7} {'build':<28} {'load s':>8} {'load MiB':>9} {'prove MiB':>10} "
          f"{'ms/prove':>9}")
    with tempfile.TemporaryDirectory() as tmp:
        for k in args.sizes:
            for b, prog in zip(builds, progs):
                t0, m0, m1, per, ok = measure(prog, k, args.proves, tmp)
                name = b if len(b) <= 28 else "..." + b[-25:]
                print(f"{k:>7} {name:<28} {t0:8.3f} {m0:9.1f} {m1:10.1f} {per:9.2f}"
                      + ("" if ok else "  WRONG ANSWER"), flush=True)


if __name__ == "__main__":
    main()
