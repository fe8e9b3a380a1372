#!/usr/bin/python3
"""Turns a Debian package list (the text apt keeps, decompressed) into package
records, and into a Debian list trimmed to what the records hold, so that
libsolv reads exactly the same packages and relations.

    debian_to_records.py PACKAGES RECORDS TRIMMED

Only the first alternative of each dependency is kept. Depends and
Pre-Depends become requirements; the package itself ("name = version") and
Provides become provides; Conflicts and Breaks
conflicts. Multi-arch qualifiers (":any") are dropped from names.
"""
import os
import re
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


def convert(text, records_path, trimmed_path):
    """Writes both files from the text of a Debian list; returns the counts."""
    count = requirements = 0
    with open(records_path, "w", encoding="utf-8", errors="surrogateescape") as records, \
         open(trimmed_path, "w", encoding="utf-8", errors="surrogateescape") as trimmed:
        for p in paragraphs(text):
            requires = parse_items(p.get("Pre-Depends", ""), True) + parse_items(p.get("Depends", ""), True)
            # Records state the package's own name as a provide, as rpm does.
            provides = [(p["Package"], "=", p["Version"])] + parse_items(p.get("Provides", ""), False)
            conflicts = parse_items(p.get("Conflicts", ""), True) + parse_items(p.get("Breaks", ""), True)
            epoch, version, release = split_version(p["Version"])
            out = ["F:" + os.path.basename(p["Filename"]), "N:" + p["Package"]]
            if epoch:
                out.append("E:" + epoch)
            out += ["V:" + version, "L:" + release, "A:" + p["Architecture"], "f:0",
                    "s:" + p.get("Size", "0"), "B:0", "M:" + p.get("MD5sum", "0" * 32)]
            out += ["R:" + record_text(i) for i in requires]
            out += ["P:" + record_text(i) for i in provides]
            out += ["C:" + record_text(i) for i in conflicts]
            out.append("X:")
            records.write("\n".join(out) + "\n")

            deb = ["Package: " + p["Package"], "Version: " + p["Version"], "Architecture: " + p["Architecture"]]
            if requires:
                deb.append("Depends: " + ", ".join(debian_text(i) for i in requires))
            if provides[1:]:
                deb.append("Provides: " + ", ".join(debian_text(i) for i in provides[1:]))
            if conflicts:
                deb.append("Conflicts: " + ", ".join(debian_text(i) for i in conflicts))
            trimmed.write("\n".join(deb) + "\n\n")
            count += 1
            requirements += len(requires)
    return count, requirements


if __name__ == "__main__":
    source, records_path, trimmed_path = sys.argv[1:4]
    with open(source, encoding="utf-8", errors="surrogateescape") as f:
        print("%d packages, %d requirements" % convert(f.read(), records_path, trimmed_path))
