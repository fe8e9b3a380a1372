#!/usr/bin/python3
"""The package universe of this machine's Debian list, through the repository
and through libsolv, alternating in one run.

    bench/debian_universe.py BUILD_DIR [RUNS]      (a Release build)

Takes the largest package list apt keeps in /var/lib/apt/lists, cuts the '~'
parts off its versions (tilde_free.py), so that the repository's plain version
order and libsolv's Debian order read the relations alike, converts it with
debian_to_records.py, checks that the records read and written back are
byte-identical, then runs bench/debian_universe and a small C driver against
libsolv (built here; needs libsolv-dev) RUNS times each (5 by default), one
after the other. Prints min and median of every phase, of the whole process
(load, indexes, resolve, exit) and of peak memory, with the ratios, and the
cost of a repository copy. The two orders still part on a few relations
without '~' (">> 2.36" against 2.36-9, a letter against a digit in a
revision): the unresolved counts printed show how many packages that leaves.
"""
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from debian_to_records import convert  # noqa: E402
from tilde_free import cut_list  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
DECOMPRESS = {".lz4": ["lz4cat"], ".gz": ["zcat"], ".xz": ["xzcat"], ".zst": ["zstdcat"]}


def package_list():
    lists = [p for p in glob.glob("/var/lib/apt/lists/*_Packages*") if not p.endswith(".diff_Index")]
    if not lists:
        sys.exit("no Debian package list in /var/lib/apt/lists: run apt-get update first")
    path = max(lists, key=os.path.getsize)
    command = DECOMPRESS.get(os.path.splitext(path)[1], ["cat"])
    if shutil.which(command[0]) is None:
        sys.exit("%s needs %s" % (path, command[0]))
    return path, subprocess.run(command + [path], check=True, capture_output=True).stdout.decode(
        "utf-8", "surrogateescape")


def run(argv):
    """Phase figures the program prints, its elapsed ms and peak KiB."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.PIPE)
    out = child.stdout.read().decode()
    status = child.wait()
    elapsed = (time.perf_counter() - start) * 1e3
    if status != 0:
        sys.exit("%s failed: %s" % (argv[0], out))
    figures = {}
    for line in out.splitlines():
        key, value = line.split()
        figures[key] = float(value)
    figures["whole"] = elapsed
    return figures


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    ours = os.path.join(build, "bench", "debian_universe")
    if not os.access(ours, os.X_OK):
        sys.exit("no %s: build it first" % ours)
    if not os.path.exists("/usr/include/solv/pool.h"):
        sys.exit("libsolv's headers are missing: apt-get install libsolv-dev libsolvext-dev")

    work = tempfile.mkdtemp()
    try:
        source, text = package_list()
        records = os.path.join(work, "universe.records")
        trimmed = os.path.join(work, "universe.trimmed")
        count, requirements = convert(cut_list(text), records, trimmed)
        print("%s: %d packages, %d requirements" % (os.path.basename(source), count, requirements))

        written = os.path.join(work, "written")
        subprocess.run([ours, "--write-back", records, written], check=True)
        same = open(records, "rb").read() == open(written, "rb").read()
        print("records written back: %s" % ("byte-identical" if same else "DIFFERENT"))

        solv = os.path.join(work, "libsolv_universe")
        subprocess.run(["cc", "-O2", "-o", solv, os.path.join(HERE, "libsolv_universe.c"), "-lsolvext", "-lsolv"],
                       check=True)

        results = {"this": [], "libsolv": []}
        for _ in range(runs):
            results["this"].append(run([ours, records]))
            results["libsolv"].append(run([solv, trimmed]))

        a, b = results["this"], results["libsolv"]
        for key in ("packages", "resolvers", "unresolved"):
            print("%s: %d here, %d libsolv" % (key, a[0][key], b[0][key]))
        print("\n%-10s %21s %21s %15s" % ("phase", "this (min / median)", "libsolv (min / median)", "ratio (median)"))
        for key, unit in (("load", "ms"), ("index", "ms"), ("resolve", "ms"), ("whole", "ms"),
                          ("peak_kib", "KiB")):
            mine = [r[key] for r in a]
            theirs = [r[key] for r in b]
            print("%-10s %9.1f / %9.1f %9.1f / %9.1f %14.2fx  %s" % (
                key, min(mine), statistics.median(mine), min(theirs), statistics.median(theirs),
                statistics.median(mine) / statistics.median(theirs), unit))

        copy = run([ours, "--copy", records])
        print("\nrepository copy (best of 20): %.3f ms" % copy["copy"])
    finally:
        shutil.rmtree(work)


main()
