#!/bin/sh
# Builds the fuzz targets and runs each for SECONDS (default 5) on a scratch copy of its
# seed files; the test script runs it briefly, run it longer by hand. Fails on a crash.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-5}
out=${2:-$(dirname "$here")/build-fuzz}
sh "$here/build.sh" "$out" >/dev/null
for target in records:corpus lesson:lesson_corpus; do
    name=${target%%:*}
    scratch=$(mktemp -d /tmp/kelvaran-fuzz-corpus-XXXXXX)
    cp "$here/${target#*:}"/* "$scratch"
    if "$out/${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 "$scratch" >"$out/$name.log" 2>&1; then
        echo "fuzz $name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$name.log" | grep -o '[0-9]*$') inputs in ${seconds} s, no crash"
        rm -rf "$scratch"
    else
        tail -30 "$out/$name.log"
        echo "fuzz $name: FAILED (log in $out/$name.log, inputs in $scratch)"
        exit 1
    fi
done
