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

# Xvfb picks a free display number itself and tells it through a file descriptor, so cases
# running side by side never share one.
start_display() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 200); do
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(head -n 1 "$work/display")"
      xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  fail "no virtual display"
}

# A loaded machine can take many seconds to start a manager or map a window: the waits below
# look for what the case needs, with generous bounds, rather than sleeping a fixed time.
start_window_manager() {
  command -v openbox >/dev/null || fail "openbox is not installed"
  # A display under load may turn a client away at its first connection: the manager is
  # started again (up to five times) while the display itself still answers.
  for _ in $(seq 5); do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    # The manager is ready once it names its check window on the root window.
    for _ in $(seq 600); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #' && return 0
      kill -0 "$wm_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$wm_pid" 2>/dev/null && fail "openbox did not start within 60 s"
    xdotool getdisplaygeometry >/dev/null 2>&1 ||
      fail "the display $DISPLAY went away: $(tail -n 5 "$work/openbox.log")"
    sleep 1
  done
  fail "openbox ended at start: $(tail -n 5 "$work/openbox.log")"
}

prepare_game_folder() {
  mkdir -p "$work/game" "$work/data"
  cp "$build/assets.zpk" "$build/config.zcd" "$work/game/"
  cp -r "$fixtures/assets" "$work/game/"
  export XDG_DATA_HOME="$work/data"
  export XDG_CONFIG_HOME="$work/config"  # the player's own settings, never the tester's
  unset GLEAMIX_UNATTENDED  # the start-up boxes are part of what is tested
  export ALSOFT_DRIVERS=null
}

launch() {
  (cd "$work/game" && exec "$game" "$@") >"$work/log" 2>&1 &
  game_pid=$!
}

# launch_file_limited: the game may write no file bytes at all (a full disk that even root
# cannot bypass); its log goes through a pipe, which the limit does not cover.
launch_file_limited() {
  (cd "$work/game" && ulimit -f 0 && trap '' XFSZ && exec "$game" "$@") > >(cat >"$work/log") 2>&1 &
  game_pid=$!
}

# Wins level 1 of the fixture mission (one tap on its only smile, in the middle of the board),
# then ends the game; the profile then holds the win.
win_level_one() {
  launch /m1 /l1 /d0
  find_window Gleamix
  wait_for_log ":: Creating game scene [DONE]"
  sleep 2.5
  for _ in 1 2 3 4; do
    grep -qF ":: Creating winer game layer [DONE]" "$work/log" && break
    click 400 240
    sleep 1
  done
  wait_for_log ":: Creating winer game layer [DONE]"
  kill -TERM "$game_pid"
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after the win"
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

# log_count TEXT: how many lines of the game's log hold the text.
log_count() { grep -cF -- "$1" "$work/log" 2>/dev/null || true; }

# wait_for_managed: until the window manager has taken the window in (it sets WM_STATE), for
# 60 s at most; a request to minimise a window it does not manage yet would be lost.
wait_for_managed() {
  for _ in $(seq 600); do
    xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'window state: Normal' && return 0
    sleep 0.1
  done
  fail "the window manager did not take the window in within 60 s"
}

# minimise_until TEXT: minimises the window until the log holds the text once more than before,
# asking again every 5 s for 60 s at most (a busy manager or game may miss the first request).
minimise_until() {
  local text=$1 before
  before=$(log_count "$text")
  for _ in $(seq 12); do
    xdotool windowminimize "$window" 2>/dev/null
    for _ in $(seq 50); do
      [ "$(log_count "$text")" -gt "$before" ] && return 0
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended while minimised"
      sleep 0.1
    done
  done
  fail "minimised, the log never said: $text"
}

# restore_until TEXT: brings the window back until the log holds the text once more than
# before and the window is viewable again, for 60 s at most.
restore_until() {
  local text=$1 before
  before=$(log_count "$text")
  for _ in $(seq 12); do
    xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window" 2>/dev/null
    for _ in $(seq 50); do
      if [ "$(log_count "$text")" -gt "$before" ] &&
          xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; then
        return 0
      fi
      kill -0 "$game_pid" 2>/dev/null || fail "the game ended while restored"
      sleep 0.1
    done
  done
  fail "restored, the log never said: $text"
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
  for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --class '' 2>/dev/null); do
      if [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$name" ]; then
        window=$id
        return 0
      fi
    done
    sleep 0.1
  done
  fail "no window named $name within 60 s"
}

# wait_for_geometry W H [X Y]: until the window has that size (and place), for 30 s at most.
wait_for_geometry() {
  for _ in $(seq 300); do
    read_geometry
    if [ "$win_w" -eq "$1" ] && [ "$win_h" -eq "$2" ] &&
        { [ $# -lt 4 ] || { [ "$win_x" -eq "$3" ] && [ "$win_y" -eq "$4" ]; }; }; then
      return 0
    fi
    sleep 0.1
  done
  fail "window ${win_w}x${win_h} at $win_x,$win_y, expected $*"
}

# wait_for_pixel X Y TEST COLOUR: until the screen's pixel at (x, y) is (=) or is not (!=) the
# colour, for 30 s at most (a frame may still be on its way).
wait_for_pixel() {
  local colour
  for _ in $(seq 60); do
    colour=$(pixel "$1" "$2")
    [ "$colour" "$3" "$4" ] && return 0
    sleep 0.5
  done
  fail "pixel $1,$2 is $colour, expected $3 $4"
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
  if [ -n "$wm_pid" ]; then
    xdotool windowactivate --sync "$window" 2>/dev/null
  else
    xdotool windowfocus --sync "$window" 2>/dev/null
  fi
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
# (A loaded machine may drop a click on a window that was just restored: try again, every 5 s
# for a minute at most.)
quit_from_menu() {
  for _ in $(seq 12); do
    click 753 400
    for _ in $(seq 50); do
      kill -0 "$game_pid" 2>/dev/null || break 2
      sleep 0.1
    done
  done
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing"
}

start_and_quit() {
  launch
  find_window Gleamix
  # Docks match the window to its launcher by class: the desktop entry's name.
  xdotool search --class '^io\.gleamix\.Gleamix$' 2>/dev/null | grep -qx "$window" ||
    fail "the window's class is $(xprop -id "$window" WM_CLASS), not io.gleamix.Gleamix"
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  screenshot main_menu
  quit_from_menu
}

# No display to show the game: one line on standard error and exit code 1 at once, whether no
# session is named at all or the one named is not there (where SDL would fall back to drawing
# off screen, or with the X11 driver forced, to a misleading OpenGL box).
no_display() {
  local setting
  for setting in "DISPLAY= WAYLAND_DISPLAY=" "DISPLAY=:4999 WAYLAND_DISPLAY=" \
      "DISPLAY=:4999 WAYLAND_DISPLAY= SDL_VIDEODRIVER=x11"; do
    (cd "$work/game" && exec env $setting "$game") >"$work/log" 2>"$work/stderr" &
    game_pid=$!
    wait_for_exit 10
    [ "$exit_code" -eq 1 ] || fail "exit code $exit_code with $setting"
    grep -qxF "no display: Gleamix needs a graphical session" "$work/stderr" ||
      fail "with $setting, standard error said: $(cat "$work/stderr")"
  done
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

# A direct start plays the level's music from its start, never the menu's first.
direct_start() {
  launch /m1 /l1 /d0
  wait_for_log "Showing CGameScene... [DONE]"
  find_window Gleamix
  wait_for_log "Play MUS - music/level1_intro.ogg"
  grep -qF "lvlmenu" "$work/log" && fail "the menu's music was started: $(grep -F lvlmenu "$work/log")"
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
  wait_for_geometry 1280 800
  # 800 x 480 shown whole on 1280 x 800: scaled by 1.6 to 1280 x 768, bands of 16 above and
  # below, so the aspect ratio stays.
  wait_for_pixel 640 400 != "0,0,0"
  screenshot fullscreen
  [ "$(pixel 640 4)" = "0,0,0" ] || fail "no band above the game in full screen"
  press alt+Return
  wait_for_geometry "$w" "$h" "$x" "$y"
  [ "$(grep -c "Switching fullscreen" "$work/log")" -eq 2 ] || fail "toggled more than twice"
  quit_from_menu
}

minimise_pauses_music() {
  start_window_manager
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  wait_for_managed
  minimise_until "zorvane: Music = DISABLED"
  restore_until "zorvane: Music = ENABLED"
  quit_from_menu
}

# A level being played pauses when its window is minimised, and the pause panel is there when
# the window comes back; minimised over the help page (or the intro) it does not.
minimise_pauses_the_level() {
  start_window_manager
  launch /m1 /l1 /d0
  find_window Gleamix
  wait_for_log ":: Creating game scene [DONE]"
  sleep 2.5
  xdotool windowminimize "$window"
  wait_for_log "zorvane: Music = DISABLED"
  xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
  wait_for_log "zorvane: Music = ENABLED"
  grep -qF "gleamix: the window went to the background" "$work/log" &&
    fail "the help page paused the level"
  sleep 1
  click 400 240  # the help page goes, the intro comes and ends itself
  sleep 4
  grep -qF ":: Creating winer game layer" "$work/log" && fail "the click reached the board"
  xdotool windowminimize "$window"
  wait_for_log "gleamix: the window went to the background, the game pauses"
  wait_for_log ":: Creating pausing layer [DONE]"
  xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
  sleep 1.5
  screenshot minimised_and_back
  [ "$(grep -cF ":: Creating pausing layer [DONE]" "$work/log")" -eq 1 ] ||
    fail "more than one pause panel"
  kill -TERM "$game_pid"
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
}

# Menu -> level select -> level 1 (past its help page and intro) -> one tap wins -> leave
# -> menu -> quit; the profile holds the win, and the next start reads it back.
full_game() {
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  click 530 100  # play
  wait_for_log "Showing CLevelSelectScene..."
  sleep 1.5
  screenshot level_select
  click 80 180  # level 1
  wait_for_log "Showing CGameScene... [DONE]"
  sleep 3
  screenshot help_page
  # A tap closes the help page, another the intro, and the next cheers the only smile up.
  for _ in 1 2 3 4 5; do
    grep -qF ":: Creating winer game layer [DONE]" "$work/log" && break
    click 400 240
    sleep 1.5
  done
  wait_for_log ":: Creating winer game layer [DONE]"
  sleep 2  # the panel's buttons come after a second
  screenshot won
  click 300 330  # leave
  wait_for_log "Closing CGameScene... [DONE]"
  sleep 1
  click 368 52  # back to the menu
  wait_for_log "Closing CLevelSelectScene... [END]"
  sleep 1
  quit_from_menu

  local profile="$XDG_DATA_HOME/Gleamix/profile.zsp"
  "$build/zsp" dump "$profile" >"$work/profile.txt" || fail "the saved profile does not load"
  grep -qE "level +1: .*completed=yes +won: a=no b=yes" "$work/profile.txt" ||
    fail "level 1 is not recorded as won: $(cat "$work/profile.txt")"

  launch
  find_window Gleamix
  wait_for_log "---- profile.zsp path: \"$profile\""
  grep -qF "Invalid zsp" "$work/log" && fail "the saved profile was refused"
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  click 530 100
  wait_for_log "Showing CLevelSelectScene..."
  sleep 1.5
  screenshot level_select_after_win
  # The won level wears its badge at the foot of its slot; level 2's slot is plain there.
  [ "$(pixel 80 215)" != "$(pixel 240 215)" ] || fail "level 1 shows no badge after the win"
  click 368 52
  wait_for_log "Closing CLevelSelectScene... [END]"
  sleep 1
  quit_from_menu
}

# press_until TEXT KEY...: presses the keys until the game's log says the text (a key sent
# while a transition runs does nothing: try again, three times).
press_until() {
  local text=$1
  shift
  for _ in 1 2 3; do
    grep -qF -- "$text" "$work/log" && return 0
    press "$@"
    for _ in $(seq 30); do
      grep -qF -- "$text" "$work/log" && return 0
      sleep 0.1
    done
  done
  wait_for_log "$text"
}

# The same game with the keyboard alone (no mouse event at all): the first key shows the
# focus ring on the play button, Enter plays and picks the first open level, Enter closes the
# help page and the intro and taps the smile under the board cursor, the arrows walk the win
# panel to its leave button, Escape closes the level select and the menu's close button ends
# the game.
keyboard_game() {
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  screenshot keyboard_menu
  press Left  # nothing lies left of play: the ring shows on it
  sleep 0.5
  screenshot keyboard_focus_ring
  press_until "Showing CLevelSelectScene..." Return
  sleep 1.5
  screenshot keyboard_level_select
  press_until "Showing CGameScene... [START]" Return  # the first open level
  wait_for_log "Showing CGameScene... [DONE]"
  sleep 3
  for _ in 1 2 3 4; do
    grep -qF "Destroying CBegGameLayer..." "$work/log" && break
    press Return
    sleep 1
  done
  wait_for_log "Destroying CBegGameLayer..."
  press Right  # the board has one cell: the cursor stays, its ring shows
  sleep 0.5
  screenshot keyboard_board_cursor
  # (an intro that ended by itself just before the last Enter let that one tap already)
  grep -qF ":: Creating winer game layer [DONE]" "$work/log" || press Return
  wait_for_log ":: Creating winer game layer [DONE]"
  sleep 2  # the panel's buttons come after a second
  screenshot keyboard_won
  press_until "Closing CGameScene... [DONE]" Left Left Return  # from next past replay to leave
  sleep 1.5
  press_until "Closing CLevelSelectScene... [END]" Escape
  sleep 1.5
  # From play to the column of side buttons, and down to its lowest: close.
  press Right Down Down Down Down Down
  screenshot keyboard_close
  for _ in 1 2 3; do
    press Return
    for _ in $(seq 50); do
      kill -0 "$game_pid" 2>/dev/null || break 2
      sleep 0.1
    done
    press Right Down Down Down Down Down
  done
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after closing with Enter"

  local profile="$XDG_DATA_HOME/Gleamix/profile.zsp"
  "$build/zsp" dump "$profile" >"$work/profile.txt" || fail "the saved profile does not load"
  grep -qE "level +1: .*completed=yes +won: a=no b=yes" "$work/profile.txt" ||
    fail "level 1 is not recorded as won: $(cat "$work/profile.txt")"
}

# ---------------------------------------------------------------- faults

# A full disk while the menu saves the profile: the save fails with its log line, the game
# goes on, and the profile of the earlier win stays whole and loadable.
full_disk_keeps_profile() {
  win_level_one
  local profile="$XDG_DATA_HOME/Gleamix/profile.zsp"
  [ -s "$profile" ] || fail "no profile after the win"
  cp "$profile" "$work/profile.before"
  launch_file_limited
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  wait_for_log "Can't create file"
  quit_from_menu
  cmp -s "$profile" "$work/profile.before" || fail "the profile changed on a full disk"
  "$build/zsp" check "$profile" >/dev/null || fail "the profile no longer loads"
}

missing_profile_folder() {
  export XDG_DATA_HOME="$work/data/not/made/yet"
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  quit_from_menu
  "$build/zsp" check "$XDG_DATA_HOME/Gleamix/profile.zsp" >/dev/null ||
    fail "no profile in a folder made for it"
}

profile_folder_is_a_file() {
  echo "not a folder" >"$XDG_DATA_HOME/Gleamix"
  launch
  find_window Gleamix
  wait_for_log "possibly file with same name exists"
  quit_from_menu
  [ "$(cat "$XDG_DATA_HOME/Gleamix")" = "not a folder" ] || fail "the file in the way was changed"
}

# No OpenAL library at all: the game says so and starts with its fallback audio.
no_openal_library() {
  local library
  library=$(readlink -f "$(ldconfig -p | awk '/libopenal.so.1 / {print $NF; exit}')")
  [ -f "$library" ] || { echo "SKIP: OpenAL Soft is not installed"; exit 77; }
  unshare --mount true 2>/dev/null || { echo "SKIP: no mount namespaces here"; exit 77; }
  (cd "$work/game" && exec unshare --mount bash -c \
     "mount --bind /dev/null '$library' && exec '$game'") >"$work/log" 2>&1 &
  game_pid=$!
  find_window Gleamix
  wait_for_log "Can't load \"libopenal.so.1\""
  wait_for_log "Showing CGameMenuScene..."
  quit_from_menu
}

# No audio device: OpenAL Soft with no output driver it can open, and a device number beyond
# the list. The game says so and plays on without sound.
no_audio_device() {
  export ALSOFT_DRIVERS=no-such-driver
  sed -i 's/^\$OAL_Device:.*/$OAL_Device: 9/' "$work/game/config.zcd"
  launch
  find_window Gleamix
  wait_for_log "OAL Cant find specified device #9"
  wait_for_log "zorvane: OpenAL Error - Can't open Device"
  wait_for_log "Showing CGameMenuScene..."
  quit_from_menu
}

# A container cut short, or with a damaged entry table: the start-up box (answered Cancel
# when unattended) and exit code 1.
damaged_container() {
  export GLEAMIX_UNATTENDED=1
  local size
  size=$(stat -c %s "$work/game/assets.zpk")
  cp "$work/game/assets.zpk" "$work/assets.zpk.whole"
  head -c $((size / 2)) "$work/assets.zpk.whole" >"$work/game/assets.zpk"
  launch
  wait_for_exit
  [ "$exit_code" -eq 1 ] || fail "exit code $exit_code for a truncated container"
  grep -qF "assets.zpk" "$work/log" || fail "the truncated container was not named"
  # One byte of the entry table, which follows the 14-byte header.
  cp "$work/assets.zpk.whole" "$work/game/assets.zpk"
  local byte
  byte=$(od -An -tu1 -j20 -N1 "$work/game/assets.zpk" | tr -d ' ')
  printf "\\x$(printf %02x $((byte ^ 0xFF)))" |
    dd of="$work/game/assets.zpk" bs=1 seek=20 conv=notrunc 2>/dev/null
  launch
  wait_for_exit
  [ "$exit_code" -eq 1 ] || fail "exit code $exit_code for a damaged entry table"
}

# Broken loose override files (a layout file and a picture) change nothing but their own
# part: the menu still comes up and closes.
broken_overrides() {
  mkdir -p "$work/game/assets/xdesc" "$work/game/assets/sprites/board"
  printf '[AppMainMenu\n$$$ {{{ "unterminated' >"$work/game/assets/xdesc/interface.zcd"
  head -c 300 /dev/urandom >"$work/game/assets/sprites/board/faces_normal.png"
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  quit_from_menu
}

# Every key of the configuration in the wrong kind: every setting takes its default.
wrong_kind_config() {
  cat >"$work/game/config.zcd" <<'CONFIG'
$ScreenSize: "wide"
$Fullscreen: 1
$WindowPosition: {1.5, 2.5}
$scalefactor: {4, 1, 0, 1}
$MaxFrameRate: 30
$UseShaderEf: "yes"
$ShowDebugOSD: 1
$QualityObjs: 1.0
$OAL_Device: "default"
$MusicVolume: 75
$SoundVolume: yes
$MusicEnable: 1
$SoundEnable: 0
$SetLanguage: 2
$Local_Saves: "no"
$ConsoleOutput: 1
$ConsolePalette: {1, 2}
CONFIG
  launch
  find_window Gleamix
  wait_for_log "Creating common 800x480 screen."
  wait_for_log "zorvane: set max frame rate limit to 60.00 FPS"
  wait_for_log "Showing CGameMenuScene..."
  read_geometry
  [ "$win_w" -eq 800 ] && [ "$win_h" -eq 480 ] || fail "window ${win_w}x${win_h}"
  quit_from_menu
}

# A level whose board cannot be built: the game says so and stays at the menu.
broken_board() {
  sed -i 's/^\$field:"\^\^8O"/$field:"?!"/' "$work/game/assets/xdesc/mission1.zcd"
  launch /m1 /l1 /d0
  find_window Gleamix
  wait_for_log "WARNING: CGameScene create... Possible piece of shit!"
  sleep 1
  quit_from_menu
}


# ---------------------------------------------------------------- faults the player is told

# launch_unprivileged: as launch, but as a user whom permission bits stop (tests may run as
# root, who writes into read-only folders regardless).
launch_unprivileged() {
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$work" "$work/game"
    (cd "$work/game" && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
       env HOME="$work" "$game" "$@") >"$work/log" 2>&1 &
  else
    (cd "$work/game" && exec "$game" "$@") >"$work/log" 2>&1 &
  fi
  game_pid=$!
}

# Wins level 1 once the intro has gone (a tap at the board's only smile until the panel).
tap_until_won() {
  wait_for_log ":: Creating game scene [DONE]"
  sleep 2.5
  for _ in 1 2 3 4; do
    grep -qF ":: Creating winer game layer [DONE]" "$work/log" && break
    click 400 240
    sleep 1
  done
  wait_for_log ":: Creating winer game layer [DONE]"
}

# A win while the profile's folder is read-only: the panel says the progress could not be
# saved, the log names the path and the reason, and the profile on disk stays as it was.
save_into_read_only_folder() {
  win_level_one
  local folder="$XDG_DATA_HOME/Gleamix" profile="$XDG_DATA_HOME/Gleamix/profile.zsp"
  cp "$profile" "$work/profile.before"
  chmod 555 "$folder"
  launch_unprivileged /m1 /l1 /d1  # a first win in variant b: something to store
  find_window Gleamix
  tap_until_won
  wait_for_log "Showing notice: Progress could not be saved: the folder is read-only"
  wait_for_log "zorvane: Error: Can't create file profile.zsp"
  wait_for_log "zorvane: Error: Saving \"$profile\" failed: cannot write \"$profile\": Permission denied"
  sleep 0.5
  screenshot read_only_notice
  # The notice's dark band at the foot of the window, over the board's light colours.
  read_geometry
  local band
  band=$(pixel "$((win_x + 20))" "$((win_y + 440))")
  [ "${band%%,*}" -lt 90 ] || fail "no notice band at the foot of the window ($band)"
  kill -TERM "$game_pid"
  wait_for_exit 10
  chmod 755 "$folder"
  cmp -s "$profile" "$work/profile.before" || fail "the profile changed in a read-only folder"
}

# A link named like the old temporary file is neither written through nor in the way.
link_named_profile_tmp() {
  mkdir -p "$XDG_DATA_HOME/Gleamix"
  echo "not the profile" >"$work/victim"
  ln -s "$work/victim" "$XDG_DATA_HOME/Gleamix/profile.zsp.tmp"
  win_level_one
  [ "$(cat "$work/victim")" = "not the profile" ] || fail "the save wrote through the link"
  "$build/zsp" dump "$XDG_DATA_HOME/Gleamix/profile.zsp" >"$work/profile.txt" ||
    fail "no profile was saved"
  grep -qE "level +1: .*completed=yes" "$work/profile.txt" || fail "the win was not saved"
}

# A damaged profile at start: kept aside, and the player is told so on the menu.
refused_profile_notice() {
  mkdir -p "$XDG_DATA_HOME/Gleamix"
  echo "damaged" >"$XDG_DATA_HOME/Gleamix/profile.zsp"
  launch
  find_window Gleamix
  wait_for_log "Showing notice: Your progress file could not be read; it was kept as profile.zsp.bad"
  [ "$(cat "$XDG_DATA_HOME/Gleamix/profile.zsp.bad")" = "damaged" ] || fail "the damaged file is gone"
  screenshot refused_profile_notice
  quit_from_menu
}

# Broken pictures where the game reads them (every quality of the face sheet): each is named
# once, the menu and the level select go on, and the level that needs them says it cannot
# be loaded.
broken_pictures() {
  mkdir -p "$work/game/assets/sprites/board"
  for quality in lowres normal shires xhdres; do
    head -c 300 "$build/assets_stage/sprites/board/faces_$quality.png" \
      >"$work/game/assets/sprites/board/faces_$quality.png"
  done
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  click 530 100  # play
  wait_for_log "Showing CLevelSelectScene..."
  sleep 1.5
  click 80 180  # level 1
  wait_for_log "Showing notice: Level 1 could not be loaded"
  local named
  named=$(grep -c "Picture \"sprites/board/faces_.*\.png\" could not be decoded" "$work/log")
  [ "$named" -eq 1 ] || fail "the broken sheet was named $named times"
  grep -qF "PNG decoding failed: ?" "$work/log" && fail "a decoding failure without its reason"
  screenshot broken_pictures
  click 368 52  # back to the menu
  wait_for_log "Closing CLevelSelectScene... [END]"
  sleep 1
  quit_from_menu
}

# Broken screen files: a layout with a byte outside the language and a garbage cut-scene
# file are named with their line; Play still opens the level select and a level still starts.
broken_screen_files() {
  mkdir -p "$work/game/assets/xdesc"
  { printf '~ a value typed without quotes:\n$adm_baner_pos: \xd0\x94\n'
    cat "$build/assets_stage/xdesc/interface.zcd"; } >"$work/game/assets/xdesc/interface.zcd"
  head -c 200 /dev/urandom | tr -d '\000' >"$work/game/assets/xdesc/cutscene.zcd"
  printf '\xff\xfe garbage' >>"$work/game/assets/xdesc/cutscene.zcd"
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  wait_for_log "zorvane: Error: xdesc/interface.zcd:2:17: error: ZCD content error"
  sleep 1
  click 530 100  # play
  wait_for_log "Showing CLevelSelectScene..."
  wait_for_log "\"LevelSelect\" goes on with its defaults"
  sleep 1.5
  screenshot broken_layout_level_select
  click 80 180  # level 1
  wait_for_log "Showing CGameScene... [DONE]"
  grep -qF "\"xdesc/cutscene.zcd\" can't be read; the level goes on without it" "$work/log" ||
    fail "the broken cut-scene file was not named"
  kill -TERM "$game_pid"
  wait_for_exit 10
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM"
}

# Standard output closed by the program reading it ("gleamix | head"): the game plays on and
# ends normally.
closed_output() {
  (cd "$work/game" && exec "$game") > >(head -c 100 >/dev/null) 2>"$work/log" &
  game_pid=$!
  find_window Gleamix
  sleep 3  # well past the first hundred bytes of log
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended when its output was closed"
  kill -TERM "$game_pid"
  wait_for_exit 10
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM"
}


# Loose overrides reach the window icon, read before anything else: a broken icon picture
# beside the game is the one read (and refused), and the game starts all the same.
loose_window_icon() {
  mkdir -p "$work/game/assets/sprites/icon"
  echo "not a picture" >"$work/game/assets/sprites/icon/gleamix.png"
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  local icon menu
  icon=$(grep -n -m1 -F 'Get from HDD "assets/sprites/icon/gleamix.png"' "$work/log" | cut -d: -f1)
  menu=$(grep -n -m1 -F "Showing CGameMenuScene..." "$work/log" | cut -d: -f1)
  [ -n "$icon" ] || fail "the loose icon was never read"
  grep -qF "zorvane: Error: image data is neither PNG nor JPEG" "$work/log" ||
    fail "the broken icon was not refused"
  [ "$icon" -lt "$menu" ] || fail "the icon was read after the menu"
  quit_from_menu
}


# Settings that cannot work (a window of 32767 pixels, one of none with physical-size
# scaling, a frame in 1000 seconds): each is corrected with a line naming the key and the
# value used, and the game starts and ends on SIGTERM within 10 seconds.
clamped_settings() {
  local setting expected
  while IFS='|' read -r setting expected; do
    printf '%b\n' "$setting" >"$work/game/config.zcd"
    launch
    find_window Gleamix
    wait_for_log "$expected" 10
    wait_for_log "Showing CGameMenuScene..." 10
    kill -TERM "$game_pid"
    wait_for_exit 10
    [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM with $setting"
  done <<'SETTINGS'
$ScreenSize: {32767, 32767}|zorvane: Warning: ScreenSize 32767x32767 can't be shown, using
$ScreenSize: {0, 0}\n$scalefactor: {4.0, 1, 0.0, 1.0}|zorvane: Warning: ScreenSize 0x0 can't be shown, using 320x192
$MaxFrameRate: 0.001|zorvane: set max frame rate limit to 10.00 FPS
SETTINGS
  grep -qF "zorvane: Warning: MaxFrameRate 0.001 is outside 10.0 to 240.0, using 10.0" "$work/log" ||
    fail "the frame rate's correction was not logged"
}


# A Russian value typed without quotes in config.zcd: the start-up box names the line and
# column of the byte outside the language, and Cancel ends the game with exit code 1.
config_outside_the_language() {
  export GLEAMIX_UNATTENDED=1
  printf '~ settings\n$Fullscreen: no\n$SetLanguage: \xd1\x80\xd1\x83\n' >"$work/game/config.zcd"
  launch
  wait_for_exit 20
  [ "$exit_code" -eq 1 ] || fail "exit code $exit_code after the box"
  grep -qF "[Error] Error while reading file \"./config.zcd\"." "$work/log" || fail "no box"
  grep -qF "config.zcd:3:15: error: ZCD content error" "$work/log" ||
    fail "the box does not name the line: $(grep -A3 -F '[Error]' "$work/log")"
}

# One frame in a thousand seconds asked: kept to ten a second, and a quit request still ends
# the game at once.
slow_frames_quit_at_once() {
  sed -i 's/^\$MaxFrameRate:.*/$MaxFrameRate: 0.001/' "$work/game/config.zcd"
  launch
  find_window Gleamix
  wait_for_log "zorvane: Warning: MaxFrameRate 0.001 is outside 10.0 to 240.0, using 10.0"
  wait_for_log "limit to 10.00 FPS"
  wait_for_log "Showing CGameMenuScene..."
  sleep 0.5
  kill -TERM "$game_pid"
  wait_for_exit 1
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after SIGTERM"
}

# probe_lines: how many frame counts the game has logged (one at the first frame presented a
# second or more after the last count).
probe_lines() { grep -c "^probe: presented" "$work/log"; }

# A level being played presents frames; its pause panel, where nothing moves, presents none;
# the first key pressed over it is drawn at once.
still_pause_draws_nothing() {
  GLEAMIX_PROBE_FPS=1 launch /m1 /l1 /d0
  find_window Gleamix
  wait_for_log "Showing CGameScene... [DONE]"
  sleep 2
  for _ in 1 2 3 4; do
    grep -qF "Destroying CBegGameLayer..." "$work/log" && break
    press Return
    sleep 1
  done
  wait_for_log "Destroying CBegGameLayer..."
  local before
  before=$(probe_lines)
  sleep 2.5
  [ "$(probe_lines)" -gt "$before" ] || fail "the running level presented no frame in 2.5 s"
  press Escape
  wait_for_log "Creating CPausingLayer [START]"
  sleep 3  # the panel settles
  before=$(probe_lines)
  sleep 2.5
  [ "$(probe_lines)" -eq "$before" ] ||
    fail "the still pause panel presented frames: $(grep "^probe: presented" "$work/log" | tail -2)"
  press Down
  sleep 0.5
  [ "$(probe_lines)" -gt "$before" ] || fail "the key pressed over the pause panel was not drawn"
  grep "^probe: presented" "$work/log" | tail -1 | grep -qE "presented [1-9][0-9]* frames in ([3-9][0-9]{3}|[0-9]{5,}) ms" ||
    fail "the key's frame came after frames: $(grep "^probe: presented" "$work/log" | tail -1)"
  kill -TERM "$game_pid"
  wait_for_exit
}

# The settings panel from the main menu's button, a volume changed in it, the window moved
# and resized: the player's file holds all of it, and the next start opens the same way.
settings_survive_a_restart() {
  start_window_manager
  local settings="$XDG_CONFIG_HOME/Gleamix/config.zcd"
  launch
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  click 650 46  # the settings button, high on the right
  wait_for_log "Creating CSettingsPanel [DONE]"
  sleep 0.5
  screenshot settings_panel
  click 616 125  # the music volume's plus
  wait_for_log "zorvane: Setting MusicVolume changed to 80.0"
  click 658 62  # back, in the card's upper right corner
  wait_for_log "Closing CSettingsPanel..."
  [ -f "$settings" ] || fail "no settings file after a change"
  grep -qF '$MusicVolume: 80.0' "$settings" || fail "the volume was not saved: $(cat "$settings")"
  xdotool windowsize "$window" 1000 600
  xdotool windowmove "$window" 40 50
  wait_for_geometry 1000 600
  read_geometry
  local x=$win_x y=$win_y
  kill -TERM "$game_pid"
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
  grep -qF '$WindowSize: {1000, 600}' "$settings" || fail "no window size: $(cat "$settings")"
  grep -qF '$WindowPosition: {' "$settings" || fail "no window position: $(cat "$settings")"
  grep -q 'MusicEnable\|SoundEnable\|SetLanguage' "$settings" && fail "profile keys in $settings"

  launch
  find_window Gleamix
  wait_for_log "Creating 1000x600 screen as last left."
  wait_for_log "music volume =  80.0%"
  wait_for_geometry 1000 600 "$x" "$y"
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  # The panel in the larger window: the design area scaled by 1.25.
  xdotool mousemove --window "$window" 812 57 click 1
  wait_for_log "Creating CSettingsPanel [DONE]"
  sleep 0.5
  screenshot settings_panel_large
  kill -TERM "$game_pid"
  wait_for_exit
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code after the restart"
}

# A settings folder that cannot be written: the change is reported, the game plays on and
# ends normally.
settings_folder_read_only() {
  mkdir -p "$work/locked"
  chmod 555 "$work/locked"
  export XDG_CONFIG_HOME="$work/locked"
  launch_unprivileged
  find_window Gleamix
  wait_for_log "Showing CGameMenuScene..."
  sleep 1
  click 650 46
  wait_for_log "Creating CSettingsPanel [DONE]"
  click 616 125
  wait_for_log "zorvane: Error: Can't save user settings \"$work/locked/Gleamix/config.zcd\""
  click 658 62
  wait_for_log "Closing CSettingsPanel..."
  kill -TERM "$game_pid"
  wait_for_exit
  chmod 755 "$work/locked"
  [ "$exit_code" -eq 0 ] || fail "exit code $exit_code"
}

start_display
prepare_game_folder
"$case_name"
echo "PASS ($case_name)"
