#!/usr/bin/python3
"""Checks a resolution result against the records it came from, on its own.

    check_resolution.py UNIVERSE_RECORDS INSTALLED_RECORDS RESULT

RESULT holds "name [version]" per package to install and "-name [version]"
per installed package to remove (what apt_simulate.py and
libsolv_resolve.py print). A listed name without a version stands for its
highest version in the universe. The system after the change is the
installed packages, less those removed or replaced by a listed package of the
same name, plus the listed ones. Prints each violation: a requirement of a
listed package that nothing in that system meets, a conflict between two
listed packages, or one between a listed and a kept installed package.
Versions compare by Debian's rules (python3-apt's apt_pkg when present).
"""
import re
import sys

try:
    import apt_pkg
    apt_pkg.init_system()
    version_compare = apt_pkg.version_compare
except ImportError:  # pragma: no cover - only on machines without python3-apt
    apt_pkg = None

    def order(c):
        if c == "~":
            return -1
        if c.isalpha():
            return ord(c)
        return ord(c) + 256

    def compare_part(a, b):
        while a or b:
            na = re.match(r"^[^0-9]*", a).group(0)
            nb = re.match(r"^[^0-9]*", b).group(0)
            for i in range(max(len(na), len(nb))):
                ca = order(na[i]) if i < len(na) else 0
                cb = order(nb[i]) if i < len(nb) else 0
                if ca != cb:
                    return -1 if ca < cb else 1
            a, b = a[len(na):], b[len(nb):]
            da = re.match(r"^[0-9]*", a).group(0)
            db = re.match(r"^[0-9]*", b).group(0)
            if int(da or 0) != int(db or 0):
                return -1 if int(da or 0) < int(db or 0) else 1
            a, b = a[len(da):], b[len(db):]
        return 0

    def split(v):
        epoch, _, rest = v.rpartition(":") if ":" in v else ("0", "", v)
        upstream, _, revision = rest.rpartition("-") if "-" in rest else (rest, "", "0")
        return int(epoch or 0), upstream, revision

    def version_compare(a, b):
        ea, ua, ra = split(a)
        eb, ub, rb = split(b)
        if ea != eb:
            return -1 if ea < eb else 1
        return compare_part(ua, ub) or compare_part(ra, rb)

HOLDS = {"<": lambda c: c < 0, "<=": lambda c: c <= 0, "=": lambda c: c == 0,
         ">=": lambda c: c >= 0, ">": lambda c: c > 0}


def parse_dependency(text):
    parts = text.split()
    if len(parts) >= 3:
        return parts[0], parts[1], parts[2]
    return parts[0], None, None


class Package:
    def __init__(self):
        self.name = ""
        self.version = ""
        self.requires, self.provides, self.conflicts, self.obsoletes = [], [], [], []

    def __repr__(self):
        return "%s %s" % (self.name, self.version)


def read_records(path):
    """The packages of a records file, in order."""
    packages = []
    current = Package()
    fields = {"R": "requires", "P": "provides", "C": "conflicts", "O": "obsoletes"}
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            key, value = line[0], line[2:].rstrip("\n")
            if key == "N":
                current.name = value
            elif key in fields:
                getattr(current, fields[key]).append(parse_dependency(value))
            elif key == "X":
                # The self-provide carries the whole Debian version, epoch included.
                for name, relation, version in current.provides:
                    if name == current.name and relation == "=":
                        current.version = version
                packages.append(current)
                current = Package()
    return packages


def matches(dependency, provide):
    """Whether a provide meets a requirement or conflict: an unversioned provide
    meets only an unversioned one, as Debian has it."""
    name, relation, version = dependency
    if name != provide[0]:
        return False
    if relation is None:
        return True
    if provide[1] is None:
        return False
    return HOLDS[relation](version_compare(provide[2], version))


class System:
    """The packages present after a change, indexed by what they provide."""

    def __init__(self, packages):
        self.packages = packages
        self.by_provide = {}
        for p in packages:
            for provide in p.provides:
                self.by_provide.setdefault(provide[0], []).append((provide, p))

    def providers(self, dependency):
        return [p for provide, p in self.by_provide.get(dependency[0], []) if matches(dependency, provide)]


def read_result(path):
    installs, removals = [], []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if not parts or parts[0].startswith("#"):
                continue
            entry = (parts[0].lstrip("-"), parts[1] if len(parts) > 1 else None)
            (removals if parts[0].startswith("-") else installs).append(entry)
    return installs, removals


def check(universe, installed, installs, removals):
    """The violations of a result, as lines of text; empty when it holds."""
    violations = []
    by_name = {}
    for p in universe + installed:
        by_name.setdefault(p.name, []).append(p)
    listed = []
    for name, version in installs:
        candidates = by_name.get(name, [])
        if version is not None:
            candidates = [p for p in candidates if p.version == version]
        if not candidates:
            violations.append("unknown package %s %s" % (name, version or ""))
            continue
        best = candidates[0]
        for p in candidates[1:]:
            if version_compare(p.version, best.version) > 0:
                best = p
        listed.append(best)
    gone = {name for name, _ in removals} | {p.name for p in listed}
    kept = [p for p in installed if p.name not in gone]
    after = System(listed + kept)
    for p in listed:
        for requirement in p.requires:
            if not after.providers(requirement):
                violations.append("%s requires %s: not met" % (p, " ".join(x for x in requirement if x)))
    listed_ids = {id(p) for p in listed}
    for p in listed:
        for conflict in p.conflicts:
            for q in after.providers(conflict):
                if q is p or q.name == p.name:
                    continue  # a package may conflict with what it provides itself
                where = "listed" if id(q) in listed_ids else "installed"
                violations.append("%s conflicts with %s %s (%s)" % (p, where, q, " ".join(x for x in conflict if x)))
    # A kept installed package may conflict with a newly listed one too.
    for q in kept:
        for conflict in q.conflicts:
            for p in listed:
                if p.name != q.name and any(matches(conflict, provide) for provide in p.provides):
                    violations.append("installed %s conflicts with listed %s (%s)" % (
                        q, p, " ".join(x for x in conflict if x)))
    return violations


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    found = check(read_records(sys.argv[1]), read_records(sys.argv[2]), *read_result(sys.argv[3]))
    for line in found:
        print(line)
    print("%d violations" % len(found))
    sys.exit(1 if found else 0)
