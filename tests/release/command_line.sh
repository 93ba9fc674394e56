#!/usr/bin/env bash
# The built program's command line, with no display at all: --version, --help and a wrong
# option answer at once; a wrong option gives one line and exit code 2.
set -u
prog=$1 version=$2
fails=0
check() { if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAIL: $1: got [$2] expected [$3]"; fails=$((fails + 1)); fi; }
run() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$prog" "$@" >out.txt 2>err.txt; echo $?; }

check "--version exits 0" "$(run --version)" 0
check "--version text" "$(head -n 1 out.txt)" "kelvaran $version"
check "--version names the licence" "$(grep -c '^Licence: GPL-3.0-or-later ' out.txt)" 1
check "--help exits 0" "$(run --help)" 0
check "--help names --data-dir" "$(grep -c -- '--data-dir DIR' out.txt)" 2
check "unknown option exits 2" "$(run --frobnicate)" 2
check "unknown option: one line" "$(wc -l <err.txt)" 1
check "unknown option: nothing on standard output" "$(wc -c <out.txt)" 0
check "--data-dir without a folder exits 2" "$(run --data-dir)" 2
rm -f out.txt err.txt
exit $((fails > 0))
