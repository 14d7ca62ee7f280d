#!/usr/bin/env bash
# What scripts/leftovers lists of a test run's home and temporary folder: the
# font library's cache is not counted, anything a test left is, next to it or
# in its folders too.
set -euo pipefail
leftovers=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0
failed=0

# Runs the check on a home and temporary folder made by $2 and compares what
# it lists, sorted, with $3 (paths relative to the run's folder).
check() {
    local name=$1 make=$2 want=$3
    local run="$work/$name"
    mkdir -p "$run/home" "$run/temp"
    (cd "$run" && eval "$make")
    local got
    got=$("$leftovers" "$run/home" "$run/temp" | sed "s|^$run/||" | sort | tr '\n' ' ')
    if [ "$got" != "$want" ]; then
        echo "FAILED: $name: listed '$got', expected '$want'" >&2
        failed=$((failed + 1))
    else
        passed=$((passed + 1))
    fi
}

font='mkdir -p home/.cache/fontconfig home/.fontconfig &&
      touch home/.cache/fontconfig/0a1b-le64.cache-8 home/.cache/fontconfig/CACHEDIR.TAG home/.fontconfig/0a1b-le64.cache-9'
check nothing ':' ''
check font-cache-only "$font" ''
check own-file-beside-the-cache "$font && touch home/.cache/fontconfig/notes.txt" \
    'home/.cache home/.cache/fontconfig home/.cache/fontconfig/notes.txt '
check own-cache-folder "$font && mkdir home/.cache/tovaq" 'home/.cache home/.cache/tovaq '
check empty-cache-folder-of-its-own 'mkdir home/.cache' 'home/.cache '
check own-files "$font && touch home/report.txt temp/lu1.tmp" 'home/report.txt temp/lu1.tmp '
check cache-named-folder "mkdir -p home/.fontconfig/x.cache-8" 'home/.fontconfig home/.fontconfig/x.cache-8 '

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
