#!/bin/sh
# Builds the records-file fuzzer with clang's libFuzzer and the address and undefined
# sanitizers. Run: fuzz/build.sh && ./build-fuzz/records_fuzz -max_total_time=60 fuzz/corpus
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build-fuzz}
mkdir -p "$out"
# win.h makes MAKEINTRESOURCE constexpr, which clang refuses by default; it is never
# evaluated at compile time here.
clang++-14 -std=c++20 -fsigned-char -g -O1 -Wno-invalid-constexpr -fsanitize=fuzzer,address,undefined \
  -I"$root/src" \
  "$here/records_fuzz.cpp" "$root/src/users/records.cpp" "$root/src/core/globals.cpp" \
  "$root/src/platform/kernel/file.cpp" \
  -o "$out/records_fuzz"
echo "$out/records_fuzz"
