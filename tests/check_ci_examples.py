#!/usr/bin/env python3
"""The CI examples for student repositories (docs/ci/) parse as YAML and
hold together: each runs factorcheck with --junit FILE, and the job keeps
that same FILE (GitHub: an upload step that runs always; GitLab: the
artifacts' JUnit report, kept also when the check fails).

Usage: check_ci_examples.py DOCS_CI_DIR. Prints "skipped: REASON" and exits
0 where Python's yaml module is missing (ctest reads that as a skip).
"""
import re
import sys
from pathlib import Path

try:
    import yaml
except ImportError:
    print("skipped: Python's yaml module is not installed (Debian and Ubuntu: python3-yaml)")
    sys.exit(0)

failures = []


def expect(condition, message):
    if not condition:
        failures.append(message)


def junit_files(commands):
    """The FILE of every 'factorcheck ... --junit FILE' among the commands."""
    found = []
    for command in commands:
        found += re.findall(r"\bfactorcheck\b.*--junit[ =](\S+)", command)
    return found


def check_github(doc, name):
    # YAML 1.1 reads the key "on" as true.
    expect(doc.get("on", doc.get(True)) is not None, f"{name}: no 'on' trigger")
    jobs = doc.get("jobs") or {}
    expect(len(jobs) == 1, f"{name}: not one job")
    for job_name, job in jobs.items():
        expect("runs-on" in job, f"{name}: job {job_name} has no runs-on")
        steps = job.get("steps") or []
        for step in steps:
            expect(("run" in step) != ("uses" in step), f"{name}: a step without run or uses: {step}")
        files = junit_files(step.get("run", "") for step in steps)
        expect(len(files) == 1, f"{name}: not one factorcheck --junit FILE: {files}")
        kept = [step for step in steps if str(step.get("uses", "")).startswith("actions/upload-artifact")]
        expect(len(kept) == 1 and kept[0].get("if") == "always()" and
               (kept[0].get("with") or {}).get("path") in files,
               f"{name}: the JUnit file {files} is not uploaded always")


def check_gitlab(doc, name):
    jobs = {key: job for key, job in doc.items() if isinstance(job, dict) and "script" in job}
    expect(len(jobs) == 1, f"{name}: not one job")
    for job_name, job in jobs.items():
        expect(all(isinstance(line, str) for line in job.get("before_script", []) + job["script"]),
               f"{name}: job {job_name} has a script line that is not a string")
        files = junit_files(job["script"])
        expect(len(files) == 1, f"{name}: not one factorcheck --junit FILE: {files}")
        artifacts = job.get("artifacts") or {}
        expect(artifacts.get("when") == "always", f"{name}: the artifacts are not kept always")
        expect((artifacts.get("reports") or {}).get("junit") in files,
               f"{name}: artifacts:reports:junit is not the file factorcheck writes {files}")


def main():
    folder = Path(sys.argv[1])
    for name, check in (("github-actions.yml", check_github), ("gitlab-ci.yml", check_gitlab)):
        try:
            doc = yaml.safe_load((folder / name).read_text())
        except (OSError, yaml.YAMLError) as error:
            failures.append(f"{name}: {error}")
            continue
        if not isinstance(doc, dict):
            failures.append(f"{name}: not a mapping at the top")
            continue
        check(doc, name)
    for failure in failures:
        print(failure)
    if not failures:
        print("the CI examples parse as YAML and keep factorcheck's JUnit results")
    return 1 if failures else 0


sys.exit(main())
