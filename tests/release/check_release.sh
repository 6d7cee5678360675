#!/usr/bin/env bash
# Checks the desktop release from a build folder.
#   check_release.sh install BUILD VERSION   cmake --install into a scratch prefix, validate, play from there
#   check_release.sh deb BUILD VERSION       cpack -G DEB, check its dependencies, unpack with dpkg -x, play
set -euo pipefail
mode=$1 build=$2 version=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tressmoor-release.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "release check: $*" >&2; exit 1; }

# Plays three stages headless from an installed tree, with no --assets: the executable must find its own.
play_installed() {
  local prefix=$1
  local exe="$prefix/bin/tressmoor"
  [[ -x "$exe" ]] || fail "no executable at $exe"
  [[ "$("$exe" --version)" == "tressmoor $version" ]] || fail "--version printed '$("$exe" --version)'"
  "$exe" --help | grep -qx "assets folder without --assets: $prefix/bin/../share/tressmoor/" \
    || fail "the installed game does not take its assets from $prefix/share/tressmoor"
  "$exe" --headless --seed 1 --data-dir "$scratch/data-$(basename "$prefix")" --autoplay 3 > "$scratch/autoplay.log" \
    || { cat "$scratch/autoplay.log" >&2; fail "--autoplay 3 from the installed tree failed"; }
  [[ $(grep -c '"result":"clear"' "$scratch/autoplay.log") -eq 3 ]] || fail "three stages were not cleared"
}

check_tree() {
  local prefix=$1
  local share="$prefix/share"
  desktop-file-validate "$share/applications/com.quelmar.tressmoor.desktop" || fail "desktop entry"
  appstreamcli validate --no-net --pedantic "$share/metainfo/com.quelmar.tressmoor.metainfo.xml" > "$scratch/as.log" \
    || { cat "$scratch/as.log" >&2; fail "metainfo"; }
  grep -q "<release version=\"$version\"" "$share/metainfo/com.quelmar.tressmoor.metainfo.xml" \
    || fail "the metainfo does not carry version $version"
  for size in 32 48 64 128 256 512; do
    [[ -s "$share/icons/hicolor/${size}x${size}/apps/com.quelmar.tressmoor.png" ]] || fail "no ${size}px icon"
  done
  [[ -s "$share/icons/hicolor/scalable/apps/com.quelmar.tressmoor.svg" ]] || fail "no scalable icon"
  for licence in LICENSES.md Roboto-Black.ttf.LICENSE Commodore.ttf.LICENSE Sabo-Filled.otf.LICENSE \
                 default.ttf.LICENSE copyright; do
    [[ -s "$share/doc/tressmoor/$licence" ]] || fail "no $licence in share/doc/tressmoor"
  done
  [[ -s "$share/tressmoor/content/data/customer.json" ]] || fail "no assets in share/tressmoor"
}

case "$mode" in
  install)
    cmake --install "$build" --prefix "$scratch/usr" > /dev/null
    check_tree "$scratch/usr"
    play_installed "$scratch/usr"
    ;;
  deb)
    (cd "$build" && cpack -G DEB -B "$scratch/package" > "$scratch/cpack.log") \
      || { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB"; }
    deb=$(ls "$scratch"/package/tressmoor_"$version"_*.deb)
    depends=$(dpkg-deb -f "$deb" Depends)
    # Package names of every dependency and alternative, one a line.
    names=$(tr ',|' '\n\n' <<< "$depends" | awk '{print $1}')
    for lib in libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 libsqlite3-0 libfreetype6 libssl3 libegl1 \
               libgles2 libpugixml1v5; do
      grep -qx "$lib" <<< "$names" || fail "Depends lacks $lib: $depends"
    done
    [[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "section is not games"
    dpkg -x "$deb" "$scratch/root"
    check_tree "$scratch/root/usr"
    play_installed "$scratch/root/usr"
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "release check ($mode): ok"
