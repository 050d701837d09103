#!/bin/bash
# The guard: reruns the recorded games and compares their output line for line with
# tests/guard/fixtures/out/, apart from the lines allowed_lines.txt names.
#
#     tests/guard/guard.sh [--record] BUILD_DIR
#
# BUILD_DIR holds gleamix-sim, gleamix_soak, tests/guard/guard_window_sessions, assets.zpk
# and config.zcd. The window parts need an X display (DISPLAY). --record writes the corpus
# and the outputs anew instead of comparing (see README.md: review the diff before
# committing it).
set -u
here=$(cd "$(dirname "$0")" && pwd)
record=0
if [ "${1:-}" = --record ]; then record=1; shift; fi
if [ $# -ne 1 ]; then
    echo "usage: guard.sh [--record] BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd) || exit 2
fixtures=$here/fixtures
sim=$build/gleamix-sim
soak=$build/gleamix_soak
window=$build/tests/guard/guard_window_sessions
for tool in "$sim" "$soak" "$window"; do
    [ -x "$tool" ] || { echo "guard: $tool is not built" >&2; exit 2; }
done
work=$(mktemp -d /tmp/gleamix-guard-XXXXXX)
trap 'rm -rf "$work"' EXIT
# The player's own settings never reach a recording.
export XDG_CONFIG_HOME="$work/config"
jobs=$(nproc 2>/dev/null || echo 4)
[ "$jobs" -gt 8 ] && jobs=8

if [ $record = 1 ]; then
    "$build/tests/guard/guard_make_corpus" "$fixtures" "$fixtures/assets/xdesc/mission1.zcd" ||
        exit 1
fi

# Lines allowed to leave the output, and paths that differ from run to run: both sides of the
# comparison are written through this.
normalise() {
    grep -v -E -f <(grep -v -E '^(#|$)' "$here/allowed_lines.txt") |
        sed -E -e "s#$fixtures#<fixtures>#g" -e "s#$build#<build>#g" \
            -e 's#/tmp/gleamix-play-[A-Za-z0-9]{6}#<play folder>#g'
}

# One simulator game: a heading, its output, what it said on stderr and its exit code.
play() {
    local mission=$1 level=$2 variant=$3 seed=$4 script=$5 out=$6
    {
        echo "=== gleamix-sim --mission $mission --level $level --variant $variant --seed $seed $script"
        "$sim" --dir "$fixtures" --mission "$mission" --level "$level" --variant "$variant" \
            --seed "$seed" "$fixtures/$script" 2>"$out.err"
        echo "=== exit $?"
        sed 's/^/stderr: /' "$out.err"
    } >"$out"
    rm -f "$out.err"
}
export -f play
export sim fixtures

mkdir -p "$work/sim" "$work/out"
# The soak and the window sessions run from the build folder, as the game does, beside the
# simulator's games. Seven soak levels meet every detour of its bot once and one visit to the
# main menu; the memory figure means nothing over seven levels (soak_30_levels judges it).
# Both play the frozen mission and interface, the rest of the data from the build.
(cd "$build" && "$soak" --levels 7 --seed 1 --no-memory-verdict --log "$work/soak.log" \
    --xdesc "$fixtures/assets/xdesc/mission1.zcd" --xdesc "$fixtures/assets/xdesc/interface.zcd" \
    >"$work/soak.stdout" 2>&1) &
soak_job=$!
(cd "$build" && "$window" --log "$work/window.log" >"$work/window.stdout" 2>&1) &
window_job=$!

awk '{ printf "%s %s %s %s %s %s/sim/%05d\n", $1, $2, $3, $4, $5, w, NR }' w="$work" \
    "$fixtures/cases.txt" | xargs -P "$jobs" -L 1 bash -c 'play "$@"' _
for mission in 1 2; do
    name=sim_mission$mission.txt
    [ $mission = 2 ] && name=sim_corpus.txt
    awk -v m=$mission '$1 == m { printf "%05d\n", NR }' "$fixtures/cases.txt" |
        while read -r n; do cat "$work/sim/$n"; done | normalise >"$work/out/$name"
done

wait $soak_job ||
    { tail -40 "$work/soak.stdout"; echo "guard: the soak failed" >&2; exit 1; }
wait $window_job ||
    { tail -40 "$work/window.stdout"; echo "guard: the window sessions failed" >&2; exit 1; }
normalise <"$work/soak.log" >"$work/out/soak.txt"
normalise <"$work/window.log" >"$work/out/window.txt"

if [ $record = 1 ]; then
    mkdir -p "$fixtures/out"
    cp "$work"/out/*.txt "$fixtures/out/"
    echo "guard: recorded $(ls "$work/out" | wc -l) outputs into $fixtures/out"
    exit 0
fi

status=0
for actual in "$work"/out/*.txt; do
    name=$(basename "$actual")
    expected=$fixtures/out/$name
    if [ ! -f "$expected" ]; then
        echo "guard: no recording $expected"
        status=1
        continue
    fi
    difference=$(cmp "$expected" "$actual" 2>&1) && continue
    status=1
    line=$(echo "$difference" | sed -n -E 's/.*line ([0-9]+).*/\1/p')
    echo "guard: $expected:${line:-?}: the output differs from the recording from here on"
    game=$(awk -v n="${line:-0}" 'NR > n { exit } /^=== gleamix-sim/ { h = $0 } END { print h }' \
        "$expected")
    [ -n "$game" ] && echo "guard: in the game ${game#=== }"
    diff -u --label "recorded $name" --label "now $name" "$expected" "$actual" | head -40
done
[ $status = 0 ] && echo "guard: every output matches its recording"
exit $status
