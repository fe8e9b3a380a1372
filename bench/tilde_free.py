"""Versions without their '~' parts, for runs of this project's resolver.

The resolver matches requirements by the plain version order, in which '~'
is a separator like '.', while Debian's order puts it below everything:
"libicu72 >= 72.1~rc-1~" is met by 72.1-3 in one and not in the other.
Cutting every '~' part off, from the versions of a list's packages and of its
relations alike, leaves text both orders read the same way.
"""
import re

# The version of one relation: "name (>= 1.0~rc1)".
RELATION_VERSION = re.compile(r"(\(\s*[<>=]+\s*)([^)\s]+)")
RELATION_FIELDS = ("Depends", "Pre-Depends", "Provides", "Conflicts", "Breaks", "Replaces")


def cut_tilde(version):
    """The version without the '~' part of its upstream text and of its
    revision: "72.1~rc-1~" becomes "72.1-1"."""
    epoch, colon, rest = version.rpartition(":")
    upstream, dash, revision = rest.rpartition("-") if "-" in rest else (rest, "", "")
    upstream, revision = upstream.split("~")[0], revision.split("~")[0]
    return epoch + colon + upstream + (dash + revision if revision else "")


def cut_list(text):
    """A Debian package list with cut_tilde applied to every package's version
    and to the versions of its relations, "=" ones included, so that an exact
    relation still names the cut version it named before."""
    lines = text.split("\n")
    for i, line in enumerate(lines):
        if "~" not in line:
            continue
        key, colon, value = line.partition(":")
        if not colon:
            continue
        if key == "Version":
            lines[i] = "Version: " + cut_tilde(value.strip())
        elif key in RELATION_FIELDS:
            lines[i] = key + ":" + RELATION_VERSION.sub(lambda m: m.group(1) + cut_tilde(m.group(2)), value)
    return "\n".join(lines)
