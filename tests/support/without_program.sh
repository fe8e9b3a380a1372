#!/bin/sh
# without_program.sh PROGRAM TEXT COMMAND [ARGUMENT]...
# Runs COMMAND with a PATH that has every program of the usual one but PROGRAM,
# as a machine would that lacks its package, and passes when COMMAND fails,
# says TEXT and skips nothing: a test must not hide a missing program.
set -u
program=$1 text=$2
shift 2
dir=$(mktemp -d "${TMPDIR:-/tmp}/brim-without-XXXXXX") || exit 1
trap 'rm -rf "$dir"' EXIT
for d in /usr/local/sbin /usr/local/bin /usr/sbin /usr/bin /sbin /bin; do
    for f in "$d"/*; do
        name=${f##*/}
        [ "$name" = "$program" ] || [ -e "$dir/$name" ] || ln -s "$f" "$dir/$name"
    done
done
out=$(PATH=$dir "$@" 2>&1); status=$?
if [ "$status" = 0 ]; then
    echo "without $program the command passed:"; echo "$out"; exit 1
fi
case $out in
    *"[  SKIPPED ]"*) echo "without $program a test skipped:"; echo "$out"; exit 1 ;;
esac
case $out in
    *"$text"*) ;;
    *) echo "without $program the output does not say '$text':"; echo "$out"; exit 1 ;;
esac
