#!/bin/sh
# Reads the same generated primary list of 60,000 packages with the repodata
# source and with libsolv's add_rpmmd, the latter both from C (a small driver,
# bench/libsolv_rpmmd.c, built here: needs libsolv-dev) and through
# python3-solv, whose interpreter adds its own memory to libsolv's. Each read
# runs in a process of its own, the three in turn RUNS times (5 by default);
# prints the median elapsed time and peak memory of each and the ratios of the
# repodata source's medians to each of the others'. python3-solv belongs to
# the system's own python, hence /usr/bin/python3.
#   bench/repodata_vs_libsolv.sh BUILD_DIR [RUNS]     (a Release build is best)
set -eu
build=${1:?usage: $0 BUILD_DIR [RUNS]}
runs=${2:-5}
bench="$build/bench/repodata_primary"
here=$(dirname "$0")
[ -x "$bench" ] || { echo "no $bench: build it first" >&2; exit 1; }
[ -f /usr/include/solv/repo_rpmmd.h ] || { echo "libsolv's headers are missing: apt-get install libsolv-dev" >&2; exit 1; }

if ! /usr/bin/python3 -c 'import solv' 2>/dev/null; then
    apt-get install -y python3-solv >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/libsolv_rpmmd" "$here/libsolv_rpmmd.c" -lsolvext -lsolv
"$bench" --write-only "$work/repo"
primary="$work/repo/repodata/primary.xml.gz"
echo "primary list: $(du -k "$primary" | cut -f1) KiB compressed"
cat >"$work/read_rpmmd.py" <<'PY'
import sys, time, solv
start = time.monotonic()
pool = solv.Pool()
repo = pool.add_repo("bench")
f = solv.xfopen(sys.argv[1])
repo.add_rpmmd(f, None, 0)
f.close()
print("libsolv add_rpmmd (Python): %d packages in %.3f s" % (repo.nsolvables, time.monotonic() - start))
PY

# Appends "ms KiB" of one whole process to $work/$1; its output is kept in
# $work/$1.out.
measure() {
    name=$1
    shift
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$work/peak" "$@" >"$work/$name.out"
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 )) $(cat "$work/peak")" >>"$work/$name"
}

i=0
while [ "$i" -lt "$runs" ]; do
    measure this "$bench" --read-once "$work/repo"
    measure c "$work/libsolv_rpmmd" "$primary"
    measure python /usr/bin/python3 "$work/read_rpmmd.py" "$primary"
    i=$((i + 1))
done

median() { # column $2 of file $1
    cut -d' ' -f"$2" "$1" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

echo
for name in this c python; do
    cat "$work/$name.out"
done
printf '\n%-18s %18s %20s   (%s runs)\n' "" "elapsed median ms" "peak median KiB" "$runs"
for pair in "this:repodata source" "c:libsolv (C)" "python:libsolv (Python)"; do
    printf '%-18s %18s %20s\n' "${pair#*:}" "$(median "$work/${pair%%:*}" 1)" "$(median "$work/${pair%%:*}" 2)"
done
for pair in "c:libsolv (C)" "python:libsolv (Python)"; do
    awk -v label="${pair#*:}" -v t1="$(median "$work/this" 1)" -v t2="$(median "$work/${pair%%:*}" 1)" \
        -v m1="$(median "$work/this" 2)" -v m2="$(median "$work/${pair%%:*}" 2)" \
        'BEGIN { printf "repodata source / %s: elapsed %.2fx, peak memory %.2fx\n", label, t1 / t2, m1 / m2 }'
done
