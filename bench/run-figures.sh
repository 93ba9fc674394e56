#!/usr/bin/env bash
# The figures of bench/README.md, in one run: the benchmarks, then the running tutor, the Qt
# floor program (bench/floor), klavaro and ktouch, each measured the same way under Xvfb with a
# window manager, in interleaved rounds. Not part of CI: a run takes about 5 minutes a round.
#
#   bash bench/run-figures.sh [ROUNDS]      (default 3)
#
# Builds a release build in build-figures/, installs what it needs with apt-get when it is
# missing (Xvfb, openbox, xdotool, the X test headers, klavaro, ktouch), and writes the table to
# build-figures/figures/table.md (the raw figures beside it, one "program figure value" a line).
# Then, on a 3840 x 2160 screen, the tutor and the floor at scale 1 and 2: a full redraw after
# an uncover and after a resize, and typing at scale 2.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
rounds=${1:-3}
build=${FIGURES_BUILD:-$root/build-figures}
display=${FIGURES_DISPLAY:-:97}
out=$build/figures
idle_seconds=20

need=(xvfb openbox xdotool x11-utils libx11-dev libxtst-dev libxdamage-dev gcc klavaro ktouch)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
gcc -O2 -Wall -o "$build/xprobe" "$root/bench/figures/xprobe.c" -lX11 -lXtst -lXdamage
probe=$build/xprobe
mkdir -p "$out"
raw=$out/raw.txt
: >"$raw"
export DISPLAY=$display

# --- the X server -------------------------------------------------------------------------
xpid=""
wmpid=""
start_x() {
  Xvfb "$display" -screen 0 "$1"x24 -nolisten tcp >/dev/null 2>&1 &
  xpid=$!
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done
  openbox >/dev/null 2>&1 &
  wmpid=$!
  sleep 1
}
stop_x() {
  kill "$wmpid" "$xpid" 2>/dev/null || true
  wait "$wmpid" "$xpid" 2>/dev/null || true
}
trap 'stop_x; rm -rf "$scratch"' EXIT
scratch=$(mktemp -d)

# --- the programs -------------------------------------------------------------------------
programs=(kelvaran floor klavaro ktouch)
command_of() {
  case $1 in
  kelvaran) echo "$build/kelvaran" ;;
  floor) echo "$build/kelvaran_qt_floor" ;;
  *) command -v "$1" ;;
  esac
}

# Starts a program in a fresh home folder (first-run screens, no records), with the probe's
# options; sets pid and leaves the probe's line in launched.
pid=""
launched=""
launch_bg() {  # the same, in the background: wait_launch collects it
  local name=$1
  shift
  local home
  home=$(mktemp -d "$scratch/$name.XXXX")
  (cd "$home" && exec "$probe" launch "$@" -- env HOME="$home" XDG_DATA_HOME="$home/data" \
    XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" ${scale:+QT_SCALE_FACTOR=$scale} \
    "$(command_of "$name")") \
    >"$scratch/launch.out" &
  probepid=$!
}
wait_launch() {
  wait "$probepid" || true
  launched=$(cat "$scratch/launch.out")
  pid=$(sed -n 's/.*pid=\([0-9]*\).*/\1/p' <<<"$launched")
}
launch() {
  launch_bg "$@"
  wait_launch
}
field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p" <<<"$2"; }
stop() {
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 40); do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.05; done
  kill -9 "$pid" 2>/dev/null || true
}
record() { echo "$1 $2 $3" >>"$raw"; }
cpu_ms() { awk '{print ($14 + $15) * 1000 / '"$(getconf CLK_TCK)"'}' "/proc/$1/stat"; }
rss_mib() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
client_origin() {  # the top-left corner of the program's window on the screen
  local w
  w=$(xdotool search --sync --onlyvisible --pid "$pid" 2>/dev/null | tail -1)
  xdotool getwindowgeometry "$w" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p'
}
click_at() {  # x y from where xdotool places the program's window
  local o
  read -r -a o <<<"$(client_origin)"
  xdotool mousemove $((o[0] + $1)) $((o[1] + $2)) click 1
}

# The tutor's lesson text as the exercise shows it, line after line (the reader's own cut: 26
# bytes, ended before the last space at index 12 or later, that space skipped).
lesson_text() {
  python3 - "$build/lessons/$1" <<'EOF'
import sys
data = open(sys.argv[1], 'rb').read()[:32767]
out, poin = b'', 0
while len(out) < 600:
    if poin >= len(data):
        poin = 0
    window = data[poin:poin + 26]
    k = window.rfind(b' ')
    if len(window) == 26 and k >= 12:
        out += window[:k]
        poin += k + 1
    else:
        out += window
        poin += 26
sys.stdout.write(out.decode('latin-1'))
EOF
}

# Gets a program to the point where typed keys are lesson keys; echoes the text to type and
# the client rectangle where the typed line shows ("" for the whole window). The layout of the
# 1920 x 1080 screen; on the 3840 x 2160 one at scale 2 (the same layout) every place doubles.
scale=""
at() { echo $(($1 * ${scale:-1})); }
typing_setup() {
  case $1 in
  kelvaran)  # the key at the first window ended the splash
    sleep 0.7
    [ "${2:-n}" = e ] && { xdotool mousemove "$(at 590)" "$(at 58)" click 1; sleep 0.5; }  # the English flag
    xdotool key alt+l; sleep 0.3; xdotool key h; sleep 0.3; xdotool key 1; sleep 1
    xdotool key Return; sleep 0.7  # the user dialog, once: its blank row asks for a name
    xdotool type Bench; xdotool key Return; sleep 1
    typed_text=$(lesson_text "kelv1${2:-n}11.lsn")
    typed_region="0 $(at 735) $(at 1920) $(at 55)"
    ;;
  floor)
    sleep 0.5
    typed_text="asdf jkl; asdf jkl; fdsa ;lkj fdsa ;lkj "
    typed_text=$typed_text$typed_text$typed_text$typed_text$typed_text$typed_text$typed_text$typed_text
    typed_region="0 $(at 100) $(at 1920) $(at 90)"
    ;;
  klavaro)
    sleep 1.5; click_at 209 82; sleep 1.5  # 1 - Basic course
    xdotool key space; sleep 1              # "Press any key to start the exercise."
    typed_text="fjffjj fjffj fjfjj fjfjf fjfjf jfjfj jfjff jjffj fjfjf "
    typed_text=$typed_text$typed_text$typed_text$typed_text$typed_text$typed_text
    typed_region=""
    ;;
  ktouch)
    sleep 6; click_at 444 283; sleep 1; xdotool key a; sleep 0.5    # the name
    click_at 293 329; sleep 0.5; click_at 503 494; sleep 3          # beginner, start
    click_at 659 685; sleep 3                                        # the first lesson
    typed_text="fj j f f f fj f fj fj ffj f fjf f f jj f fj jf jf fj jfj fjf "
    typed_text=$typed_text$typed_text$typed_text$typed_text$typed_text
    typed_region=""
    ;;
  esac
}

type_run() {  # name offset count rate
  local line
  # shellcheck disable=SC2086
  line=$("$probe" type "$pid" "$4" "${typed_text:$2:$3}" $typed_region)
  echo "  $1 $4 keys/s: $line"
  record "$1" "median_$4" "$(field median_ms "$line")"
  record "$1" "max_$4" "$(field max_ms "$line")"
  record "$1" "last_$4" "$(field last_ms "$line")"
  record "$1" "cpu100_$4" "$(field cpu_per_100_ms "$line")"
}

# --- the benchmarks -----------------------------------------------------------------------
echo "benchmarks"
# in a scratch folder: some benchmarks write lesson and history files where they run
(cd "$out" && "$build/kelvaran_bench" --benchmark_min_time=0.2 >"$out/bench.txt" 2>&1) || true
grep -E "^BM_" "$out/bench.txt" | awk '{print "  " $0}'

# --- rounds at 1920 x 1080 ----------------------------------------------------------------
start_x 1920x1080
for round in $(seq "$rounds"); do
  echo "round $round"
  for name in "${programs[@]}"; do
    # Start, the usable screen without input, memory, the ping, then idle.
    if [ "$name" = kelvaran ]; then
      launch_bg "$name" --until-pixel 9 58 c0c0c0
      sleep 2  # well inside the splash
      lp=$(pgrep -n -f "^$build/kelvaran$" || true)
      [ -n "$lp" ] && record kelvaran ping_splash "$(field ping_ms "$("$probe" ping "$lp" || true)")"
      wait_launch
      record "$name" usable_ms "$(field usable_ms "$launched")"
    else
      launch "$name"
      sleep 4
    fi
    record "$name" map_ms "$(field map_ms "$launched")"
    sleep 1
    record "$name" rss_1920 "$(rss_mib "$pid")"
    c0=$(cpu_ms "$pid")
    sleep "$idle_seconds"
    c1=$(cpu_ms "$pid")
    record "$name" idle_pct "$(awk "BEGIN {printf \"%.2f\", ($c1 - $c0) / ($idle_seconds * 10)}")"
    echo "  $name: $launched"
    stop

    # Typing at 10, 20 and 40 keys a second.
    if [ "$name" = kelvaran ]; then
      launch "$name" --until-pixel 9 58 c0c0c0 --key-at-map
      record "$name" usable_key_ms "$(field usable_ms "$launched")"
    else
      launch "$name"
    fi
    typing_setup "$name"
    type_run "$name" 0 100 10
    type_run "$name" 100 100 20
    type_run "$name" 200 100 40
    stop
  done

  # The tutor in its other script, and during a game.
  launch kelvaran --until-pixel 9 58 c0c0c0 --key-at-map
  typing_setup kelvaran e
  type_run kelvaran_english 0 100 10
  type_run kelvaran_english 100 100 40
  stop
  launch kelvaran --until-pixel 9 58 c0c0c0 --key-at-map
  sleep 0.7
  xdotool mousemove 311 79 click 1; sleep 1  # Game (the tutor fills the screen)
  xdotool mousemove 40 57 click 1; sleep 2   # New
  c0=$(cpu_ms "$pid")
  sleep "$idle_seconds"
  c1=$(cpu_ms "$pid")
  record kelvaran game_pct "$(awk "BEGIN {printf \"%.2f\", ($c1 - $c0) / ($idle_seconds * 10)}")"
  stop
done
stop_x

# --- memory at 1280 x 800 -----------------------------------------------------------------
start_x 1280x800
for name in "${programs[@]}"; do
  if [ "$name" = kelvaran ]; then launch "$name" --until-pixel 9 58 c0c0c0 --key-at-map; else launch "$name"; fi
  sleep 4
  record "$name" rss_1280 "$(rss_mib "$pid")"
  stop
done
stop_x

# --- a 3840 x 2160 screen: full redraws at scale 1 and 2, typing at scale 2 -----------------
start_x 3840x2160
for round in $(seq "$rounds"); do
  echo "round $round, 3840 x 2160"
  for scale in 1 2; do
    for name in kelvaran floor; do
      if [ "$name" = kelvaran ]; then
        launch "$name" --until-pixel "$(at 9)" "$(at 58)" c0c0c0 --key-at-map
        sleep 1
      else
        launch "$name"
        sleep 2
      fi
      line=$("$probe" uncover "$pid" 8 || true)
      echo "  $name scale $scale uncover: $line"
      record "$name" "uncover_wall_s$scale" "$(field wall_ms "$line")"
      record "$name" "uncover_cpu_s$scale" "$(field cpu_ms "$line")"
      line=$("$probe" resize "$pid" 6 || true)
      echo "  $name scale $scale resize: $line"
      record "$name" "resize_wall_s$scale" "$(field wall_ms "$line")"
      record "$name" "resize_cpu_s$scale" "$(field cpu_ms "$line")"
      record "$name" "rss_4k_s$scale" "$(rss_mib "$pid")"
      stop
    done
  done
  scale=2
  for run in kelvaran:n kelvaran:e floor:; do
    name=${run%%:*}
    script=${run#*:}
    if [ "$name" = kelvaran ]; then
      launch "$name" --until-pixel "$(at 9)" "$(at 58)" c0c0c0 --key-at-map
    else
      launch "$name"
    fi
    typing_setup "$name" "$script"
    label=$name
    [ "$script" = e ] && label=kelvaran_english
    type_run "${label}_s2" 0 100 10
    type_run "${label}_s2" 100 100 40
    stop
  done
  scale=""
done
stop_x

# --- the table ----------------------------------------------------------------------------
python3 - "$raw" "$rounds" >"$out/table.md" <<'EOF'
import statistics, sys
figures, seen = {}, {}
for line in open(sys.argv[1]):
    parts = line.split()
    if len(parts) != 3:
        continue
    try:
        v = float(parts[2])
    except ValueError:
        continue
    seen.setdefault((parts[0], parts[1]), []).append(v)
# A typing run whose keys drew nothing (a peer that never reached its lesson) counts for no
# typing figure of that round.
for (p, k), vs in seen.items():
    rate = k.split('_')[-1]
    answered = seen.get((p, 'median_' + rate))
    for i, v in enumerate(vs):
        if v < 0 or (k.startswith('cpu100_') and answered and (i >= len(answered) or answered[i] < 0)):
            continue
        figures.setdefault((p, k), []).append(v)
def rounds(p, k):
    return len(figures.get((p, k), []))
def get(p, k):
    v = figures.get((p, k))
    return statistics.median(v) if v else None
def fmt(v, digits=1):
    return '–' if v is None else f'{v:,.{digits}f}'
def ratio(a, b):
    return '–' if a is None or b is None or b == 0 else f'{a / b:.3g}'
progs = ['kelvaran', 'floor', 'klavaro', 'ktouch']
rows = [
    ('exec to first window, ms', 'map_ms', 1),
    ('resident memory after start, 1280 × 800, MiB', 'rss_1280', 1),
    ('resident memory after start, 1920 × 1080, MiB', 'rss_1920', 1),
    ('CPU idle for 20 s, % of a core', 'idle_pct', 2),
    ('CPU per 100 typed keys at 10 keys/s, ms', 'cpu100_10', 1),
    ('CPU per 100 typed keys at 40 keys/s, ms', 'cpu100_40', 1),
]
for rate in (10, 20, 40):
    rows.append((f'key to screen at {rate} keys/s, median ms', f'median_{rate}', 1))
    rows.append((f'key to screen at {rate} keys/s, worst ms', f'max_{rate}', 1))
rows.append(('screen behind the last key of a 40 keys/s burst, ms', 'last_40', 1))
print(f'Medians of {sys.argv[2]} interleaved rounds, one run, Xvfb with openbox; ratios are Kelvaran to each.')
short = sorted({p for (p, k) in figures if k.startswith('cpu100') and rounds(p, k) < int(sys.argv[2])})
if short:
    print(f'Typing figures of {", ".join(short)} from fewer rounds: in the others it never reached its lesson.')
print()
print('| Figure | Kelvaran | Qt floor | klavaro | ktouch | ÷ floor | ÷ klavaro | ÷ ktouch |')
print('|---|---|---|---|---|---|---|---|')
for title, key, d in rows:
    vals = [get(p, key) for p in progs]
    print(f'| {title} | ' + ' | '.join(fmt(v, d) for v in vals) +
          f' | {ratio(vals[0], vals[1])} | {ratio(vals[0], vals[2])} | {ratio(vals[0], vals[3])} |')
k = lambda key, d=1: fmt(get('kelvaran', key), d)
e = lambda key, d=1: fmt(get('kelvaran_english', key), d)
print()
print('The tutor alone:')
print()
print('| Figure | Kelvaran |')
print('|---|---|')
print(f'| exec to a usable main screen, splash waited out, ms | {k("usable_ms")} |')
print(f'| exec to a usable main screen, a key pressed at the first window, ms | {k("usable_key_ms")} |')
print(f'| window manager ping answered during the splash, ms | {k("ping_splash")} |')
print(f'| CPU per 100 typed keys, English lesson, 10 / 40 keys/s, ms | {e("cpu100_10")} / {e("cpu100_40")} |')
print(f'| key to screen, English lesson, 40 keys/s, median / worst ms | {e("median_40")} / {e("max_40")} |')
print(f'| screen behind the last key, English lesson, 40 keys/s, ms | {e("last_40")} |')
print(f'| CPU while a game runs, % of a core | {k("game_pct", 2)} |')
print()
print('On a 3840 × 2160 screen (the tutor\'s window as it makes it, the floor\'s as large as the')
print('screen), the tutor beside the floor:')
print()
print('| Figure | Kelvaran | Qt floor | ÷ floor |')
print('|---|---|---|---|')
def row(title, kk, fk, d=1):
    a, b = get(kk[0], kk[1]), get(fk[0], fk[1])
    print(f'| {title} | {fmt(a, d)} | {fmt(b, d)} | {ratio(a, b)} |')
for s in (1, 2):
    row(f'uncover, scale {s}: wall ms', ('kelvaran', f'uncover_wall_s{s}'), ('floor', f'uncover_wall_s{s}'), 2)
    row(f'uncover, scale {s}: CPU ms', ('kelvaran', f'uncover_cpu_s{s}'), ('floor', f'uncover_cpu_s{s}'), 2)
    row(f'resize, scale {s}: wall ms', ('kelvaran', f'resize_wall_s{s}'), ('floor', f'resize_wall_s{s}'))
    row(f'resize, scale {s}: CPU ms', ('kelvaran', f'resize_cpu_s{s}'), ('floor', f'resize_cpu_s{s}'))
    row(f'resident memory after the redraws, scale {s}, MiB', ('kelvaran', f'rss_4k_s{s}'), ('floor', f'rss_4k_s{s}'))
for who, title in (('kelvaran_s2', 'Devanagari'), ('kelvaran_english_s2', 'English')):
    for rate in (10, 40):
        row(f'scale 2, {title} lesson: CPU per 100 keys at {rate} keys/s, ms', (who, f'cpu100_{rate}'), ('floor_s2', f'cpu100_{rate}'))
    row(f'scale 2, {title} lesson: key to screen at 40 keys/s, median ms', (who, 'median_40'), ('floor_s2', 'median_40'))
    row(f'scale 2, {title} lesson: key to screen at 40 keys/s, worst ms', (who, 'max_40'), ('floor_s2', 'max_40'))
EOF
cat "$out/table.md"
