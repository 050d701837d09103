#!/bin/bash
# bench_idle: what the game costs while a player looks at it, beside bare SDL2 and OpenGL
# windows of the same 800 x 480 in the same display at the same time (bench_idle_reference:
# one waiting for events, one drawing a full-screen textured quad 60 times a second).
#
# For each screen (the main menu, a level select page at rest, level 45c being
# played, its pause panel) the game and both references are measured over the same seconds:
# processor time as a percentage of one core, resident memory, and the frames presented per
# second (the game's own count, GLEAMIX_PROBE_FPS). The sound is on, through OpenAL Soft's
# null device where the machine has no sound card. Each figure is the median of the runs.
#
# Usage: bench_idle [seconds per screen (20)] [runs (3)]   (from the build folder, needs a
# display, xdotool)
set -uo pipefail
seconds=${1:-20}
runs=${2:-3}
build=$(cd "$(dirname "$0")" && pwd)
game=$build/gleamix
reference=$build/bench_idle_reference
[ -x "$game" ] && [ -x "$reference" ] && [ -x "$build/bench_idle_profile" ] || { echo "bench_idle: run it from the build folder" >&2; exit 1; }
[ -n "${DISPLAY:-}" ] || { echo "bench_idle: needs a display" >&2; exit 1; }
command -v xdotool >/dev/null || { echo "bench_idle: needs xdotool" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
ticks=$(getconf CLK_TCK)
export ALSOFT_DRIVERS=${ALSOFT_DRIVERS:-null}
unset GLEAMIX_UNATTENDED

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
resident_mib() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$1/status" 2>/dev/null; }

wait_for_log() {
  local text=$1
  for _ in $(seq 300); do
    grep -qF -- "$text" "$work/log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "bench_idle: the game never logged: $text" >&2
  exit 1
}

game_window() {
  window=""
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --class '' 2>/dev/null); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "Gleamix" ] && { window=$id; return; }
    done
    sleep 0.1
  done
  echo "bench_idle: no game window" >&2
  exit 1
}

press() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key "$@"
  sleep 0.4
}

launch() {
  mkdir -p "$work/data"
  (cd "$build" && XDG_DATA_HOME="$work/data" GLEAMIX_PROBE_FPS=1 exec "$game" "$@") \
    >"$work/log" 2>&1 &
  game_pid=$!
  pids+=("$game_pid")
}

stop_game() {
  kill "$game_pid" 2>/dev/null
  wait "$game_pid" 2>/dev/null
}

# The reference windows: started before a level is, as a window that appears takes the
# focus, and a game that loses the focus pauses itself as it would for a player.
start_references() {
  "$reference" wait >"$work/wait.out" &
  wait_pid=$!
  "$reference" quad >"$work/quad.out" &
  quad_pid=$!
  pids+=("$wait_pid" "$quad_pid")
  sleep 2  # both windows up and settled
}

stop_references() {
  kill "$wait_pid" "$quad_pid" 2>/dev/null
  wait "$wait_pid" "$quad_pid" 2>/dev/null
  wait_pid="" quad_pid=""
  [ -f "$work/figures" ] && sed -i "s/QFPS/$(quad_rate)/" "$work/figures"
}

quad_rate() {
  awk '/^reference: presented/ { if ($6 > 0) printf "%.2f", ($3 - 1) * 1000 / $6 }' \
    "$work/quad.out"
}

# measure NAME: the game and both references over the same seconds (the references started
# for it unless they already run); appends
# "NAME game_cpu wait_cpu quad_cpu game_mib quad_mib game_fps quad_fps run_fps" to
# $work/figures (game_fps: frames presented; run_fps: frames run, drawn or not, the pacing;
# quad_fps over the quad window's life).
wait_pid="" quad_pid=""
measure() {
  local name=$1
  local own=0
  [ -n "$quad_pid" ] || { start_references; own=1; }
  local lines_before
  lines_before=$(wc -l <"$work/log")
  local g0 w0 q0 g1 w1 q1
  g0=$(cpu_ticks "$game_pid") w0=$(cpu_ticks "$wait_pid") q0=$(cpu_ticks "$quad_pid")
  sleep "$seconds"
  g1=$(cpu_ticks "$game_pid") w1=$(cpu_ticks "$wait_pid") q1=$(cpu_ticks "$quad_pid")
  local game_mib quad_mib
  game_mib=$(resident_mib "$game_pid") quad_mib=$(resident_mib "$quad_pid")
  [ "$own" = 1 ] && stop_references
  # a quad window still running has not told its count yet: filled in when it stops
  local quad_fps=QFPS
  [ "$own" = 1 ] && quad_fps=$(quad_rate)
  # frames the game presented in the window: its counts of each second, summed
  local fps
  fps=$(tail -n +"$((lines_before + 1))" "$work/log" | awk -v s="$seconds" '
      /^probe: presented [0-9]+ frames in [0-9]+ ms/ { f += $3; ms += $6 }
      END { if (ms > 0) printf "%.2f", f * 1000 / ms; else printf "0.00" }')
  local run_fps
  run_fps=$(tail -n +"$((lines_before + 1))" "$work/log" | awk '
      /^probe: ran [0-9]+ frames in [0-9]+ ms/ { f += $3; ms += $6 }
      END { if (ms > 0) printf "%.2f", f * 1000 / ms; else printf "0.00" }')
  local percent='{printf "%.1f", ($2 - $1) * 100 / t / s}'
  echo "$name $(echo "$g0 $g1" | awk -v t="$ticks" -v s="$seconds" "$percent")" \
    "$(echo "$w0 $w1" | awk -v t="$ticks" -v s="$seconds" "$percent")" \
    "$(echo "$q0 $q1" | awk -v t="$ticks" -v s="$seconds" "$percent")" \
    "$game_mib $quad_mib $fps ${quad_fps:-0} $run_fps" >>"$work/figures"
}

for run in $(seq "$runs"); do
  rm -rf "$work/data"
  # The main menu, then the level select on a profile with every level won (no arrow hints
  # at another page).
  mkdir -p "$work/data/Gleamix"
  (cd "$build" && ./bench_idle_profile "$work/data/Gleamix/profile.zsp" >/dev/null) || exit 1
  launch
  game_window
  wait_for_log "Showing CGameMenuScene..."
  sleep 3
  measure menu
  press Left
  press Return
  wait_for_log "Showing CLevelSelectScene..."
  sleep 3
  measure select
  stop_game
  rm -rf "$work/data"
  # Level 45c: its help page and intro closed with Enter, the level played with the clock
  # running; then its pause panel. The references run through both.
  start_references
  launch /m1 /l45 /d2
  game_window
  wait_for_log "Showing CGameScene... [DONE]"
  sleep 3
  for _ in 1 2 3 4 5; do
    grep -qF "Destroying CBegGameLayer..." "$work/log" && break
    press Return
    sleep 1
  done
  wait_for_log "Destroying CBegGameLayer..."
  sleep 1
  measure level
  press Escape
  wait_for_log "Creating CPausingLayer [START]"
  sleep 3
  measure pause
  stop_references
  stop_game
done

median() { sort -n | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
column_median() { awk -v n="$1" -v c="$2" '$1 == n {print $c}' "$work/figures" | median; }

echo "bench_idle: $runs runs of ${seconds} s per screen, medians; CPU in % of one core"
printf "%-8s %8s %8s %8s %8s %8s %8s %8s %9s %9s %8s\n" screen game wait quad "x quad" "game fps" \
  "run fps" "quad fps" "game MiB" "quad MiB" "x quad"
for name in menu select level pause; do
  g=$(column_median "$name" 2) w=$(column_median "$name" 3) q=$(column_median "$name" 4)
  gm=$(column_median "$name" 5) qm=$(column_median "$name" 6) f=$(column_median "$name" 7)
  qf=$(column_median "$name" 8) rf=$(column_median "$name" 9)
  printf "%-8s %8.1f %8.1f %8.1f %7.2fx %8.2f %8.2f %8.2f %9.1f %9.1f %7.2fx\n" "$name" "$g" "$w" "$q" \
    "$(echo "$g $q" | awk '{print ($2 > 0) ? $1 / $2 : 0}')" "$f" "$rf" "$qf" "$gm" "$qm" \
    "$(echo "$gm $qm" | awk '{print ($2 > 0) ? $1 / $2 : 0}')"
done
