#!/usr/bin/env python3
"""The README's command blocks, run as printed, so that the README cannot
drift from the programs: in a scratch folder with a few submissions laid
out as the README's examples name them (my-solution, main.c, submissions/,
class/), the built programs first on PATH, each command line in order under
bash. A factorcheck line must end with status 0 or 1 (a verdict), never 2;
every other line with 0; a line that repeats a grading with --cache runs
twice, as the README says to do after a late submission. A "$ COMMAND"
block is run and its output compared with the lines below it. Lines that
install, clone, package, unpack a download or build this project, and
blocks of output, are skipped with their reason, printed.

Usage: check_readme_commands.py BUILD_DIR README.md
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

build, readme = Path(sys.argv[1]).resolve(), Path(sys.argv[2])
SKIPPED = [
    (r"^(git clone|cmake|sudo|apt-get|cpack|brew)\b", "installs, clones, packages or builds"),
    (r"^(echo|export) .*PATH", "changes the user's shell setup"),
    (r"^unzip\b", "unpacks a download (the scratch folder has class/ already)"),
    (r"^ctest\b", "runs the whole suite"),
]
OUTPUT_BLOCK = re.compile(r"^(FAIL |Grading |Prvociselny|solution )")


def blocks(text):
    """Each indented block after an empty line: (its first line's number, its lines)."""
    found, lines, start, blank = [], [], 0, True
    for number, line in enumerate(text.split("\n"), 1):
        if line.startswith("    ") and (lines or blank):
            if not lines:
                start = number
            lines.append(line[4:])
        elif lines and not line.strip():
            lines.append("")
        elif lines:
            while lines and not lines[-1]:
                lines.pop()
            found.append((start, lines))
            lines = []
        blank = not line.strip()
    return found


def commands(lines):
    """The block's commands, continuation lines joined, comments dropped."""
    joined, current = [], ""
    for line in lines:
        if not line.strip():
            continue
        current += line.rstrip()
        if current.endswith("\\"):
            current = current[:-1] + " "
            continue
        joined.append(current.strip())
        current = ""
    return joined


def scratch_folder(root):
    """The files that the README's examples name, each a correct solution."""
    word, long = build / "wordfactor", build / "longfactor"
    shutil.copy(word, root / "my-solution")
    c_source = f'#include <unistd.h>\nint main(void) {{ execl("{word}", "wordfactor", (char *)0); return 1; }}\n'
    py_source = f"import os\nos.execv({str(long)!r}, [{str(long)!r}])\n"
    (root / "main.c").write_text(c_source)
    (root / "my_solution.py").write_text(py_source)
    for who in ("alice", "bob", "Kim Lee_1_assignsubmission_file_", "eve"):
        folder = root / "submissions" / who
        folder.mkdir(parents=True)
        (folder / "main.c").write_text(c_source)
        (folder / "sol.py").write_text(py_source)
        shutil.copy(word, folder / "a.out")
        (root / "class" / who).mkdir(parents=True)
        (root / "class" / who / "main.c").write_text(c_source)


def run(command, root, env):
    got = subprocess.run(["bash", "-c", command], cwd=root, env=env, capture_output=True,
                         text=True, timeout=600)
    return got.returncode, got.stdout, got.stderr


def main():
    failures, ran = [], 0
    with tempfile.TemporaryDirectory(prefix="factorcheck-readme-") as scratch:
        root = Path(scratch)
        scratch_folder(root)
        env = dict(os.environ, PATH=f"{build}:{os.environ.get('PATH', '')}")
        for start, lines in blocks(readme.read_text()):
            if lines[0].startswith("$ "):
                status, out, err = run(lines[0][2:], root, env)
                ran += 1
                if status != 0 or out.rstrip("\n").split("\n") != lines[1:]:
                    failures.append(f"line {start}: {lines[0]} gave:\n{out}{err}")
                continue
            if OUTPUT_BLOCK.match(lines[0]):
                print(f"skipped line {start}: an example of output")
                continue
            for command in commands(lines):
                reason = next((why for pattern, why in SKIPPED if re.match(pattern, command)), None)
                if reason is None and "--sandbox" in command and not shutil.which("bwrap"):
                    reason = "bubblewrap is not installed"
                if reason is None and re.search(r"\bgcc\b", command) and not shutil.which("gcc"):
                    reason = "gcc is not installed"
                if reason:
                    print(f"skipped line {start}: {reason}: {command}")
                    continue
                verdict = re.match(r"^factorcheck\b", command) is not None
                for _ in range(2 if "--cache" in command else 1):
                    status, out, err = run(command, root, env)
                    ran += 1
                    if status not in ((0, 1) if verdict else (0,)):
                        failures.append(f"line {start}: {command}: status {status}\n{err[-2000:]}")
    for failure in failures:
        print("FAIL " + failure)
    print(f"{ran} commands of the README run, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
