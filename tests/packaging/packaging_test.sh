#!/usr/bin/env bash
# packaging_test.sh install|deb BUILD_DIR
#   install: `cmake --install` into a temporary prefix; the tree, the desktop entry, the
#            metainfo, the icons and the launcher are checked.
#   deb:     CPack's Debian package; its control fields and its file list are checked.
# Prints "N passed, N failed" and exits 1 on any failure.
set -uo pipefail
mode="$1"
build="$(cd "$2" && pwd)"
work="$(mktemp -d /tmp/gleamix-packaging-XXXXXX)"
trap 'rm -rf "$work"' EXIT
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
    sed 's/^/    /' "$work/check.log" | head -20
  fi
}
app=io.gleamix.Gleamix

if [ "$mode" = install ]; then
  prefix="$work/prefix"
  check "cmake --install (game)" cmake --install "$build" --prefix "$prefix" --component game
  check "cmake --install (tools)" cmake --install "$build" --prefix "$prefix" --component tools
  for f in bin/gleamix libexec/gleamix/gleamix share/gleamix/assets.zpk share/gleamix/config.zcd \
      "share/applications/$app.desktop" "share/metainfo/$app.metainfo.xml" \
      share/doc/gleamix/licenses/Comfortaa-OFL.txt bin/zpk bin/zcd bin/zsp bin/gleamix-sim; do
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
  check "installed container verifies" "$prefix/bin/zpk" verify "$prefix/share/gleamix/assets.zpk"
  check "installed configuration loads" "$prefix/bin/zcd" check "$prefix/share/gleamix/config.zcd"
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
elif [ "$mode" = deb ]; then
  check "cpack" bash -c "cd '$build' && cpack -G DEB -B '$work/deb' >'$work/cpack.log' 2>&1 || \
      { cat '$work/cpack.log'; exit 1; }"
  deb="$(ls "$work"/deb/gleamix_*.deb 2>/dev/null | head -1)"
  check "package file" test -s "$deb"
  dpkg-deb -I "$deb" >"$work/info.txt" 2>&1
  dpkg-deb -c "$deb" >"$work/files.txt" 2>&1
  check "package name and section" grep -qE '^ Section: games' "$work/info.txt"
  check "libraries from dpkg-shlibdeps" grep -qE '^ Depends: .*libsdl2-2.0-0.*' "$work/info.txt"
  check "OpenAL Soft recommended" grep -qE '^ Recommends: libopenal1' "$work/info.txt"
  for f in ./usr/bin/gleamix ./usr/libexec/gleamix/gleamix ./usr/share/gleamix/assets.zpk \
      ./usr/share/gleamix/config.zcd "./usr/share/applications/$app.desktop" \
      "./usr/share/metainfo/$app.metainfo.xml" \
      "./usr/share/icons/hicolor/256x256/apps/$app.png"; do
    check "packaged: $f" grep -qF " $f" "$work/files.txt"
  done
  check "tools stay out of the player's package" bash -c "! grep -q 'usr/bin/zpk' '$work/files.txt'"
else
  echo "usage: packaging_test.sh install|deb BUILD_DIR" >&2
  exit 2
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
