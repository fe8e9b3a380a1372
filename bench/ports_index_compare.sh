#!/bin/sh
# Reads the same seeded 30,000-line ports INDEX with the ports INDEX reader
# (bench/ports_index --read-once) and with the same parse in plain Python
# (bench/ports_index_anchor.py), each in a process of its own, in turn, five
# times; prints the minimum elapsed time and peak memory of each and their
# ratios, then the reader's time on 30,000 lines against 3,000.
#   bench/ports_index_compare.sh BUILD_DIR     (a Release build)
set -eu
build=${1:?usage: $0 BUILD_DIR}
bench="$build/bench/ports_index"
anchor="$(dirname "$0")/ports_index_anchor.py"
[ -x "$bench" ] || { echo "no $bench: build it first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench" --write 30000 "$work/INDEX"
"$bench" --write 3000 "$work/INDEX.3000"
echo "INDEX: $(du -k "$work/INDEX" | cut -f1) KiB, 30,000 lines"

# One run: "seconds KiB" of the whole process.
run() {
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null
    cat "$work/time"
}

for i in 1 2 3 4 5; do
    run "$bench" --read-once "$work/INDEX" >>"$work/reader"
    run python3 "$anchor" "$work/INDEX" >>"$work/anchor"
    run "$bench" --read-once "$work/INDEX.3000" >>"$work/small"
done

min() { sort -n -k"$1" "$2" | head -n1 | cut -d' ' -f"$1"; }
awk -v rt="$(min 1 "$work/reader")" -v rm="$(min 2 "$work/reader")" \
    -v at="$(min 1 "$work/anchor")" -v am="$(min 2 "$work/anchor")" \
    -v st="$(min 1 "$work/small")" 'BEGIN {
    printf "reader: %.2f s, %d KiB; anchor: %.2f s, %d KiB (min of 5)\n", rt, rm, at, am
    printf "time %.2fx, peak memory %.2fx the anchor'"'"'s; 30,000 lines %.1fx the time of 3,000\n",
           rt / at, rm / am, rt / st
}'
