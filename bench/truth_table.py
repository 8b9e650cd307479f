#!/usr/bin/env python3
"""An independent check of prop_prover's verdicts: each problem of a
propositional problem file is decided by a truth table, and every recorded
output of that file (bench/golden/<case>.txt) is checked against it. A
"La formule est vraie" for a formula that is not valid is unsound; a valid
formula left unproved is only reported.

    bench/truth_table.py examples/prop_problems.txt bench/golden/prop-proofs.txt ...

The reader follows prop_prover's grammar, written anew: "<->" loosest, then
"->", "|" ("ou", "or"), "&" ("et"), then "~" ("non") on an operand; every
chain groups to the right. "[h1; h2] g" proves g from the hypotheses h1, h2.
Atoms are evaluated all at once as bit vectors over the assignments.
"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from golden import parse_golden, problems  # noqa: E402

TOKEN = re.compile(r"\s*(<->|->|[()~&|;\[\]]|[A-Za-z][A-Za-z0-9_']*)")
WORDS = {"non": "~", "et": "&", "ou": "|", "or": "|"}
LEVELS = ["<->", "->", "|", "&"]
MAX_ATOMS = 22  # 2^22 assignments in one bit vector


def tokens(text):
    out, pos = [], 0
    text = text.rstrip()
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            raise ValueError(f"cannot read {text[pos:]!r}")
        out.append(WORDS.get(m.group(1), m.group(1)))
        pos = m.end()
    return out


class Reader:
    """Formulas as trees: ("atom", name), ("const", bool), ("~", f), (op, f, g)."""

    def __init__(self, toks):
        self.toks, self.i = toks, 0

    def peek(self):
        return self.toks[self.i] if self.i < len(self.toks) else None

    def take(self, want=None):
        t = self.peek()
        if want is not None and t != want:
            raise ValueError(f"expected {want}, found {t}")
        self.i += 1
        return t

    def formula(self, level=0):
        if level == len(LEVELS):
            return self.unary()
        parts = [self.formula(level + 1)]
        while self.peek() == LEVELS[level]:
            self.take()
            parts.append(self.formula(level + 1))
        f = parts[-1]
        for p in reversed(parts[:-1]):
            f = (LEVELS[level], p, f)
        return f

    def unary(self):
        if self.peek() == "~":
            self.take()
            return ("~", self.operand())
        return self.operand()

    def operand(self):
        t = self.take()
        if t == "(":
            f = self.formula()
            self.take(")")
            return f
        if t in ("vrai", "True"):
            return ("const", True)
        if t in ("faux", "False"):
            return ("const", False)
        if t is None or not re.match(r"[A-Za-z]", t):
            raise ValueError(f"no operand at {t}")
        return ("atom", t)


def read_problem(text):
    """The formula whose validity the prove line asks: (h1 & ... ) -> goal."""
    r = Reader(tokens(text))
    hyps = []
    if r.peek() == "[":
        r.take()
        while r.peek() != "]":
            hyps.append(r.formula())
            if r.peek() == ";":
                r.take()
        r.take("]")
    goal = r.formula()
    if r.peek() is not None:
        raise ValueError(f"left over: {r.toks[r.i:]}")
    for h in reversed(hyps):
        goal = ("->", h, goal)
    return goal


def atoms(f, out):
    if f[0] == "atom":
        out.setdefault(f[1], len(out))
    for g in f[1:]:
        if isinstance(g, tuple):
            atoms(g, out)
    return out


def valid(f):
    """True when f holds under every assignment; None when it has too many atoms."""
    index = atoms(f, {})
    n = len(index)
    if n > MAX_ATOMS:
        return None
    size = 1 << n
    full = (1 << size) - 1
    column = {}
    for name, k in index.items():
        # Assignment a gives atom k the value of bit k of a.
        block = (1 << (1 << k)) - 1
        pattern = 0
        for start in range(1 << k, size, 2 << k):
            pattern |= block << start
        column[name] = pattern

    def ev(g):
        op = g[0]
        if op == "atom":
            return column[g[1]]
        if op == "const":
            return full if g[1] else 0
        if op == "~":
            return full & ~ev(g[1])
        a, b = ev(g[1]), ev(g[2])
        if op == "&":
            return a & b
        if op == "|":
            return a | b
        if op == "->":
            return (full & ~a) | b
        return full & ~(a ^ b)

    return ev(f) == full


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    path = sys.argv[1]
    verdicts = {}
    for name, _, prove in problems(path):
        verdicts[name] = valid(read_problem(prove[len("prove "):]))
    for name, v in verdicts.items():
        print(f"{name}: {'valid' if v else 'not valid' if v is not None else 'too many atoms'}")
    bad = 0
    for golden in sys.argv[2:]:
        proved = unproved = unsound = 0
        for name, text in parse_golden(Path(golden)).items():
            if text is None:
                continue
            says_true = "La formule est vraie" in text
            if says_true and verdicts.get(name) is False:
                print(f"{golden} {name}: proved, yet not valid")
                unsound += 1
            if says_true:
                proved += 1
            elif verdicts.get(name):
                unproved += 1
        bad += unsound
        print(f"{golden}: {proved} proved, " + (f"{unsound} NOT VALID" if unsound else "all valid")
              + (f"; {unproved} valid left unproved" if unproved else ""))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
