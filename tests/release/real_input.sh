#!/usr/bin/env bash
# The tutor through real window-system input: a private Xvfb display with openbox, then
# real_input.py (or the script named in $3) against the build in $1. Screenshots of any
# failure stay in $2 (default BUILD/real-input-shots) for CI to keep.
set -u
build=$(cd "$1" && pwd)
shots=${2:-$build/real-input-shots}
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$shots"
mkdir -p "$shots"

# Xvfb picks a free display and writes its number once it is ready for clients.
exec 3>"$shots/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$shots/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 200); do [ -s "$shots/display" ] && break; sleep 0.05; done
[ -s "$shots/display" ] || { echo "FAIL: Xvfb did not start"; cat "$shots/xvfb.log"; kill $xvfb; exit 1; }
export DISPLAY=":$(cat "$shots/display")"

openbox >"$shots/openbox.log" 2>&1 &
wm=$!
# openbox is managing windows once it has named itself on the root window.
for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done

# A desktop's panel along the top: a window that reserves 32 pixels (a strut), so that the
# tutor has to fit in the space left under it.
xmessage -geometry 1920x24+0+0 -title kelvaran-test-panel panel >/dev/null 2>&1 &
panel=$!
for _ in $(seq 200); do xdotool search --name '^kelvaran-test-panel$' >/dev/null 2>&1 && break; sleep 0.05; done
panelwin=$(xdotool search --name '^kelvaran-test-panel$' | head -1)
xprop -id "$panelwin" -f _NET_WM_STRUT_PARTIAL 32c -set _NET_WM_STRUT_PARTIAL "0, 0, 32, 0, 0, 0, 0, 0, 0, 1919, 0, 0"
xprop -id "$panelwin" -f _NET_WM_STRUT 32c -set _NET_WM_STRUT "0, 0, 32, 0"
for _ in $(seq 200); do xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 32,' && break; sleep 0.05; done

/usr/bin/python3 "$here/${3:-real_input.py}" "$build" "$shots"
status=$?
kill $panel $wm $xvfb 2>/dev/null
wait $panel $wm $xvfb 2>/dev/null
if [ $status -eq 0 ]; then
    rm -rf "$shots"
else
    echo "real input: screenshots and logs kept in $shots"
fi
exit $status
