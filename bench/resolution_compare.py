#!/usr/bin/python3
"""Compares what apt and libsolv would install for a few start lists, over
this machine's Debian universe, and checks both results independently.

    bench/resolution_compare.py [--resolver PROGRAM] [--keep DIR] [NAME...]

Converts the largest package list apt keeps and dpkg's installed status into
records and trimmed lists (first alternatives; Replaces as obsoletes), then
for each start list (by default gnome, kde-full, postgresql, apache2, php,
texlive-full) asks apt (`apt-get -s`, read-only, all alternatives) and
libsolv (the trimmed lists), runs check_resolution.py's checks on both
results against the records (first alternatives only, so a result of apt
that took a later alternative shows as a violation) and prints one table: sizes, verdicts
(violations, or a failure of the resolver), timings (apt: process time;
libsolv: the solve, after one load) and the differences between the two.

--resolver adds a third column: PROGRAM is called as
    PROGRAM RECORDS INSTALLED_RECORDS NAME...
and prints "name version" (or "name") per package of its result, and
"-name" per installed package it removes; its elapsed time is reported.
--keep writes the converted files and every result into DIR.
Nothing is installed: needs python3-solv and python3-apt, run by hand.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from apt_simulate import Apt, largest_list  # noqa: E402
from check_resolution import check, read_records, read_result  # noqa: E402
from debian_to_records import convert, list_text  # noqa: E402
from libsolv_resolve import Libsolv  # noqa: E402

START_LISTS = ["gnome", "kde-full", "postgresql", "apache2", "php", "texlive-full"]


def convert_universe(work):
    """Writes the records and trimmed lists of the offered and the installed
    packages into work; returns their paths and the list read."""
    source = largest_list()
    text = list_text(source)
    paths = {k: os.path.join(work, k) for k in ("universe.records", "universe.trimmed",
                                                  "installed.records", "installed.trimmed")}
    offered = convert(text, paths["universe.records"], paths["universe.trimmed"], replaces=True)
    with open("/var/lib/dpkg/status", encoding="utf-8", errors="surrogateescape") as f:
        installed = convert(f.read(), paths["installed.records"], paths["installed.trimmed"],
                            replaces=True, installed_only=True)
    print("%s: %d packages offered, %d installed" % (os.path.basename(source), offered[0], installed[0]))
    return source, paths


def run_resolver(program, records, installed, names):
    """The hook for this project's resolver: (installs, removals, seconds, error).
    The program does not exist yet; anything that follows the calling
    convention of the module's text fits."""
    start = time.perf_counter()
    run = subprocess.run([program, records, installed] + list(names), capture_output=True, text=True,
                         errors="replace")
    seconds = time.perf_counter() - start
    installs, removals = [], []
    for line in run.stdout.splitlines():
        parts = line.split()
        if not parts or parts[0].startswith("#"):
            continue
        entry = (parts[0].lstrip("-"), parts[1] if len(parts) > 1 else None)
        (removals if parts[0].startswith("-") else installs).append(entry)
    error = None if run.returncode == 0 else (run.stderr.strip().splitlines() or ["exit %d" % run.returncode])[-1]
    return installs, removals, seconds, error


def write_result(path, installs, removals):
    with open(path, "w") as f:
        for name, version in installs:
            f.write("%s %s\n" % (name, version or ""))
        for name, version in removals:
            f.write("-%s %s\n" % (name, version or ""))


def difference(a, b, shown=4):
    names = sorted(a - b)
    return "%d%s" % (len(names), (" (" + ", ".join(names[:shown]) + (", ..." if len(names) > shown else "") + ")")
                     if names else "")


def main():
    arguments = sys.argv[1:]
    resolver = keep = None
    while arguments and arguments[0].startswith("--"):
        option = arguments.pop(0)
        if option in ("--resolver", "--keep") and arguments:
            value = arguments.pop(0)
            if option == "--resolver":
                resolver = os.path.abspath(value)
            else:
                keep = value
        else:
            sys.exit(__doc__)
    names = arguments or START_LISTS

    work = keep or tempfile.mkdtemp(prefix="resolution-")
    os.makedirs(work, exist_ok=True)
    apt = None
    try:
        source, paths = convert_universe(work)
        universe = read_records(paths["universe.records"])
        installed = read_records(paths["installed.records"])
        libsolv = Libsolv(paths["universe.trimmed"], paths["installed.trimmed"])
        print("libsolv pool loaded in %.3f s" % libsolv.load_seconds)
        apt = Apt(source)

        runners = [("apt", apt.install), ("libsolv", libsolv.install)]
        if resolver:
            runners.append(("this", lambda n: run_resolver(resolver, paths["universe.records"],
                                                           paths["installed.records"], n)))
        rows = []
        for name in names:
            row = {"start": name}
            for label, install in runners:
                installs, removals, seconds, error = install([name])
                result = os.path.join(work, "%s.%s" % (label, name))
                write_result(result, installs, removals)
                violations = check(universe, installed, *read_result(result))
                with open(result + ".violations", "w") as f:
                    f.write("".join(v + "\n" for v in violations))
                verdict = "ok" if not violations else "%d bad" % len(violations)
                if error:
                    verdict = "failed" + ("" if not installs else ", " + verdict)
                row[label] = {"names": {n for n, _ in installs}, "size": len(installs), "removed": len(removals),
                              "verdict": verdict, "seconds": seconds, "error": error,
                              "violations": violations}
            rows.append(row)
            print_row(row, [label for label, _ in runners])
        print_details(rows, [label for label, _ in runners])
    finally:
        if apt:
            apt.close()
        if not keep:
            shutil.rmtree(work)


def print_row(row, labels):
    if not hasattr(print_row, "header"):
        print_row.header = True
        print("\n%-13s" % "start list" + "".join("%9s %-9s %-18s" % (l + " size", "-removed", l + " check/time")
                                                 for l in labels)
              + " %-40s %s" % ("only apt", "only libsolv"))
    cells = "%-13s" % row["start"]
    for label in labels:
        r = row[label]
        cells += "%9d %-9s %-18s" % (r["size"], "-%d" % r["removed"], "%s %.3fs" % (r["verdict"], r["seconds"]))
    a, b = row["apt"]["names"], row["libsolv"]["names"]
    cells += " %-40s %s" % (difference(a, b), difference(b, a))
    print(cells)


def print_details(rows, labels):
    """The first violations and failures, so that a bad verdict can be read."""
    for row in rows:
        for label in labels:
            r = row[label]
            if r["error"]:
                print("%s/%s: %s" % (row["start"], label, r["error"][:300]))
            for v in r["violations"][:3]:
                print("%s/%s: %s" % (row["start"], label, v))


if __name__ == "__main__":
    main()
