#!/bin/sh
# Builds the fuzz targets with clang's libFuzzer and the address and undefined sanitizers:
# records_fuzz (the user records file) and lesson_fuzz (the lesson reader).
# Run: fuzz/build.sh && ./build-fuzz/records_fuzz -max_total_time=60 fuzz/corpus
#      ./build-fuzz/lesson_fuzz -max_total_time=60 fuzz/lesson_corpus
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
out=${1:-$root/build-fuzz}
mkdir -p "$out"
# win.h makes MAKEINTRESOURCE constexpr, which clang refuses by default; it is never
# evaluated at compile time here.
flags="-std=c++20 -fsigned-char -g -O1 -Wno-invalid-constexpr -fsanitize=fuzzer,address,undefined -I$root/src"
clang++-14 $flags "$here/records_fuzz.cpp" "$root/src/users/records.cpp" "$root/src/core/globals.cpp" \
  "$root/src/platform/kernel/file.cpp" -o "$out/records_fuzz"
# the codec's tables, as the build writes them
python3 "$root/fonts/nirvel_codec.py" tables "$out/nirvel_tables.inc"
clang++-14 $flags -I"$out" "$here/lesson_fuzz.cpp" "$root/src/lessons/reader.cpp" "$root/src/core/globals.cpp" \
  "$root/src/text/codec.cpp" "$root/src/platform/kernel/file.cpp" -o "$out/lesson_fuzz"
echo "$out/records_fuzz $out/lesson_fuzz"
