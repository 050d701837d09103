#!/usr/bin/env bash
# packaging_test.sh install|deb BUILD_DIR SOURCE_DIR
#   install: `cmake --install` of the build into a temporary prefix: the tree, the desktop
#            entry, the metainfo, the icons, the launcher and every tool are checked.
#   deb:     scripts/build-packages builds the Debian packages (in BUILD_DIR/packages-build);
#            lintian must find no error or warning in them; they are unpacked with
#            dpkg-deb -x into a temporary root and the game is started from there.
# Prints "N passed, N failed" and exits 1 on any failure.
set -uo pipefail
mode="$1"
build="$(cd "$2" && pwd)"
source_dir="$(cd "$3" && pwd)"
work="$(mktemp -d /tmp/gleamix-packaging-XXXXXX)"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
passed=0
failed=0
check() {  # check WHAT COMMAND...
  local what="$1"
  shift
  if "$@" >"$work/check.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
    sed 's/^/    /' "$work/check.log" | head -30
  fi
}
app=io.gleamix.Gleamix
version=$(sed -n 's/^project(gleamix VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")

# answers_help_and_version TOOL: --help exits 0 with a usage text, --version names the version.
answers_help_and_version() {
  local out
  out="$("$1" --help)" || return 1
  grep -qi 'usage' <<<"$out" || { echo "no usage in: $out"; return 1; }
  out="$("$1" --version)" || return 1
  grep -qF "$version" <<<"$out" || { echo "--version said: $out"; return 1; }
}

# starts_to_menu LAUNCHER: the game comes up to its main menu and ends with 0 on SIGTERM.
starts_to_menu() {
  local launcher=$1 log="$work/game.log"
  XDG_DATA_HOME="$work/profile" ALSOFT_DRIVERS=null GLEAMIX_UNATTENDED=1 "$launcher" \
      >"$log" 2>&1 &
  game_pid=$!
  for _ in $(seq 1200); do
    grep -qF "Showing CGameMenuScene..." "$log" && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  grep -qF "Showing CGameMenuScene..." "$log" || { tail -20 "$log"; return 1; }
  kill -TERM "$game_pid"
  wait "$game_pid"
  local code=$?
  game_pid=""
  [ "$code" -eq 0 ] || { echo "exit code $code"; tail -20 "$log"; return 1; }
}

# says_no_display LAUNCHER: without a display, the line on standard error and exit code 1.
says_no_display() {
  local code
  env -u DISPLAY -u WAYLAND_DISPLAY "$1" >/dev/null 2>"$work/stderr"
  code=$?
  [ "$code" -eq 1 ] && grep -qxF "no display: Gleamix needs a graphical session" "$work/stderr" ||
    { echo "exit code $code, stderr:"; cat "$work/stderr"; return 1; }
}

if [ "$mode" = install ]; then
  prefix="$work/prefix"
  check "cmake --install (game)" cmake --install "$build" --prefix "$prefix" --component game
  check "cmake --install (data)" cmake --install "$build" --prefix "$prefix" --component data
  check "cmake --install (tools)" cmake --install "$build" --prefix "$prefix" --component tools
  tools=(zpk zcd zsp gleamix-sim levelcheck)
  for f in bin/gleamix libexec/gleamix/gleamix share/gleamix/assets.zpk share/gleamix/config.zcd \
      "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" \
      share/man/man6/gleamix.6.gz share/doc/gleamix/licenses/Comfortaa-OFL.txt \
      "${tools[@]/#/bin/}"; do
    check "installed: $f" test -s "$prefix/$f"
  done
  check "launcher and program are executable" test -x "$prefix/bin/gleamix" -a \
      -x "$prefix/libexec/gleamix/gleamix"
  for size in 16 24 32 48 64 128 256 512; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$app.png"
    check "icon ${size}x${size}" bash -c \
        "identify -format '%w %h' '$icon' | grep -qx '$size $size'"
  done
  check "no build leftovers in the icon theme" bash -c \
      "! find '$prefix/share/icons' -name '*.stamp' | grep -q ."
  check "desktop-file-validate" desktop-file-validate "$prefix/share/applications/$app.desktop"
  check "appstreamcli validate" appstreamcli validate --no-net \
      "$prefix/share/metainfo/$app.metainfo.xml"
  check "the window's class is the desktop entry's" \
      grep -qx "StartupWMClass=$app" "$prefix/share/applications/$app.desktop"
  check "manual page is gzip -9n (no name, no time)" bash -c \
      "gzip -lv '$prefix/share/man/man6/gleamix.6.gz' >/dev/null &&
       [ \"\$(od -An -tu4 -j4 -N4 '$prefix/share/man/man6/gleamix.6.gz' | tr -d ' ')\" = 0 ]"
  for tool in "${tools[@]}"; do
    check "$tool answers --help and --version" answers_help_and_version "$prefix/bin/$tool"
  done
  check "the game answers --help and --version" answers_help_and_version "$prefix/bin/gleamix"
  check "installed container verifies" "$prefix/bin/zpk" verify "$prefix/share/gleamix/assets.zpk"
  check "installed configuration loads" "$prefix/bin/zcd" check "$prefix/share/gleamix/config.zcd"
  # The simulator finds the installed data from anywhere, and names where it looked when the
  # data is not there.
  mkdir -p "$work/elsewhere"
  sim_plays() {
    local out
    out="$(cd "$work/elsewhere" && "$prefix/bin/gleamix-sim" --mission 1 --level 1 --variant 0 \
        </dev/null)" || return 1
    grep -q '^result: playing' <<<"$out"
  }
  check "gleamix-sim plays the installed data" sim_plays

  # The launcher starts the program in the data folder, wherever the tree was moved: a copy of
  # it beside a stand-in program shows the folder it was started in and its arguments.
  moved="$work/moved"
  cp -r "$prefix" "$moved"
  printf '#!/bin/sh\npwd\necho "$@"\n' >"$moved/libexec/gleamix/gleamix"
  launched() {  # the stand-in's output: the folder it ran in, then its arguments
    [ "$("$moved/bin/gleamix" /m1 'two words')" = "$(printf '%s\n%s' "$moved/share/gleamix" \
        '/m1 two words')" ]
  }
  check "launcher starts the program from the data folder" launched
  rm -rf "$moved/share/gleamix"
  no_data() {
    local out
    out="$("$moved/bin/gleamix" 2>&1)" && return 1
    grep -q 'gleamix: no game data in' <<<"$out"
  }
  check "launcher without data fails and says so" no_data
  sim_names_folder() {
    local out
    out="$(cd "$work/elsewhere" && "$moved/bin/gleamix-sim" --mission 1 --level 1 --variant 0 \
        </dev/null 2>&1)" && return 1
    grep -qF "$moved/share/gleamix" <<<"$out" || { echo "$out"; return 1; }
  }
  check "gleamix-sim without data names the folder it looked in" sim_names_folder

  # install-deps for a user without sudo: it names the command to run as root instead of
  # failing on a missing sudo (a copy of the script that also wants a package nobody has).
  deps_without_sudo() {
    local copy="$work/install-deps" out code
    sed 's/^packages=($/packages=(gleamix-no-such-package/' "$source_dir/scripts/install-deps" \
        >"$copy"
    chmod 755 "$work" "$copy"
    out="$(runuser -u nobody -- env PATH=/usr/bin:/bin bash "$copy" 2>&1)"
    code=$?
    [ "$code" -eq 1 ] && grep -qF "su -c 'apt-get update && apt-get install" <<<"$out" &&
        grep -qF "gleamix-no-such-package" <<<"$out" || { echo "exit $code: $out"; return 1; }
  }
  if [ "$(id -u)" -eq 0 ] && ! command -v sudo >/dev/null && id nobody >/dev/null 2>&1; then
    check "install-deps without sudo says what to run as root" deps_without_sudo
  else
    echo "(install-deps without sudo is not tried: needs root, a user nobody and no sudo)"
  fi
elif [ "$mode" = deb ]; then
  check "scripts/build-packages" bash -c "'$source_dir/scripts/build-packages' \
      '$build/packages-build' '$work/deb' >'$work/build.log' 2>&1 || { tail -40 '$work/build.log'; exit 1; }"
  game_deb="$work/deb/gleamix_${version}_$(dpkg --print-architecture).deb"
  data_deb="$work/deb/gleamix-data_${version}_all.deb"
  check "package files" test -s "$game_deb" -a -s "$data_deb"
  for deb in "$game_deb" "$data_deb"; do
    name=$(basename "$deb")
    # Every tag lintian gives is listed; an error or a warning fails (the ones the package
    # overrides carry their reason).
    echo "lintian $name:"
    # (TMPDIR: lintian leaves scratch files behind in the temporary folder otherwise)
    TMPDIR="$work" lintian --display-info --display-experimental --pedantic --show-overrides --fail-on error,warning "$deb" \
        >"$work/lintian.txt" 2>&1
    lintian_code=$?
    grep -v 'running with root privileges' "$work/lintian.txt" | sed 's/^/    /'
    check "lintian: no error or warning in $name" test "$lintian_code" -eq 0
  done
  dpkg-deb -f "$game_deb" >"$work/game.control"
  dpkg-deb -f "$data_deb" >"$work/data.control"
  check "the game depends on its data at the same version" \
      grep -qE "^Depends: gleamix-data \(= $version\)," "$work/game.control"
  check "the game's libraries come from dpkg-shlibdeps" grep -qE '^Depends: .*libsdl2-2.0-0' \
      "$work/game.control"
  check "OpenAL Soft recommended" grep -qx 'Recommends: libopenal1' "$work/game.control"
  check "the data is architecture-independent" grep -qx 'Architecture: all' "$work/data.control"
  check "the data needs no library" bash -c "! grep -q '^Depends:' '$work/data.control'"
  check "both in section games" bash -c \
      "grep -qx 'Section: games' '$work/game.control' && grep -qx 'Section: games' '$work/data.control'"

  root="$work/root"
  check "dpkg-deb -x" bash -c "dpkg-deb -x '$game_deb' '$root' && dpkg-deb -x '$data_deb' '$root'"
  for f in usr/games/gleamix usr/share/games/gleamix/assets.zpk usr/share/games/gleamix/config.zcd \
      usr/share/man/man6/gleamix.6.gz "usr/share/applications/$app.desktop" \
      "usr/share/metainfo/$app.metainfo.xml" "usr/share/icons/hicolor/256x256/apps/$app.png" \
      usr/share/doc/gleamix/copyright usr/share/doc/gleamix/changelog.gz \
      usr/share/doc/gleamix-data/copyright usr/share/doc/gleamix-data/changelog.gz; do
    check "packaged: /$f" test -s "$root/$f"
  done
  check "tools stay out of the player's packages" bash -c "! ls '$root/usr/bin' 2>/dev/null | grep -q ."
  check "the changelog's last entry is this version" bash -c \
      "zcat '$root/usr/share/doc/gleamix/changelog.gz' | head -1 | grep -qF 'gleamix ($version)'"
  check "the program has no .comment section" bash -c \
      "! readelf -S --wide '$root/usr/libexec/gleamix/gleamix' | grep -qF .comment"
  check "the program is hardened (bind now, fortified)" bash -c \
      "readelf -d '$root/usr/libexec/gleamix/gleamix' | grep -qE 'BIND_NOW|FLAGS.*NOW' &&
       readelf --dyn-syms --wide '$root/usr/libexec/gleamix/gleamix' | grep -qF '_chk@'"
  check "the unpacked game answers --help and --version" answers_help_and_version \
      "$root/usr/games/gleamix"
  check "the unpacked game without a display says so" says_no_display "$root/usr/games/gleamix"
  if [ -n "${DISPLAY:-}" ]; then
    check "the unpacked game starts to its main menu" starts_to_menu "$root/usr/games/gleamix"
  elif [ -n "${GLEAMIX_REQUIRE_DISPLAY:-}" ]; then
    check "a display for the unpacked game" false
  else
    echo "(the unpacked game is not started: no display)"
  fi
else
  echo "usage: packaging_test.sh install|deb BUILD_DIR SOURCE_DIR" >&2
  exit 2
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
