#!/usr/bin/env bash
# Benchmark of the real game binary under Xvfb (a benchmark, not a test): for each
# executable given, at 640 x 480 (the start-up window) and at 1920 x 1080 (full screen
# through F11 on a 1920 x 1080 screen), it measures
#   - launch to the first visible window (xdotool), to the first presented frame and to
#     the first menu frame (both from the game's FROBBLE_STATS events);
#   - CPU seconds per minute (all threads, from /proc) in the menu, in play (holding Left
#     and Right in turns, as a player does), on the pause screen and while another
#     window has the focus (the game is suspended);
#   - draw calls per drawn frame on each screen and the loop pass in play (render + swap +
#     updates; one update at 60 per second leaves 16.7 ms): the median of the per-second
#     medians, the worst per-second 99th percentile and the longest pass;
#   - texture switches per drawn frame in play, and the key-to-screen latency in play:
#     from each Left or Right press (XTest, through xdotool) to the first presented frame
#     that shows the piece moved, p50/p99 over the presses;
#   - peak resident memory (VmHWM), and the share above a bare GLFW window with a GL
#     context of the same size (bench/gl_baseline, measured in the same run, in turns with
#     the games; its row gives its own launch to first visible window).
# Executables are run in turns (A B A B ...) so that their figures share the machine's
# noise. With --peer PATH the peer comparison script runs after, on the first one.
#
#   bench/bench_game.sh [--seconds S] [--rounds R] [--display N] [--baseline PATH]
#                       [--peer PATH/TO/peer.sh] EXE [EXE...]
#
# Needs Xvfb, xdotool, xdpyinfo (x11-utils) and xclock (x11-apps); scripts/deps.sh installs them.
set -u
secs=10 rounds=1 disp= baseline= peer=
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) secs=$2; shift 2 ;;
    --rounds) rounds=$2; shift 2 ;;
    --display) disp=:${2#:}; shift 2 ;;
    --baseline) baseline=$2; shift 2 ;;
    --peer) peer=$2; shift 2 ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *) break ;;
  esac
done
[ $# -ge 1 ] || { echo "usage: bench_game.sh [options] EXE [EXE...]" >&2; exit 2; }
exes=()
for e in "$@"; do
  e=$(readlink -f "$e")
  [ -x "$e" ] || { echo "bench_game.sh: $e is not an executable" >&2; exit 2; }
  exes+=("$e")
done
if [ -z "$baseline" ]; then baseline=$(dirname "${exes[0]}")/bench/gl_baseline; fi

work=$(mktemp -d)
clock=
cleanup() {
  [ -n "$clock" ] && kill "$clock" 2>/dev/null
  xvfb_stop
  rm -rf "$work"
}
# Always a server of its own: full screen needs a 1920 x 1080 screen.
source "$(dirname "$0")/../scripts/xvfb.sh"
xvfb_start 1920x1080x24 "$disp" || { rm -rf "$work"; exit 1; }
trap cleanup EXIT
export ALSOFT_DRIVERS=null

ticks=$(getconf CLK_TCK)
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
cpu_ticks() { awk '{print $14+$15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hold() { xdotool keydown "$1"; sleep 0.12; xdotool keyup "$1"; sleep 0.3; }
# The same, noting when the press reached the X server (xdotool has sent it through XTest
# when it returns; without --delay 0 it would wait 12 ms after sending) in $work/presses,
# for the key-to-screen latency.
hold_noted() { xdotool keydown --delay 0 "$1"; now_ms >>"$work/presses"; sleep 0.12; xdotool keyup "$1"; sleep 0.3; }

# A window to take the focus away from the game (the game then suspends itself).
xclock -geometry 100x100+1800+0 >/dev/null 2>&1 &
clock=$!
clockwin=
for _ in $(seq 100); do
  clockwin=$(xdotool search --onlyvisible --pid "$clock" 2>/dev/null | head -n 1)
  [ -n "$clockwin" ] && break
  sleep 0.05
done

# phase PID NAME: measures `secs` seconds of CPU and records the phase's wall-clock span.
# In play, Left and Right are held in turns the whole time.
phase() {
  local pid=$1 name=$2 a b t0 t1
  t0=$(now_ms); a=$(cpu_ticks "$pid")
  if [ "$name" = play ]; then
    local end=$((SECONDS + secs))
    while [ $SECONDS -lt $end ]; do hold_noted Left; hold_noted Right; done
  else
    sleep "$secs"
  fi
  b=$(cpu_ticks "$pid"); t1=$(now_ms)
  # CPU seconds per minute of wall time.
  echo "$name $t0 $t1 $(echo "scale=2; 60*($b-$a)/$ticks*1000/($t1-$t0)" | bc)" >>"$work/phases"
}

# field FIELD FROM TO HOW: the average (avg) or maximum (max) of FIELD over the statistics
# lines written between FROM and TO (wall-clock ms). A field like render_ms=avg/max gives
# its maximum part with max.
field() {
  awk -v f="$1" -v from="$2" -v to="$3" -v how="$4" '
    /frames=/ {
      t = 0; v = ""
      for (i = 1; i <= NF; i++) {
        split($i, kv, "=")
        if (kv[1] == "t_ms") t = kv[2]
        if (kv[1] == f) v = kv[2]
      }
      # The first line of a span may hold frames from before it.
      if (t <= from + 1100 || t > to + 100 || v == "") next
      n = split(v, parts, "/"); x = (how == "max" && n > 1) ? parts[2] : parts[1]
      sum += x; cnt++; if (x > mx) mx = x
    }
    END { if (!cnt) print "NA"; else if (how == "max") printf "%.1f\n", mx; else printf "%.1f\n", sum / cnt }
  ' "$stats"
}

# passq FROM TO: "p50/p99" of the play passes: the median of the per-second medians and
# the largest per-second 99th percentile (the lines carry pass_ms=<p50>/<p99>).
passq() {
  awk -v from="$1" -v to="$2" '
    /frames=/ {
      t = 0; v = ""
      for (i = 1; i <= NF; i++) {
        split($i, kv, "=")
        if (kv[1] == "t_ms") t = kv[2]
        if (kv[1] == "pass_ms") v = kv[2]
      }
      if (t <= from + 1100 || t > to + 100 || v == "") next
      split(v, q, "/"); med[++n] = q[1] + 0; if (q[2] + 0 > p99) p99 = q[2] + 0
    }
    END {
      if (!n) { print "NA"; exit }
      for (i = 2; i <= n; i++) for (j = i; j > 1 && med[j - 1] > med[j]; j--) { x = med[j]; med[j] = med[j - 1]; med[j - 1] = x }
      printf "%.1f/%.1f\n", med[int((n + 1) / 2)], p99
    }
  ' "$stats"
}

# keyq: "p50/p99 n" of the key-to-screen latency in play (ms): from each noted press to the
# first presented frame that shows the piece moved (the game's piece_shown event, written
# with the time after that frame's swap: a step draws the piece where it was, sliding into
# its new column from the next update on). A press whose piece could not move (a wall, a
# landing) has no such frame within 200 ms and is not counted; n is the number counted.
keyq() {
  awk '
    FNR == NR { press[++np] = $1 + 0; next }
    /event=piece_shown/ { split($1, kv, "="); ev[++ne] = kv[2] + 0 }
    END {
      j = 1
      for (i = 1; i <= np; i++) {
        while (j <= ne && ev[j] < press[i]) j++
        if (j <= ne && ev[j] - press[i] <= 200) lat[++n] = ev[j] - press[i]
      }
      if (!n) { print "NA"; exit }
      for (i = 2; i <= n; i++) for (k = i; k > 1 && lat[k - 1] > lat[k]; k--) { x = lat[k]; lat[k] = lat[k - 1]; lat[k - 1] = x }
      r99 = int(0.99 * (n - 1) + 1.5)
      printf "%d/%d %d\n", lat[int((n + 1) / 2)], lat[r99], n
    }
  ' "$work/presses" "$stats"
}

# visible_wait PID TITLE: waits (polling every 10 ms, up to 4 s) for the process's window.
visible_wait() {
  local w=
  for _ in $(seq 400); do
    w=$(xdotool search --onlyvisible --pid "$1" --name "$2" 2>/dev/null | head -n 1)
    [ -n "$w" ] && break
    sleep 0.01
  done
  echo "$w"
}

# run_baseline SIZE: the bare GL window: launch to visible window and peak memory; sets
# base_peak for the games of the same size in this round and prints its row.
run_baseline() {
  local size=$1 w h flag= t0 pid wid visible kib
  w=${size%x*} h=${size#*x}
  [ "$size" = 1920x1080 ] && flag=--fullscreen
  t0=$(now_ms)
  "$baseline" "$w" "$h" 3 $flag >"$work/baseline.out" 2>&1 &
  pid=$!
  wid=$(visible_wait "$pid" '^GL baseline$')
  visible=$(( $(now_ms) - t0 ))
  [ -n "$wid" ] || visible=NA
  wait "$pid"
  kib=$(awk '/peak_kib/ {print $2}' "$work/baseline.out")
  base_peak[$size]=$(echo "scale=1; ${kib:-0} / 1024" | bc)
  printf '%-22s %-9s %7s %7s %7s %6s %6s %6s %6s %-15s %11s %6s %7s %6s %4s\n' "gl_baseline" "$size" "$visible" \
    NA NA NA NA NA NA NA NA NA "${base_peak[$size]}" 0 0
}

# run EXE WIDTH: one run of the game; prints one table row.
run() {
  local exe=$1 size=$2 home pid t0 wid visible first menu peak
  home=$(mktemp -d "$work/home.XXXX")
  stats="$home/stats.txt"
  : >"$work/phases"
  : >"$work/presses"
  t0=$(now_ms)
  (cd "$home" && FROBBLE_STATS="$stats" exec "$exe" >"$home/out.log" 2>&1) &
  pid=$!
  wid=$(visible_wait "$pid" '^Frobble Blocks$')
  visible=$(( $(now_ms) - t0 ))
  [ -n "$wid" ] || { echo "no window"; kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; return; }
  xdotool windowfocus --sync "$wid" 2>/dev/null
  sleep 1.5
  first=$(awk -v t0="$t0" '/event=first_frame/ {split($1, kv, "="); print kv[2] - t0; exit}' "$stats")
  menu=$(awk -v t0="$t0" '/event=menu/ {split($1, kv, "="); print kv[2] - t0; exit}' "$stats")
  if [ "$size" = 1920x1080 ]; then
    hold F11
    sleep 2
    wid=$(xdotool search --onlyvisible --pid "$pid" --name '^Frobble Blocks$' 2>/dev/null | head -n 1)
    xdotool windowfocus --sync "$wid" 2>/dev/null
    sleep 1
  fi
  phase "$pid" menu
  hold Return
  sleep 1
  phase "$pid" play
  hold Escape
  sleep 1
  phase "$pid" pause
  [ -n "$clockwin" ] && xdotool windowfocus --sync "$clockwin" 2>/dev/null
  sleep 1
  phase "$pid" suspended
  xdotool windowfocus --sync "$wid" 2>/dev/null
  sleep 0.5
  peak=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status" 2>/dev/null)
  xdotool key F4
  local status=NA
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
  wait "$pid"; status=$?

  local row="" p t_from t_to c
  for p in menu play pause suspended; do
    read -r _ t_from t_to c < <(grep "^$p " "$work/phases")
    row+=" $c"
    eval "from_$p=$t_from to_$p=$t_to"
  done
  local draws="$(field draws_per_frame "$from_menu" "$to_menu" avg)/$(field draws_per_frame "$from_play" "$to_play" avg)/$(field draws_per_frame "$from_pause" "$to_pause" avg)"
  local switches passmax fps key
  switches=$(field texture_switches_per_frame "$from_play" "$to_play" avg)
  key=$(keyq)
  passmax="$(passq "$from_play" "$to_play")/$(field pass_ms_max "$from_play" "$to_play" max)"
  fps=$(field presented "$from_play" "$to_play" avg)
  local base=${base_peak[$size]:-0} share=NA
  [ -n "$peak" ] && share=$(echo "scale=1; $peak - $base" | bc)
  printf '%-22s %-9s %7s %7s %7s %s %-15s %6s %11s %6s %7s %6s %4s %s\n' "$(basename "$(dirname "$exe")")/$(basename "$exe")" \
    "$size" "$visible" "${first:-NA}" "${menu:-NA}" "$(printf '%6s %6s %6s %6s' $row)" "$draws" "${switches:-NA}" "$passmax" "$fps" \
    "${peak:-NA}" "$share" "$status" "$key"
}

declare -A base_peak
[ -x "$baseline" ] || echo "bench_game.sh: no $baseline: shares are against 0" >&2
echo "cpu columns: CPU seconds per minute (all threads); draws: per drawn frame menu/play/pause;"
echo "tex_sw: texture switches per drawn frame in play (flushes on another texture than the one before);"
echo "pass p50/p99/max: render+swap+updates in play (ms; see the header); fps: frames presented per second in play"
echo "key p50/p99 n: key press (XTest) to the first presented frame after the piece moved, ms, over n presses"
printf '%-22s %-9s %7s %7s %7s %6s %6s %6s %6s %-15s %6s %11s %6s %7s %6s %4s %s\n' game size visible first menu \
  menu_c play_c pause_c susp_c draws tex_sw pass_p50/p99/max fps peak_MiB share exit "key p50/p99 n"
for r in $(seq "$rounds"); do
  for size in 640x480 1920x1080; do
    [ -x "$baseline" ] && run_baseline "$size"
    for exe in "${exes[@]}"; do run "$exe" "$size"; done
  done
done

if [ -n "$peer" ]; then
  echo
  echo "Peer comparison ($peer):"
  kill "$clock" 2>/dev/null; clock=
  "$peer" "${exes[0]}" 20 2
fi
