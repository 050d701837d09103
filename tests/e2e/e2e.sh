#!/usr/bin/env bash
# End-to-end tests of the real program: e2e.sh CASE GAME_BINARY FIXTURES
# Runs from the build folder (assets.zpk and config.zcd). Every case gets a virtual display
# of its own, a game folder of its own (copies of the container and the configuration, plus
# the fixture mission as a loose override) and a temporary XDG_DATA_HOME for the profile.
set -u
case_name=$1
game=$2
fixtures=$3
build=$(pwd)

work=$(mktemp -d /tmp/gleamix-e2e.XXXXXX)
game_pid="" xvfb_pid="" wm_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL ($case_name): $*"
  echo "---- game log"
  tail -n 60 "$work/log" 2>/dev/null
  exit 1
}

start_display() {
  for n in $(seq 140 220); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
      Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
      xvfb_pid=$!
      export DISPLAY=":$n"
      for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$n" ] && xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
        sleep 0.1
      done
    fi
  done
  fail "no virtual display"
}

start_window_manager() {
  command -v openbox >/dev/null || fail "openbox is not installed"
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  sleep 1
}

prepare_game_folder() {
  mkdir -p "$work/game" "$work/data"
  cp "$build/assets.zpk" "$build/config.zcd" "$work/game/"
  cp -r "$fixtures/assets" "$work/game/"
  export XDG_DATA_HOME="$work/data"
  unset GLEAMIX_UNATTENDED  # the start-up boxes are part of what is tested
  export ALSOFT_DRIVERS=null
}

launch() {
  (cd "$work/game" && exec "$game" "$@") >"$work/log" 2>&1 &
  game_pid=$!
}

# wait_for_log TEXT [SECONDS]: until the game's log holds the text.
wait_for_log() {
  local text=$1 limit=${2:-30}
  for _ in $(seq $((limit * 10))); do
    grep -qF -- "$text" "$work/log" 2>/dev/null && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qF -- "$text" "$work/log" 2>/dev/null || fail "the log never said: $text"
}

# wait_for_exit [SECONDS]: the game's exit code in $exit_code.
wait_for_exit() {
  local limit=${1:-20}
  for _ in $(seq $((limit * 10))); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "the game did not end"
  wait "$game_pid"
  exit_code=$?
  game_pid=""
}

# find_window NAME: the id of the visible window with that exact name, in $window.
# (SDL sets titles as UTF-8, which `xdotool search --name` misses.)
find_window() {
  local name=$1
  window=""
  for _ in $(seq 100); do
    for id in $(xdotool search --onlyvisible --class '' 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ]; then
        window=$id
        return 0
      fi
    done
    sleep 0.1
  done
  fail "no window named $name"
}

# Window geometry in $win_x $win_y $win_w $win_h.
read_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$window" | sed 's/^/win_/')"
  win_x=$win_X win_y=$win_Y win_w=$win_WIDTH win_h=$win_HEIGHT
}

# click X Y: a left click at design-area pixels of an 800 x 480 window.
click() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.1
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
  sleep 0.4
}

press() {
  xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key "$@"
  sleep 0.3
}

screenshot() { import -window root "$build/e2e_$1.png" 2>/dev/null; }

# Pixel colour of the screen at (x, y) as "r,g,b".
pixel() {
  import -window root "$work/pixel.png" 2>/dev/null
  convert "$work/pixel.png" -format "%[fx:int(255*p{$1,$2}.r)],%[fx:int(255*p{$1,$2}.g)],%[fx:int(255*p{$1,$2}.b)]" info:
}

# The main menu's close button (the lowest of the side buttons).
quit_from_menu() {
  click 753 400
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing"
}

start_and_quit() {
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  screenshot main_menu
  quit_from_menu
}

# A missing file shows its box; Escape answers Cancel (exit code 1); Retry after the file is
# back goes on to the main menu.
missing_file() {
  local file=$1 text=$2
  mv "$work/game/$file" "$work/$file"
  launch
  find_window Error
  wait_for_log "$text"
  press Escape
  wait_for_exit
  [ "$exit_code" -eq 1 ] || fail "exit code $exit_code after Cancel"

  launch
  find_window Error
  mv "$work/$file" "$work/game/$file"
  press Return
  wait_for_log "Showing CGameMenuScene..."
  find_window Gleamix
  quit_from_menu
}

missing_container() { missing_file assets.zpk "assets.zpk"; }
missing_config() { missing_file config.zcd "config.zcd"; }

direct_start() {
  launch /m1 /l1 /d0
  wait_for_log "Showing CGameScene... [DONE]"
  find_window Gleamix
  kill -TERM "$game_pid"
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM"
}

# A level the mission does not hold could never be saved: the game starts at the menu.
bad_direct_start() {
  launch /m1 /l40 /d0
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  grep -qF "Showing CGameScene..." "$work/log" && fail "a level that does not exist was started"
  find_window Gleamix
  quit_from_menu
}

fullscreen_toggle() {
  start_window_manager
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  read_geometry
  local x=$win_x y=$win_y w=$win_w h=$win_h
  press alt+Return
  wait_for_log "zorvane: Switching fullscreen  windowed mode."
  sleep 1
  read_geometry
  [ "$win_w" -eq 1280 ] && [ "$win_h" -eq 800 ] || fail "full screen is ${win_w}x${win_h}"
  screenshot fullscreen
  # 800 x 480 shown whole on 1280 x 800: scaled by 1.6 to 1280 x 768, bands of 16 above and
  # below, so the aspect ratio stays.
  [ "$(pixel 640 4)" = "0,0,0" ] || fail "no band above the game in full screen"
  [ "$(pixel 640 400)" != "0,0,0" ] || fail "the game is not drawn in full screen"
  press alt+Return
  sleep 1
  read_geometry
  [ "$win_w" -eq "$w" ] && [ "$win_h" -eq "$h" ] || fail "window ${win_w}x${win_h}, was ${w}x${h}"
  [ "$win_x" -eq "$x" ] && [ "$win_y" -eq "$y" ] || fail "window at $win_x,$win_y, was $x,$y"
  [ "$(grep -c "Switching fullscreen" "$work/log")" -eq 2 ] || fail "toggled more than twice"
  quit_from_menu
}

minimise_pauses_music() {
  start_window_manager
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  xdotool windowminimize "$window"
  wait_for_log "zorvane: Music = DISABLED"
  xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
  wait_for_log "zorvane: Music = ENABLED"
  quit_from_menu
}

# Menu -> level select -> level 1 -> one tap wins -> back to the menu -> quit; the next start
# reads the won level back from the profile.
full_game() {
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  click 530 100  # play
  wait_for_log "Showing CLevelSelectScene..."
  sleep 1.5
  screenshot level_select
  click "$LEVEL1_X" "$LEVEL1_Y"
  wait_for_log "Showing CGameScene... [DONE]"
  sleep 3
  screenshot level_start
  # Past the help page and the intro (a tap closes each), then the tap that wins.
  for _ in 1 2 3; do
    grep -qF ":: Creating winer game layer [DONE]" "$work/log" && break
    click 400 240
    sleep 1.5
  done
  wait_for_log ":: Creating winer game layer [DONE]"
  sleep 2
  screenshot won
  [ -s "$XDG_DATA_HOME/Gleamix/profile.zsp" ] || fail "no profile written after the win"
  kill -TERM "$game_pid"
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
  "$build/zsp" dump "$XDG_DATA_HOME/Gleamix/profile.zsp" >"$work/profile.txt" ||
    fail "the saved profile does not load"
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  grep -qF "Can't" "$work/log" && fail "the profile was not read back"
  quit_from_menu
}

LEVEL1_X=${LEVEL1_X:-120}
LEVEL1_Y=${LEVEL1_Y:-330}

start_display
prepare_game_folder
"$case_name"
echo "PASS ($case_name)"
