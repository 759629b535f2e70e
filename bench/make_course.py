#!/usr/bin/env python3
"""A course of generated submissions for the grading benchmarks: N folders
named as Moodle's bulk download names them ("Lastname Firstname_ID_
assignsubmission_file_"), each a copy of one of the tests' honest
submissions (C 60%, Python 15%, C++ 15%, Java 10%), a quarter of them made
faulty (the cofactor's "1 x" written "1 * ", a wrong output on the cases
that have one). Python's solution is the straightforward one and too slow
for the large instances, as a student's often is. Stable for a seed.

Usage: make_course.py OUT_DIR [N [SEED]]
"""
import random
import shutil
import sys
from pathlib import Path

FIXTURES = Path(__file__).resolve().parent.parent / "tests/factorcheck/submissions/fixtures"
LANGUAGES = [("c_multi", 60), ("python", 15), ("cpp_warning", 15), ("java_other_name", 10)]
FIRST = ["Jan", "Eva", "Petr", "Jana", "Tomas", "Lucie", "Martin", "Tereza", "Jakub", "Anna"]
LAST = ["Novak", "Svoboda", "Dvorak", "Cerna", "Prochazka", "Kucera", "Vesela", "Horak"]


def main():
    out = Path(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)
    out.mkdir(parents=True)
    kinds = [name for name, weight in LANGUAGES for _ in range(weight)]
    for i in range(count):
        name = f"{rng.choice(LAST)} {rng.choice(FIRST)}_{10000 + i}_assignsubmission_file_"
        kind = rng.choice(kinds)
        folder = out / name
        shutil.copytree(FIXTURES / kind, folder)
        if rng.random() < 0.25:
            for source in folder.iterdir():
                text = source.read_text()
                source.write_text(text.replace('"1 x ', '"1 * '))
    print(f"{count} submissions in {out}")


if __name__ == "__main__":
    main()
