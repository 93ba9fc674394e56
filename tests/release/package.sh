#!/usr/bin/env bash
# CPack's Debian package: its name, the dependencies dpkg-shlibdeps found, and lintian.
set -u
build=$1 version=$2
out=$(mktemp -d /tmp/kelvaran-package-XXXXXX)
trap 'rm -rf "$out"' EXIT
fails=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fails=$((fails + 1)); fi; }

(cd "$build" && cpack -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$out/kelvaran_${version}_$(dpkg --print-architecture).deb
check "kelvaran_<version>_<arch>.deb" "[ -f '$deb' ]"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6widgets6 libqt6gui6 libc6 qt6-qpa-plugins; do
    check "depends on $lib" "grep -q '$lib' <<<'$depends'"
done
check "the program is in /usr/bin" "dpkg-deb -c '$deb' | grep -q ' ./usr/bin/kelvaran$'"
lintian --fail-on error "$deb" >"$out/lintian.log" 2>&1
status=$?
grep -v '^running with root' "$out/lintian.log"
check "lintian reports no error" "[ $status -eq 0 ] && ! grep -q '^E:' '$out/lintian.log'"
exit $((fails > 0))
