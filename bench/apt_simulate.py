#!/usr/bin/python3
"""What apt would install for a start list, asked read-only of this machine.

    apt_simulate.py LIST NAME...

LIST is one of apt's package lists in /var/lib/apt/lists. apt sees only that
list (and its InRelease) through a private configuration, a private cache and
a private sources file, and the machine's dpkg status; `apt-get -s` only
simulates, so nothing on the machine changes. Recommends are off, as in the
other resolvers compared. Prints "name version" per package apt would
install or upgrade, then "-name version" per package it would remove.
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

LISTS = "/var/lib/apt/lists"
STATUS = "/var/lib/dpkg/status"
# bookworm prints "Inst name [old] (version release [arch])"; removals carry no parentheses.
INST = re.compile(r"^Inst (\S+) (?:\[[^\]]*\] )?\((\S+) ")
REMV = re.compile(r"^(?:Remv|Purg) (\S+)(?: \[([^\]]*)\])?")


def source_line(list_path):
    """The sources line that makes apt read list_path, from its file name."""
    base = os.path.basename(list_path)
    m = re.match(r"^(.+)_dists_(.+)_(\w+)_binary-(\w+)_Packages", base)
    if not m:
        sys.exit("cannot tell the source of %s" % base)
    site, suite, component, _ = m.groups()
    return "deb http://%s %s %s\n" % (site.replace("_", "/"), suite.replace("_", "/"), component), \
        "%s_dists_%s_InRelease" % (site, suite)


def private_config(work, list_path):
    """Writes an apt configuration that reads only list_path and the machine's
    status, and writes only under work. Returns its path."""
    lists = os.path.join(work, "lists")
    os.makedirs(os.path.join(lists, "partial"))
    for sub in ("cache/archives/partial", "etc/apt.conf.d", "etc/preferences.d", "etc/sources.list.d",
                "log/apt", "state"):
        os.makedirs(os.path.join(work, sub))
    line, release = source_line(list_path)
    os.symlink(list_path, os.path.join(lists, os.path.basename(list_path)))
    if os.path.exists(os.path.join(LISTS, release)):
        os.symlink(os.path.join(LISTS, release), os.path.join(lists, release))
    with open(os.path.join(work, "etc", "sources.list"), "w") as f:
        f.write(line)
    config = os.path.join(work, "apt.conf")
    with open(config, "w") as f:
        f.write("""Dir::Etc "%(w)s/etc";
Dir::Etc::sourcelist "%(w)s/etc/sources.list";
Dir::Etc::sourceparts "%(w)s/etc/sources.list.d";
Dir::Etc::parts "%(w)s/etc/apt.conf.d";
Dir::Etc::preferences "%(w)s/etc/preferences";
Dir::Etc::preferencesparts "%(w)s/etc/preferences.d";
Dir::State "%(w)s/state";
Dir::State::Lists "%(w)s/lists";
Dir::State::status "%(s)s";
Dir::State::extended_states "%(w)s/state/extended_states";
Dir::Cache "%(w)s/cache";
Dir::Log "%(w)s/log/apt";
Debug::NoLocking "1";
APT::Install-Recommends "false";
APT::Install-Suggests "false";
APT::Get::AllowUnauthenticated "true";
""" % {"w": work, "s": STATUS})
    return config


def parse(output):
    installs, removals = [], []
    for line in output.splitlines():
        m = INST.match(line)
        if m:
            installs.append((m.group(1).split(":")[0], m.group(2)))
            continue
        m = REMV.match(line)
        if m:
            removals.append((m.group(1).split(":")[0], m.group(2) or ""))
    return installs, removals


class Apt:
    """A private apt configuration in a temporary directory; close() removes it.
    One thread; failures of apt come back in the result as its message."""

    def __init__(self, list_path):
        self.work = tempfile.mkdtemp(prefix="apt-sim-")
        self.env = dict(os.environ, APT_CONFIG=private_config(self.work, list_path), LC_ALL="C")
        # The first run builds the private cache; keep that out of the timings.
        subprocess.run(["apt-cache", "stats"], env=self.env, capture_output=True)

    def install(self, names):
        """(installs, removals, seconds of process time, error text or None)."""
        before = os.times()
        run = subprocess.run(["apt-get", "-s", "-q", "install"] + list(names), env=self.env,
                             capture_output=True, text=True, errors="replace")
        after = os.times()
        seconds = (after.children_user - before.children_user) + (after.children_system - before.children_system)
        installs, removals = parse(run.stdout)
        error = None if run.returncode == 0 else (run.stderr.strip().splitlines() or ["exit %d" % run.returncode])[-1]
        return installs, removals, seconds, error

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)


def largest_list():
    lists = [os.path.join(LISTS, p) for p in os.listdir(LISTS) if "_Packages" in p and not p.endswith("diff_Index")]
    return max(lists, key=os.path.getsize)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    apt = Apt(sys.argv[1])
    try:
        installs, removals, seconds, error = apt.install(sys.argv[2:])
    finally:
        apt.close()
    for name, version in installs:
        print(name, version)
    for name, version in removals:
        print("-" + name, version)
    print("# %d installs, %d removals, %.3f s%s" % (len(installs), len(removals), seconds,
                                                   "" if error is None else ", failed: " + error), file=sys.stderr)
