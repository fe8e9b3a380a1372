#!/bin/sh
# Reads the same generated primary list of 60,000 packages with the repodata
# source and with python3-solv's add_rpmmd, each in a process of its own, and
# shows elapsed time and peak memory of both. python3-solv belongs to the
# system's own python, hence /usr/bin/python3.
#   bench/repodata_vs_libsolv.sh BUILD_DIR     (a Release build is best)
set -eu
build=${1:?usage: $0 BUILD_DIR}
bench="$build/bench/repodata_primary"
[ -x "$bench" ] || { echo "no $bench: build it first" >&2; exit 1; }

if ! /usr/bin/python3 -c 'import solv' 2>/dev/null; then
    apt-get install -y python3-solv >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write-only "$work/repo"
primary="$work/repo/repodata/primary.xml.gz"
echo "primary list: $(du -k "$primary" | cut -f1) KiB compressed"

measure() {
    label=$1
    shift
    /usr/bin/time -v "$@" 2>"$work/time" >"$work/out"
    cat "$work/out"
    printf '%s: elapsed %s, peak memory %s KiB\n' "$label" \
        "$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time")" \
        "$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time")"
}

measure "repodata source" "$bench" --read-once "$work/repo"
cat >"$work/read_rpmmd.py" <<'PY'
import sys, time, solv
start = time.monotonic()
pool = solv.Pool()
repo = pool.add_repo("bench")
f = solv.xfopen(sys.argv[1])
repo.add_rpmmd(f, None, 0)
f.close()
print("libsolv add_rpmmd: %d packages in %.3f s" % (repo.nsolvables, time.monotonic() - start))
PY
measure "libsolv" /usr/bin/python3 "$work/read_rpmmd.py" "$primary"
