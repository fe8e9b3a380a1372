#!/usr/bin/env python3
"""The ports INDEX parse of bench/ports_index in plain Python, as its yardstick.

    python3 bench/ports_index_anchor.py INDEX [PORTSDIR]

Lines of 13 '|'-separated fields; ports under PORTSDIR (default /usr/ports);
name and version split at the last '-'; the run dependencies (field 9) of each
name, the last line winning; then per name, in name order, its requirement
names (each word up to its last '-').
"""
import sys
import time


def read_index(path, portsdir):
    versions = {}
    run_depends = {}
    with open(path, encoding="utf-8", errors="surrogateescape") as index:
        for line in index:
            fields = line.rstrip("\n").split("|")
            if len(fields) < 13 or not fields[1].startswith(portsdir):
                continue
            dash = fields[0].rfind("-")
            if dash <= 0:
                continue
            name = fields[0][:dash]
            if name not in versions:
                versions[name] = fields[0][dash + 1:]
            run_depends[name] = fields[8]
    requirements = {}
    for name in sorted(run_depends):
        names = []
        for word in run_depends[name].split():
            dash = word.rfind("-")
            if dash > 0:
                names.append(word[:dash])
        requirements[name] = names
    return versions, requirements


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    portsdir = sys.argv[2] if len(sys.argv) == 3 else "/usr/ports"
    start = time.monotonic()
    versions, requirements = read_index(sys.argv[1], portsdir)
    count = sum(len(names) for names in requirements.values())
    print("anchor: %d packages, %d requirements in %.1f ms"
          % (len(versions), count, (time.monotonic() - start) * 1000))


if __name__ == "__main__":
    main()
