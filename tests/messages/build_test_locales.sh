#!/bin/sh
# Builds the locales that the catalogue's environment tests run under into the
# directory $1, once per test run. It always succeeds: where localedef cannot
# build them, the directory stays absent and those tests build or skip alone.
set -u
target=$1
rm -rf "$target"
work=$(mktemp -d "$target.XXXXXX") || exit 0
for name in de_DE fr_FR; do
    if ! localedef -i "$name" -f UTF-8 "$work/$name.UTF-8" >/dev/null 2>&1; then
        rm -rf "$work"
        exit 0
    fi
done
# The same locale under a spelling the catalogue does not accept.
cp -r "$work/de_DE.UTF-8" "$work/de_DE.utf8" && mv "$work" "$target" || rm -rf "$work"
exit 0
