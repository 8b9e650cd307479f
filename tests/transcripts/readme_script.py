#!/usr/bin/env python3
"""The README's scripting example must run as shown: its script is the
indented block that starts with "# answers.py", its output the block that
starts with "$ python3 answers.py PROGRAM". The script is run on the built
program and its output compared, line by line, trailing blanks aside.

    tests/transcripts/readme_script.py README.md build/folprover/fol_prover
"""
import subprocess
import sys
import tempfile
from pathlib import Path

SCRIPT, RUN = "# answers.py", "$ python3 answers.py "


def blocks(readme):
    """The README's indented blocks, each a list of lines without indent."""
    found, block = [], []
    for line in readme.read_text(encoding="utf-8").split("\n") + [""]:
        if line.startswith("    ") or (block and not line.strip()):
            block.append(line[4:].rstrip())
        elif block:
            while block and not block[-1]:
                block.pop()
            found.append(block)
            block = []
    return found


def main():
    readme, program = Path(sys.argv[1]), sys.argv[2]
    found = blocks(readme)
    script = [b for b in found if b[0].startswith(SCRIPT)]
    shown = [b for b in found if b[0].startswith(RUN)]
    if len(script) != 1 or len(shown) != 1:
        print(f"expected one script block and one output block, found {len(script)} and {len(shown)}")
        return 1
    with tempfile.TemporaryDirectory() as tmp:
        path = Path(tmp) / "answers.py"
        path.write_text("\n".join(script[0]) + "\n", encoding="utf-8")
        run = subprocess.run([sys.executable, str(path), program], capture_output=True,
                             text=True, timeout=60)
    actual = [line.rstrip() for line in run.stdout.split("\n")]
    while actual and not actual[-1]:
        actual.pop()
    expected = shown[0][1:]
    if run.returncode != 0 or actual != expected:
        print("the README's answers.py printed (status %d):" % run.returncode)
        print("\n".join(actual), run.stderr, sep="\n")
        print("the README shows:")
        print("\n".join(expected))
        return 1
    print(f"answers.py: {len(expected)} lines as the README shows")
    return 0


if __name__ == "__main__":
    sys.exit(main())
