#!/usr/bin/env bash
# Builds everything and runs the whole test suite, then again under the address and
# undefined-behaviour sanitizers. Both builds treat a compiler warning as an error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs=$(nproc)
"$root/scripts/setup.sh" build -DKELVARAN_WERROR=ON
(cd build && ctest --output-on-failure -j "$jobs")
# The built tutor driven through the window system (Xvfb, openbox, xdotool).
bash "$root/tests/release/real_input.sh" build
# The same physical keys under the us, np and de keyboard layouts.
bash "$root/tests/release/real_input.sh" build build/keys-by-place-shots keys_by_place.py
# And with an input method running (IBus, with an engine that writes Devanagari from Latin keys).
IBUS=1 dbus-run-session -- bash "$root/tests/release/real_input.sh" build build/keys-by-place-ibus-shots keys_by_place.py
# The fuzz targets (records file, lesson reader), a few seconds each.
sh "$root/fuzz/run.sh" 5 "$root/build-fuzz"
"$root/scripts/setup.sh" build-asan -DKELVARAN_SANITIZE=ON -DKELVARAN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug -DKELVARAN_WERROR=ON
(cd build-asan && ctest --output-on-failure -j "$jobs")
