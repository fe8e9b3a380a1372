#!/usr/bin/python3
"""Turns a Debian package list (the text apt keeps, decompressed) into package
records, and into a Debian list trimmed to what the records hold, so that
libsolv reads exactly the same packages and relations.

    debian_to_records.py [--replaces] [--installed] PACKAGES RECORDS TRIMMED

Only the first alternative of each dependency is kept. Depends and
Pre-Depends become requirements; the package itself ("name = version") and
Provides become provides; Conflicts and Breaks
conflicts. Multi-arch qualifiers (":any") are dropped from names.

--replaces also turns Replaces into obsoletes (and keeps them in the trimmed
list). --installed reads dpkg's status file instead: only paragraphs whose
Status is "install ok installed" are kept, and a missing file name, size or
digest is made up, since dpkg does not keep them.
"""
import os
import re
import subprocess
import sys

RELATIONS = {"<<": "<", ">>": ">", "<=": "<=", ">=": ">=", "=": "=", "<": "<=", ">": ">="}
ITEM = re.compile(r"^\s*([^\s(\[]+)\s*(?:\(\s*([<>=]+)\s*([^)\s]+)\s*\))?")


def parse_items(value, first_only):
    items = []
    for group in value.split(","):
        group = group.strip()
        if not group:
            continue
        alternatives = group.split("|") if first_only else [group]
        m = ITEM.match(alternatives[0])
        if not m:
            continue
        name = m.group(1).split(":")[0]
        relation = m.group(2)
        if relation:
            items.append((name, RELATIONS[relation], m.group(3)))
        else:
            items.append((name, None, None))
    return items


def record_text(item):
    name, relation, version = item
    return name if relation is None else "%s %s %s" % (name, relation, version)


def debian_text(item):
    name, relation, version = item
    if relation is None:
        return name
    back = {"<": "<<", ">": ">>", "<=": "<=", ">=": ">=", "=": "="}[relation]
    return "%s (%s %s)" % (name, back, version)


def paragraphs(text):
    fields = {}
    last = None
    for line in text.split("\n"):
        if not line:
            if fields:
                yield fields
            fields = {}
            last = None
            continue
        if line[0] in " \t":
            if last:
                fields[last] += " " + line.strip()
            continue
        key, _, value = line.partition(":")
        last = key
        fields[key] = value.strip()
    if fields:
        yield fields


def split_version(text):
    epoch = ""
    if ":" in text:
        epoch, text = text.split(":", 1)
    release = ""
    if "-" in text:
        text, release = text.rsplit("-", 1)
    return epoch, text, release


DECOMPRESS = {".lz4": ["lz4cat"], ".gz": ["zcat"], ".xz": ["xzcat"], ".zst": ["zstdcat"]}


def list_text(path):
    """The text of one of apt's package lists, decompressed by its suffix."""
    command = DECOMPRESS.get(os.path.splitext(path)[1], ["cat"])
    return subprocess.run(command + [path], check=True, capture_output=True).stdout.decode(
        "utf-8", "surrogateescape")


def installed(p):
    return p.get("Status", "").split() == ["install", "ok", "installed"]


def convert(text, records_path, trimmed_path, replaces=False, installed_only=False):
    """Writes both files from the text of a Debian list (or of dpkg's status
    with installed_only); returns the counts. Without the two options the
    output is what it has always been: other benches compare against it."""
    count = requirements = 0
    with open(records_path, "w", encoding="utf-8", errors="surrogateescape") as records, \
         open(trimmed_path, "w", encoding="utf-8", errors="surrogateescape") as trimmed:
        for p in paragraphs(text):
            if installed_only and not installed(p):
                continue
            requires = parse_items(p.get("Pre-Depends", ""), True) + parse_items(p.get("Depends", ""), True)
            # Records state the package's own name as a provide, as rpm does.
            provides = [(p["Package"], "=", p["Version"])] + parse_items(p.get("Provides", ""), False)
            conflicts = parse_items(p.get("Conflicts", ""), True) + parse_items(p.get("Breaks", ""), True)
            obsoletes = parse_items(p.get("Replaces", ""), True) if replaces else []
            epoch, version, release = split_version(p["Version"])
            # dpkg's status keeps no file name: make the one the archive would have.
            filename = p.get("Filename") or "%s_%s_%s.deb" % (p["Package"], p["Version"].split(":")[-1],
                                                               p["Architecture"])
            out = ["F:" + os.path.basename(filename), "N:" + p["Package"]]
            if epoch:
                out.append("E:" + epoch)
            out += ["V:" + version, "L:" + release, "A:" + p["Architecture"], "f:0",
                    "s:" + p.get("Size", "0"), "B:0", "M:" + p.get("MD5sum", "0" * 32)]
            out += ["R:" + record_text(i) for i in requires]
            out += ["P:" + record_text(i) for i in provides]
            out += ["C:" + record_text(i) for i in conflicts]
            out += ["O:" + record_text(i) for i in obsoletes]
            out.append("X:")
            records.write("\n".join(out) + "\n")

            deb = ["Package: " + p["Package"], "Version: " + p["Version"], "Architecture: " + p["Architecture"]]
            if requires:
                deb.append("Depends: " + ", ".join(debian_text(i) for i in requires))
            if provides[1:]:
                deb.append("Provides: " + ", ".join(debian_text(i) for i in provides[1:]))
            if conflicts:
                deb.append("Conflicts: " + ", ".join(debian_text(i) for i in conflicts))
            if obsoletes:
                deb.append("Replaces: " + ", ".join(debian_text(i) for i in obsoletes))
            trimmed.write("\n".join(deb) + "\n\n")
            count += 1
            requirements += len(requires)
    return count, requirements


if __name__ == "__main__":
    arguments = sys.argv[1:]
    options = {"--replaces": False, "--installed": False}
    while arguments and arguments[0] in options:
        options[arguments.pop(0)] = True
    if len(arguments) != 3:
        sys.exit(__doc__)
    source, records_path, trimmed_path = arguments
    with open(source, encoding="utf-8", errors="surrogateescape") as f:
        print("%d packages, %d requirements" % convert(f.read(), records_path, trimmed_path,
                                                       options["--replaces"], options["--installed"]))
