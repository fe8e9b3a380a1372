#!/usr/bin/python3
"""Compares what apt and libsolv (and this project's resolver) would install
for a few start lists, over this machine's Debian universe, and checks every
result independently.

    bench/resolution_compare.py [--resolver PROGRAM] [--tilde-free] [--keep DIR] [NAME...]

Converts the largest package list apt keeps and dpkg's installed status into
records and trimmed lists (first alternatives; Replaces as obsoletes), then
for each start list (by default gnome, kde-full, postgresql, apache2, php,
texlive-full and brim-unsatisfiable, a made-up package added to the converted
lists that needs a name nothing provides) asks apt (`apt-get -s`, read-only,
all alternatives) and libsolv (the trimmed lists, through a small C driver,
bench/libsolv_solve.c, built here: needs libsolv-dev), runs check_resolution.py's checks on both
results against the records (first alternatives only, so a result of apt
that took a later alternative shows as a violation) and prints one table: sizes, verdicts
(violations, or a failure of the resolver), timings (apt: process time;
libsolv: the solve, after its load) and the differences between the two.

--resolver adds a third column: PROGRAM is called as
    PROGRAM RECORDS INSTALLED_RECORDS NAME...
and prints "name version" (or "name") per package of its result, and
"-name" per installed package it removes; its elapsed time is reported.
--tilde-free gives PROGRAM records whose requirements and conflicts, other
than "=" ones, have every '~' part of their versions cut off ("72.1~rc-1~"
becomes "72.1-1"):
requirements are matched by the plain version order, in which '~' means
nothing, so "libicu72 >= 72.1~rc-1~" is not met by 72.1-3 and much of a
desktop fails to resolve. Cutting the part off makes a ">=" a little
stricter and a "<" the same in practice; results are still checked against
the original records.
--keep writes the converted files and every result into DIR.
Nothing is installed: needs python3-solv and python3-apt, run by hand.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from apt_simulate import Apt, largest_list  # noqa: E402
from check_resolution import System, check, matches, read_records, read_result  # noqa: E402
from debian_to_records import convert, list_text  # noqa: E402
from tilde_free import cut_tilde  # noqa: E402

# A made-up package that needs a name nothing provides: the failing case.
MADE_UP = "brim-unsatisfiable"
START_LISTS = ["gnome", "kde-full", "postgresql", "apache2", "php", "texlive-full", MADE_UP]
TIMING = re.compile(r"^# (.*)$")


def add_made_up(paths):
    """Appends MADE_UP to the offered records and trimmed list."""
    with open(paths["universe.records"], "a") as f:
        f.write("F:%s_1.0-1_amd64.deb\nN:%s\nV:1.0\nL:1\nA:amd64\nf:0\ns:0\nB:0\nM:%s\nR:bash\n"
                "R:libbrim-missing1\nP:%s = 1.0-1\nX:\n" % (MADE_UP, MADE_UP, "0" * 32, MADE_UP))
    with open(paths["universe.trimmed"], "a") as f:
        f.write("Package: %s\nVersion: 1.0-1\nArchitecture: amd64\nDepends: bash, libbrim-missing1\n\n" % MADE_UP)


def tilde_free(path):
    """A copy of a records file with cut_tilde applied to the R: and C:
    versions of relations other than "=", which must keep the exact text."""
    out = path + ".tilde-free"
    with open(path, encoding="utf-8", errors="surrogateescape") as f, \
         open(out, "w", encoding="utf-8", errors="surrogateescape") as g:
        for line in f:
            if line[:2] in ("R:", "C:") and "~" in line:
                parts = line[2:].split()
                if len(parts) == 3 and parts[1] != "=":
                    line = "%s%s %s %s\n" % (line[:2], parts[0], parts[1], cut_tilde(parts[2]))
            g.write(line)
    return out


def build_libsolv_driver(work):
    if not os.path.exists("/usr/include/solv/pool.h"):
        sys.exit("libsolv's headers are missing: apt-get install libsolv-dev libsolvext-dev")
    program = os.path.join(work, "libsolv_solve")
    subprocess.run(["cc", "-O2", "-o", program, os.path.join(HERE, "libsolv_solve.c"), "-lsolvext", "-lsolv"],
                   check=True)
    return program


def phases_of(stderr):
    """The figures of the '# key value ...' line on standard error."""
    for line in stderr.splitlines():
        m = TIMING.match(line)
        if m:
            words = m.group(1).split()
            try:
                return {k: float(v) for k, v in zip(words[0::2], words[1::2])}
            except ValueError:
                continue
    return {}


def run_program(argv):
    """Runs a resolver program that prints the hook's text:
    (installs, removals, elapsed seconds, error, phases, standard error)."""
    start = time.perf_counter()
    run = subprocess.run(argv, capture_output=True, text=True, errors="replace")
    seconds = time.perf_counter() - start
    installs, removals = [], []
    for line in run.stdout.splitlines():
        parts = line.split()
        if not parts or parts[0].startswith("#"):
            continue
        entry = (parts[0].lstrip("-"), parts[1] if len(parts) > 1 else None)
        (removals if parts[0].startswith("-") else installs).append(entry)
    lines = [l for l in run.stderr.strip().splitlines() if not TIMING.match(l)]
    error = None if run.returncode == 0 else (lines or ["exit %d" % run.returncode])[-1]
    return installs, removals, seconds, error, phases_of(run.stderr), run.stderr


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
    add_made_up(paths)
    return source, paths


def run_resolver(program, records, installed, names):
    """The hook for this project's resolver (see the module's text)."""
    return run_program([program, records, installed] + list(names))


def run_libsolv(program, offered, installed, names):
    """libsolv through the C driver; its time is the solve's, after the load."""
    installs, removals, _, error, phases, stderr = run_program([program, offered, installed] + list(names))
    return installs, removals, phases.get("solve", 0) / 1e3, error, phases, stderr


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
    cut = False
    while arguments and arguments[0].startswith("--"):
        option = arguments.pop(0)
        if option == "--tilde-free":
            cut = True
        elif option in ("--resolver", "--keep") and arguments:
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
        driver = build_libsolv_driver(work)
        apt = Apt(source)

        def apt_install(n):
            return apt.install(n) + ({}, "")
        runners = [("apt", apt_install),
                   ("libsolv", lambda n: run_libsolv(driver, paths["universe.trimmed"], paths["installed.trimmed"],
                                                     n))]
        if resolver:
            ours = [paths["universe.records"], paths["installed.records"]]
            if cut:
                ours = [tilde_free(p) for p in ours]
            runners.append(("this", lambda n: run_resolver(resolver, ours[0], ours[1], n)))
        rows = []
        for name in names:
            row = {"start": name}
            for label, install in runners:
                installs, removals, seconds, error, phases, stderr = install([name])
                result = os.path.join(work, "%s.%s" % (label, name))
                write_result(result, installs, removals)
                with open(result + ".stderr", "w") as f:
                    f.write(stderr)
                violations = check(universe, installed, *read_result(result))
                with open(result + ".violations", "w") as f:
                    f.write("".join(v + "\n" for v in violations))
                verdict = "ok" if not violations else "%d bad" % len(violations)
                if error:
                    verdict = "failed" + ("" if not installs else ", " + verdict)
                row[label] = {"names": {n for n, _ in installs}, "versions": dict(installs), "size": len(installs),
                              "removed": len(removals), "verdict": verdict, "seconds": seconds, "error": error,
                              "violations": violations, "phases": phases, "stderr": stderr}
            rows.append(row)
            print_row(row, [label for label, _ in runners])
        print_phases(rows, [label for label, _ in runners])
        print_details(rows, [label for label, _ in runners])
        if resolver:
            print_causes(rows, universe, installed)
    finally:
        if apt:
            apt.close()
        if not keep:
            shutil.rmtree(work)


def print_row(row, labels):
    if not hasattr(print_row, "header"):
        print_row.header = True
        print("\n%-19s" % "start list" + "".join("%9s %-9s %-20s" % (l + " size", "-removed", l + " check/time")
                                                 for l in labels)
              + " %-40s %s" % ("only apt", "only libsolv"))
    cells = "%-19s" % row["start"]
    for label in labels:
        r = row[label]
        cells += "%9d %-9s %-20s" % (r["size"], "-%d" % r["removed"], "%s %.3fs" % (r["verdict"], r["seconds"]))
    a, b = row["apt"]["names"], row["libsolv"]["names"]
    cells += " %-40s %s" % (difference(a, b), difference(b, a))
    print(cells)


def print_phases(rows, labels):
    """Phases and peak memory of the programs that report them (ms, MiB)."""
    if "this" not in labels:
        return
    print("\n%-19s %9s %9s %9s %9s %8s %9s %9s %8s %9s %9s" % (
        "start list", "this load", "resolveR", "index", "resolve", "peak MiB", "ls load", "ls solve", "peak MiB",
        "resolve/", "peak/"))
    for row in rows:
        t, ls = row["this"]["phases"], row["libsolv"]["phases"]
        solve, peak = ls.get("solve", 0), ls.get("peak_kib", 0)
        print("%-19s %9.1f %9.1f %9.1f %9.1f %8.1f %9.1f %9.1f %8.1f %8.2fx %8.2fx" % (
            row["start"], t.get("load", 0), t.get("resolveRequires", 0), t.get("index", 0), t.get("resolution", 0),
            t.get("peak_kib", 0) / 1024, ls.get("load", 0), solve, peak / 1024,
            t.get("resolution", 0) / solve if solve else 0, t.get("peak_kib", 0) / peak if peak else 0))


def causes(ours, theirs, universe, installed, shared=None):
    """Each name one result has and the other lacks, or has in another
    version, with its likely cause (see the module's text)."""
    by_key = {(p.name, p.version): p for p in universe + installed}
    installed_names = {p.name for p in installed}

    def listed(result):
        return [by_key[(n, v)] for n, v in result.items() if (n, v) in by_key]

    def system(result):
        return System(listed(result) + [p for p in installed if p.name not in result])

    differing = set(ours) ^ set(theirs) | {n for n in set(ours) & set(theirs) if ours[n] != theirs[n]}
    found = {}
    for side, other in ((ours, theirs), (theirs, ours)):
        other_system = system(other)
        for name in sorted(set(side) - set(other)):
            if name in installed_names:
                found[name] = "installed"
                continue
            if shared is not None and name in shared:
                found[name] = "alternatives"
                continue
            package = by_key.get((name, side[name]))
            cause = "unexplained"
            for requirer in listed(side):
                if package is None:
                    break
                hits = [r for r in requirer.requires if any(matches(r, pr) for pr in package.provides)]
                if not hits:
                    continue
                if other_system.providers(hits[0]):
                    cause = "provider " + hits[0][0]
                    break
                if requirer.name in differing:
                    cause = "follows " + requirer.name
            found[name] = cause
    for name in set(ours) & set(theirs):
        if ours[name] != theirs[name]:
            found[name] = "installed" if name in installed_names else "version"
    return found


def print_causes(rows, universe, installed):
    """Every difference of this resolver from libsolv and from apt, by cause;
    causes other than installed, alternatives and provider are faults to look at."""
    for row in rows:
        if "this" not in row:
            continue
        ours = row["this"]["versions"]
        for label in ("libsolv", "apt"):
            theirs = row[label]["versions"]
            if row["this"]["error"] or row[label]["error"]:
                failed = [l for l in ("this", label) if row[l]["error"]]
                print("\n%s: this vs %s: not compared, %s failed" % (row["start"], label, " and ".join(failed)))
                continue
            # Names libsolv and this resolver agree on against apt come from the trimmed alternatives.
            shared = None
            if label == "apt":
                lv = row["libsolv"]["versions"]
                shared = (set(lv) & set(ours)) | (set(theirs) - set(lv) - set(ours))
            found = causes(ours, theirs, universe, installed, shared)
            if not found:
                continue
            grouped = {}
            for name, cause in found.items():
                grouped.setdefault(cause.split()[0], []).append(name if cause.split()[0] == cause else
                                                                  "%s (%s)" % (name, cause.split(None, 1)[1]))
            print("\n%s: this vs %s: %d differences" % (row["start"], label, len(found)))
            for cause in sorted(grouped):
                names = sorted(grouped[cause])
                print("  %-12s %3d  %s%s" % (cause, len(names), ", ".join(names[:8]), ", ..." if len(names) > 8
                                             else ""))


def print_details(rows, labels):
    """The first violations and failures, so that a bad verdict can be read."""
    for row in rows:
        for label in labels:
            r = row[label]
            if r["error"]:
                print("%s/%s: %s" % (row["start"], label, r["error"][:300]))
                if label == "this":
                    # The report, as the operator would see it.
                    report = [l for l in r["stderr"].splitlines() if l.strip() and not TIMING.match(l)]
                    print("".join("    %s\n" % l for l in report[:12]), end="")
            for v in r["violations"][:3]:
                print("%s/%s: %s" % (row["start"], label, v))


if __name__ == "__main__":
    main()
