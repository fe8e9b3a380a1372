#!/usr/bin/python -u
# Adjusts up2date's settings for an installer run. Arguments:
#   skip-dummy-selinux  keep "dummy-selinux-*" in the skip list (else it is taken out)
#   debug               set up2date's debug level to 2
# Written for the oldest Python up2date ships with (2.2): no True/False,
# no set, no sorted, no with, no conditional expressions.
import sys
import types

sys.path.insert(0, "/usr/share/rhn/")
try:
    from up2date_client.config import NetworkConfig
    ConfigClass = NetworkConfig
except ImportError:
    from up2date_client.config import ConfigFile
    ConfigClass = ConfigFile

try:
    textTypes = types.StringTypes
except AttributeError:
    textTypes = (str,)

PATTERN = "dummy-selinux-*"


def value(cfg, key):
    try:
        return cfg[key]
    except KeyError:
        return None


def withoutPattern(entries):
    kept = []
    for entry in entries:
        if entry != PATTERN:
            kept.append(entry)
    return kept


def main(args):
    cfg = ConfigClass()
    cfg.load("/etc/sysconfig/rhn/up2date")

    if value(cfg, "noReplaceConfig") == 1:
        sys.stdout.write("Notice: turn 'noReplaceConfig' option off\n")
        cfg["noReplaceConfig"] = 0

    skip = value(cfg, "pkgSkipList")
    if skip is None:
        skip = []
        cfg["pkgSkipList"] = skip

    if "skip-dummy-selinux" in args:
        if isinstance(skip, textTypes):
            if skip:
                skip = [skip]
            else:
                skip = []
        else:
            skip = list(skip)
        if PATTERN not in skip:
            skip.append(PATTERN)
        cfg["pkgSkipList"] = skip
    elif isinstance(skip, textTypes):
        if skip == PATTERN:
            cfg["pkgSkipList"] = []
    elif PATTERN in skip:
        cfg["pkgSkipList"] = withoutPattern(skip)

    if "debug" in args:
        cfg["debug"] = 2

    cfg.save()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
