#!/usr/bin/env bash
# Checks the desktop release from a build folder.
#   check_release.sh install BUILD VERSION          cmake --install into a scratch prefix, validate, play from there
#                                                   (headless, and in a window that must show the game's icon)
#   check_release.sh deb BUILD VERSION              cpack -G DEB, check its fields, unpack with dpkg -x, validate,
#                                                   play
#   check_release.sh lintian BUILD VERSION          Debian's own checks of the package: lintian with every tag
#                                                   (pedantic and experimental ones too), and hardening-check
#   check_release.sh reproducible BUILD VERSION SOURCE   SOURCE's files copied to another path and built again
#                                                   there give the same package, byte for byte
set -euo pipefail
mode=$1 build=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tressmoor-release.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() { echo "release check: $*" >&2; exit 1; }
app=com.quelmar.tressmoor
# The PATH a Debian user's session gets (ENV_PATH of /etc/login.defs): the desktop entry's command must be on it.
user_path=(usr/local/bin usr/bin bin usr/local/games usr/games)

# Builds the package of BUILD into the folder $1 and prints its path.
build_deb() {
  local out=$1
  (cd "$build" && cpack -G DEB -B "$out" > "$out.log" 2>&1) || { cat "$out.log" >&2; fail "cpack -G DEB in $build"; }
  ls "$out"/tressmoor_"$version"_*.deb
}

# Plays three stages headless from an installed tree, with no --assets: the executable must find its own.
play_installed() {
  local prefix=$1
  local exe="$prefix/games/tressmoor"
  [[ -x "$exe" ]] || fail "no executable at $exe"
  [[ "$("$exe" --version)" == "tressmoor $version" ]] || fail "--version printed '$("$exe" --version)'"
  "$exe" --help | grep -qx "assets folder without --assets: $prefix/games/../share/tressmoor/" \
    || fail "the installed game does not take its assets from $prefix/share/tressmoor"
  "$exe" --headless --seed 1 --data-dir "$scratch/data-$(basename "$prefix")" --autoplay 3 > "$scratch/autoplay.log" \
    || { cat "$scratch/autoplay.log" >&2; fail "--autoplay 3 from the installed tree failed"; }
  [[ $(grep -c '"result":"clear"' "$scratch/autoplay.log") -eq 3 ]] || fail "three stages were not cleared"
}

# gzip -9 with neither a file name nor a time stamp (flags 0, time 0, extra flags 2): the same text, the same bytes.
check_gzip_9n() {
  [[ "$(od -An -tx1 -N9 "$1" | tr -d ' \n')" == 1f8b08000000000002 ]] || fail "$1 is not compressed with gzip -9n"
}

check_tree() {
  local prefix=$1
  local share="$prefix/share"
  local doc="$share/doc/tressmoor"
  desktop-file-validate "$share/applications/$app.desktop" || fail "desktop entry"
  local command found=""
  command=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$share/applications/$app.desktop")
  for folder in "${user_path[@]}"; do
    [[ -x "$prefix/../$folder/$command" ]] && found="$folder"
  done
  [[ -n "$found" ]] || fail "the desktop entry runs '$command', which is on no folder of a user's PATH"
  appstreamcli validate --no-net --pedantic "$share/metainfo/$app.metainfo.xml" > "$scratch/as.log" \
    || { cat "$scratch/as.log" >&2; fail "metainfo"; }
  grep -q "<release version=\"$version\"" "$share/metainfo/$app.metainfo.xml" \
    || fail "the metainfo does not carry version $version"
  for size in 16 22 24 32 48 64 128 256 512; do
    [[ -s "$share/icons/hicolor/${size}x${size}/apps/$app.png" ]] || fail "no ${size}px icon"
  done
  [[ -s "$share/icons/hicolor/scalable/apps/$app.svg" ]] || fail "no scalable icon"
  [[ -s "$share/tressmoor/content/data/customer.json" ]] || fail "no assets in share/tressmoor"

  # The licences: once, in the machine-readable copyright file, which names every font the game carries.
  [[ -s "$doc/copyright" ]] || fail "no copyright in share/doc/tressmoor"
  head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "the copyright file is not in the machine-readable format"
  local stray
  stray=$(find "$share/tressmoor" "$doc" -name '*.LICENSE' -o -name 'LICENSES.md')
  [[ -z "$stray" ]] || fail "licence files installed beside the copyright file: $stray"
  for font in "$share"/tressmoor/fonts/*; do
    grep -qx "Files: assets/fonts/$(basename "$font")" "$doc/copyright" \
      || fail "the copyright file has no paragraph for the font $(basename "$font")"
  done

  # The changelog and the manual page, as Debian wants them.
  check_gzip_9n "$doc/changelog.gz"
  [[ "$(zcat "$doc/changelog.gz" | dpkg-parsechangelog -l - -S Version)" == "$version" ]] \
    || fail "the changelog's newest entry is not version $version"
  local man="$share/man/man6/tressmoor.6.gz"
  check_gzip_9n "$man"
  man --warnings -E UTF-8 -l "$man" > "$scratch/man.txt" 2> "$scratch/man.log" || fail "man -l $man failed"
  [[ ! -s "$scratch/man.log" ]] || { cat "$scratch/man.log" >&2; fail "man -l warns about tressmoor.6"; }
  grep -q "tressmoor $version" "$scratch/man.txt" || fail "the manual page does not carry version $version"
}

# The metainfo for other settings of the site: with one, the screenshots are the tree's pictures published under
# it; without, there is neither homepage nor screenshot (AppStream takes only web addresses for them).
check_metainfo_settings() {
  local source=$1
  local template="$source/packaging/linux/$app.metainfo.xml.in"
  local site
  for site in "" "https://games.example.org/tressmoor"; do
    local out="$scratch/metainfo-${#site}.xml"
    cmake -DTEMPLATE="$template" -DOUTPUT="$out" -DVERSION="$version" -DRELEASE_DATE=2026-12-24 \
      -DHOMEPAGE="$site" -P "$source/packaging/linux/metainfo.cmake" || fail "metainfo.cmake with site '$site'"
    appstreamcli validate --no-net --pedantic "$out" > "$scratch/as.log" \
      || { cat "$scratch/as.log" >&2; fail "the metainfo with site '$site' does not validate"; }
    local images
    images=$(sed -n 's|.*<image>\(.*\)</image>.*|\1|p' "$out")
    if [[ -z "$site" ]]; then
      [[ -z "$images" ]] && ! grep -q '<url ' "$out" || fail "without a site the metainfo still names web addresses"
      continue
    fi
    [[ -n "$images" ]] || fail "with a site the metainfo has no screenshots"
    for image in $images; do
      [[ "$image" == "$site/screenshots/"* ]] || fail "screenshot $image is not under $site/screenshots"
      [[ -s "$source/docs/screens/${image##*/}" ]] || fail "screenshot ${image##*/} is not in docs/screens"
    done
  done
}

case "$mode" in
  install)
    cmake --install "$build" --prefix "$scratch/usr" > /dev/null
    check_tree "$scratch/usr"
    play_installed "$scratch/usr"
    bash "$here/check_window_icon.sh" "$scratch/usr/games/tressmoor" \
      "$scratch/usr/share/icons/hicolor/128x128/apps/$app.png" || fail "the installed game's window icon"
    # Alone in a folder, the executable finds no assets: it falls back on assets/ beside it, and a run says once
    # that there is no such folder (not once per asset) and ends without crashing.
    mkdir "$scratch/lone"
    cp "$scratch/usr/games/tressmoor" "$scratch/lone/"
    "$scratch/lone/tressmoor" --help | grep -qx "assets folder without --assets: $scratch/lone/assets/" \
      || fail "alone, the executable does not fall back to assets/ beside it"
    status=0
    "$scratch/lone/tressmoor" --headless --seed 1 --data-dir "$scratch/data-lone" --autoplay 1 < /dev/null \
      > /dev/null 2> "$scratch/lone.err" || status=$?
    [[ $status -lt 128 ]] || { cat "$scratch/lone.err" >&2; fail "alone, the executable ended with status $status"; }
    [[ $(grep -c "no assets folder at $scratch/lone/assets/" "$scratch/lone.err") -eq 1 ]] \
      || { cat "$scratch/lone.err" >&2; fail "alone, the executable does not say once that it found no assets"; }
    ! grep -q 'no asset "' "$scratch/lone.err" || fail "alone, the executable reports each missing asset"
    check_metainfo_settings "$(cd "$here/../.." && pwd)"
    ;;
  deb)
    deb=$(build_deb "$scratch/package")
    depends=$(dpkg-deb -f "$deb" Depends)
    # Package names of every dependency and alternative, one a line.
    names=$(tr ',|' '\n\n' <<< "$depends" | awk '{print $1}')
    for lib in libc6 libsdl2-2.0-0 libsdl2-mixer-2.0-0 libpng16-16 libsqlite3-0 libfreetype6 libssl3 libegl1 \
               libgles2 libpugixml1v5; do
      grep -qx "$lib" <<< "$names" || fail "Depends lacks $lib: $depends"
    done
    [[ "$(dpkg-deb -f "$deb" Section)" == games ]] || fail "section is not games"
    [[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || fail "the package's version is not $version"
    dpkg -x "$deb" "$scratch/root"
    [[ ! -e "$scratch/root/usr/bin" ]] || fail "the package puts files in /usr/bin: $(ls "$scratch/root/usr/bin")"
    check_tree "$scratch/root/usr"
    play_installed "$scratch/root/usr"
    ;;
  lintian)
    deb=$(build_deb "$scratch/package")
    # Every tag, overridden ones aside; lintian says on standard error that it runs as root, which is no finding.
    lintian -i -EvIL +pedantic --fail-on error,warning,info,pedantic,experimental "$deb" > "$scratch/lintian.out" \
      2> "$scratch/lintian.err" || { cat "$scratch/lintian.out" "$scratch/lintian.err" >&2; fail "lintian failed"; }
    [[ ! -s "$scratch/lintian.out" ]] || { cat "$scratch/lintian.out" >&2; fail "lintian reports tags"; }
    dpkg -x "$deb" "$scratch/root"
    # The processor's control-flow marks need start files built for them, which this Debian's C library lacks.
    hardening-check --nocfprotection "$scratch/root/usr/games/tressmoor" > "$scratch/hardening.log" \
      || { cat "$scratch/hardening.log" >&2; fail "hardening-check"; }
    ;;
  reproducible)
    source=$4
    git -C "$source" rev-parse --git-dir > /dev/null 2>&1 || fail "$source is no git checkout to copy from"
    # The files a fresh checkout of this working tree would have, at a path of another length and depth.
    copy="$scratch/another/checkout/tressmoor"
    mkdir -p "$copy"
    (cd "$source" && git ls-files -z --cached --others --exclude-standard \
       | tar --null -T - --ignore-failed-read -cf - 2> /dev/null) | tar -xf - -C "$copy"
    # The first build's settings, and only the targets the package holds.
    settings=()
    for name in CMAKE_GENERATOR CMAKE_BUILD_TYPE CMAKE_C_COMPILER CMAKE_CXX_COMPILER CMAKE_C_FLAGS CMAKE_CXX_FLAGS \
                CMAKE_EXE_LINKER_FLAGS CMAKE_INSTALL_PREFIX TRESSMOOR_HARDENING TRESSMOOR_SANITIZE TRESSMOOR_AES_KEY \
                TRESSMOOR_HOMEPAGE TRESSMOOR_SCREENSHOT_BASE TRESSMOOR_INSTALL_GAMESDIR; do
      if line=$(grep -m1 "^$name:" "$build/CMakeCache.txt"); then settings+=("-D$line"); fi
    done
    cmake -S "$copy" -B "$copy/build" "${settings[@]}" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON > "$scratch/configure.log" \
      2>&1 || { cat "$scratch/configure.log" >&2; fail "configuring the copy"; }
    cmake --build "$copy/build" --target tressmoor tressmoor_release_files -j "${JOBS:-$(nproc)}" \
      > "$scratch/build.log" 2>&1 || { tail -50 "$scratch/build.log" >&2; fail "building the copy"; }
    first=$(build_deb "$scratch/first")
    second=$(build=$copy/build build_deb "$scratch/second")
    if ! cmp -s "$first" "$second"; then
      dpkg -x "$first" "$scratch/first/root"
      dpkg -x "$second" "$scratch/second/root"
      diff -r --no-dereference "$scratch/first/root" "$scratch/second/root" >&2 || true
      diff <(dpkg-deb -I "$first") <(dpkg-deb -I "$second") >&2 || true
      fail "the package built at $copy differs from the one built in $build"
    fi
    ;;
  *) fail "unknown mode $mode" ;;
esac
echo "release check ($mode): ok"
