#!/usr/bin/env bash
# Builds everything and runs the whole test suite, then again under the address and
# undefined-behaviour sanitizers.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
jobs=$(nproc)
"$root/scripts/setup.sh" build
(cd build && ctest --output-on-failure -j "$jobs")
"$root/scripts/setup.sh" build-asan -DKELVARAN_SANITIZE=ON -DKELVARAN_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
(cd build-asan && ctest --output-on-failure -j "$jobs")
