#!/usr/bin/env bash
# cmake --install into a scratch prefix: every file where a desktop looks for it, the desktop
# entry and the AppStream metadata valid, and the installed program answering from elsewhere.
set -u
build=$1
prefix=$(mktemp -d /tmp/kelvaran-install-XXXXXX)
trap 'rm -rf "$prefix"' EXIT
fails=0
check() { if eval "$2"; then echo "ok: $1"; else echo "FAIL: $1"; fails=$((fails + 1)); fi; }

cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }
share=$prefix/share
check "the program" "[ -x '$prefix/bin/kelvaran' ]"
check "48 lessons and the help" "[ \$(ls '$share/kelvaran/lessons' | grep -ci '\.lsn$') -eq 48 ] && [ -f '$share/kelvaran/lessons/kelvaran.hlp' ]"
check "the scalable icon" "[ -f '$share/icons/hicolor/scalable/apps/kelvaran.svg' ]"
for n in 16 32 48 64 128 256; do
    check "the ${n}px icon" "file '$share/icons/hicolor/${n}x${n}/apps/kelvaran.png' | grep -q '$n x $n'"
done
check "the man page" "gzip -t '$share/man/man6/kelvaran.6.gz'"
check "README, copyright, changelog, font licence" \
    "for f in README.md copyright changelog.gz Nirvel-OFL.txt; do [ -s '$share/doc/kelvaran/'\$f ] || exit 1; done"
desktop=$share/applications/org.kelvaran.Kelvaran.desktop
check "desktop-file-validate" "desktop-file-validate '$desktop'"
check "Education, with keywords" "grep -q '^Categories=Education;' '$desktop' && grep -q '^Keywords=.*typing' '$desktop'"
check "appstreamcli validate --no-net" "appstreamcli validate --no-net '$share/metainfo/org.kelvaran.Kelvaran.metainfo.xml' >/dev/null"
meta=$share/metainfo/org.kelvaran.Kelvaran.metainfo.xml
check "the licence is GPL-3.0-or-later everywhere" \
    "grep -q '<project_license>GPL-3.0-or-later</project_license>' '$meta' &&
     grep -q '^License: GPL-3.0+\$' '$share/doc/kelvaran/copyright' &&
     '$prefix/bin/kelvaran' --version | grep -q '^Licence: GPL-3.0-or-later '"
# A licence of no one's making, or an address nobody answers, must not come back.
check "no LicenseRef and no invented URL" \
    "! grep -q -i -E 'LicenseRef|https?://([a-z0-9-]+[.])*kelvaran[.]' '$meta' '$share/doc/kelvaran/copyright' '$desktop'"
check "the installed program runs from another folder" \
    "(cd / && '$prefix/bin/kelvaran' --version | grep -qx 'kelvaran [0-9.]*')"
exit $((fails > 0))
