#!/usr/bin/env python3
"""Times a batch installation of the demo product in a throwaway root and splits
the wall time into what apt-get, apt-cache, dpkg and dpkg-query spent and what
the installer spent itself.

    bench/demo_install_time.py [BUILD_DIR] [--runs N] [--verbose]

BUILD_DIR (default: build) holds brimcore_installer, demo/catalogue and
tests/throwaway/throwaway_root_run. Each run gets a fresh root, in which
wrappers first on PATH note when each package tool starts and ends; the tools'
time is the union of those intervals (apt-get's own dpkg runs lie inside its
interval), so "installer's own" is the wall time of the run minus that union.
The installer's own processor time (user and system, its children left out)
is sampled from /proc while it runs.
Needs root. Prints one line per run, then min and median.
"""
import argparse
import os
import statistics
import subprocess
import sys

TOOLS = ["apt-get", "apt-cache", "dpkg", "dpkg-query"]

INSIDE = r"""
set -e
cp -R /opt/plumwick-catalogue /srv/plumwick
printf 'APT_KEYRING=/srv/plumwick/plumwick/repo/keyring.gpg\n' > /root/.quillmaterc
chmod 600 /root/.quillmaterc
printf 'Acquire::Retries "0";\n' > /srv/apt-no-retries.conf
for tool in %(tools)s; do
    real=$(command -v $tool)
    cat > /usr/local/sbin/$tool <<EOF
#!/bin/sh
start=\$(date +%%s.%%N)
$real "\$@"
status=\$?
echo "$tool \$start \$(date +%%s.%%N) \$*" >> /tmp/tool-times
exit \$status
EOF
    chmod 755 /usr/local/sbin/$tool
done
rm -f /tmp/tool-times
cd /root
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
export APT_CONFIG=/srv/apt-no-retries.conf
export LSAN_OPTIONS=suppressions=/opt/brimcore-tests/lsan.supp
start=$(date +%%s.%%N)
/opt/brimcore-build/brimcore_installer --source /srv/plumwick/ --select-product-id plumwick \
    --select-release-id plumwick-2.0 --installation-type typical > /tmp/run.out 2>&1 &
pid=$!
# The installer's own processor time (its children's not included), as last
# seen before it ended.
cpu="0 0"
while seen=$(awk '{ print $14, $15 }' /proc/$pid/stat 2>/dev/null) && [ -n "$seen" ]; do
    cpu=$seen
    sleep 0.05
done
status=0
wait $pid || status=$?
end=$(date +%%s.%%N)
echo "cpu $cpu $(getconf CLK_TCK)"
# The status server the run leaves for monitors would keep this root open.
/opt/brimcore-build/brimcore_installer --query-status > /dev/null 2>&1 || true
echo "run $start $end $status"
cat /tmp/tool-times
dpkg-query -W 'plumwick-*' | sed 's/^/package /'
"""


def union_seconds(intervals):
    total = 0.0
    current_start = current_end = None
    for start, end in sorted(intervals):
        if current_end is None or start > current_end:
            if current_end is not None:
                total += current_end - current_start
            current_start, current_end = start, end
        else:
            current_end = max(current_end, end)
    if current_end is not None:
        total += current_end - current_start
    return total


def one_run(build, repo):
    command = [
        os.path.join(build, "tests/throwaway/throwaway_root_run"),
        "--bind", os.path.abspath(build) + ":/opt/brimcore-build",
        "--bind", os.path.abspath(os.path.join(build, "demo/catalogue")) + ":/opt/plumwick-catalogue",
        "--bind", os.path.join(repo, "tests") + ":/opt/brimcore-tests",
        "--", "sh", "-c", INSIDE % {"tools": " ".join(TOOLS)},
    ]
    output = subprocess.run(command, check=False, capture_output=True, text=True)
    wall = None
    status = None
    cpu = 0.0
    intervals = []
    calls = []
    packages = []
    for line in output.stdout.splitlines():
        words = line.split()
        if words[:1] == ["run"]:
            wall = float(words[2]) - float(words[1])
            status = int(words[3])
        elif words[:1] == ["cpu"]:
            cpu = (float(words[1]) + float(words[2])) / float(words[3])
        elif words[:1] == ["package"]:
            packages.append(" ".join(words[1:]))
        elif len(words) >= 3 and words[0] in TOOLS:
            intervals.append((float(words[1]), float(words[2])))
            calls.append("%.2f s %s" % (float(words[2]) - float(words[1]), " ".join([words[0]] + words[3:])))
    if wall is None or status != 0:
        sys.exit("demo_install_time: the run failed (status %s):\n%s%s" % (status, output.stdout, output.stderr))
    tools = union_seconds(intervals)
    return wall, tools, cpu, calls, packages


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--verbose", action="store_true", help="print each package tool call and its time")
    args = parser.parse_args()
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    own = []
    for i in range(args.runs):
        wall, tools, cpu, calls, packages = one_run(args.build, repo)
        own.append(wall - tools)
        print("run %d: wall %.2f s, package tools %.2f s (%d calls), installer's own %.2f s "
              "(its own processor time %.2f s); installed: %s"
              % (i + 1, wall, tools, len(calls), wall - tools, cpu, ", ".join(packages)))
        if args.verbose:
            for call in calls:
                print("    " + call)
    print("installer's own time: min %.2f s, median %.2f s over %d runs"
          % (min(own), statistics.median(own), len(own)))


if __name__ == "__main__":
    main()
