#!/usr/bin/env bash
# Builds the libraries of the web build with Emscripten from the Debian sources of this machine's Debian: zlib,
# libpng, FreeType, SQLite, pugixml, OpenSSL's libcrypto, RapidJSON's headers and GoogleTest.
#
#   bash scripts/web-deps.sh            build what is missing, then print the prefix (the last line of output)
#   bash scripts/web-deps.sh --prefix   print the prefix only, building nothing (exit 1 when it is not built)
#
# The sources come from `apt-get source` through an apt configuration of our own (a source list with
# "Types: deb-src" derived from the machine's Debian entries, our own state and cache folders): the machine's apt
# set-up is left as it is. They are built once into a cache folder outside the tree,
#   ${TRESSMOOR_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tressmoor-web-deps}/<key>/
# where <key> names the source versions, the emcc version and this script's contents, so a later run on the same
# machine reuses it and a change of any of them builds afresh beside it. The prefix holds include/, lib/ and
# src/googletest/ (GoogleTest is compiled with the tests, as Debian ships it). JOBS=N limits parallel jobs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache_root="${TRESSMOOR_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tressmoor-web-deps}"
jobs="${JOBS:-$(nproc)}"
# Source package of every library (Debian's names).
sources=(zlib libpng1.6 freetype sqlite3 pugixml openssl rapidjson googletest)

say() { echo "web-deps: $*" >&2; }
die() {
  say "$*"
  exit 1
}

for tool in emcc emar emranlib apt-get dpkg-source tclsh make; do
  command -v "$tool" >/dev/null || die "$tool is missing: run scripts/install-deps.sh (as root) first"
done

# --- The private apt configuration -------------------------------------------------------------------------------
apt_dir="$cache_root/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
apt_opts=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o "Dir::State::status=/var/lib/dpkg/status"
  -o "APT::Sandbox::User=root" -o "Debug::NoLocking=1")

# deb822 entries of Debian's archive become deb-src entries; one-line "deb" entries become "deb-src" ones.
write_source_list() {
  local out="$apt_dir/sources.list.d/tressmoor-src.sources" tmp
  tmp="$(mktemp)"
  shopt -s nullglob
  for f in /etc/apt/sources.list.d/*.sources; do
    grep -qE '^URIs:.*debian' "$f" || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$f" >>"$tmp"
    echo >>"$tmp"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$f" ]] || continue
    grep -E '^deb [^#]*debian' "$f" | sed -E 's/^deb /deb-src /' >>"$apt_dir/sources.list.d/tressmoor-src.list" || true
  done
  shopt -u nullglob
  if [[ -s "$tmp" ]]; then mv "$tmp" "$out"; else rm -f "$tmp"; fi
  [[ -s "$out" || -s "$apt_dir/sources.list.d/tressmoor-src.list" ]] ||
    die "no Debian entry found in /etc/apt to derive a source list from"
}

# The version the private lists serve for a source package ("" when unknown).
source_version() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }'
}

versions_file="$apt_dir/versions"
# The lists are refreshed at most once a day; the versions they name make the key.
if [[ ! -s "$versions_file" || -n "$(find "$versions_file" -mmin +1440 2>/dev/null)" ]]; then
  write_source_list
  say "reading Debian's source lists (private apt configuration in $apt_dir)"
  if apt-get "${apt_opts[@]}" -qq update >"$apt_dir/update.log" 2>&1; then
    : >"$versions_file.new"
    for s in "${sources[@]}"; do
      v="$(source_version "$s")"
      [[ -n "$v" ]] || die "Debian serves no source package $s (see $apt_dir/update.log)"
      echo "$s $v" >>"$versions_file.new"
    done
    mv "$versions_file.new" "$versions_file"
  elif [[ -s "$versions_file" ]]; then
    say "could not refresh Debian's source lists (see $apt_dir/update.log); using the versions read before"
  else
    die "could not read Debian's source lists (see $apt_dir/update.log)"
  fi
fi

emcc_version="$(emcc --version | head -1)"
key="$( (
  cat "$versions_file"
  echo "$emcc_version"
  cat "$here/web-deps.sh"
) | sha256sum | cut -c1-16)"
prefix="$cache_root/$key"

# A build's "complete" stamp is touched at every use; builds not used for a fortnight (other versions, an older
# recipe) are removed.
used() {
  touch "$prefix/complete"
  local d
  for d in "$cache_root"/*/; do
    d="${d%/}"
    [[ "$d" != "$prefix" && -f "$d/complete" && -n "$(find "$d/complete" -mtime +14)" ]] && rm -rf "$d"
  done
  echo "$prefix"
}

if [[ "${1:-}" == "--prefix" ]]; then
  [[ -f "$prefix/complete" ]] || exit 1
  used
  exit 0
fi
if [[ -f "$prefix/complete" ]]; then
  say "up to date in $prefix"
  used
  exit 0
fi

# --- Fetch and unpack --------------------------------------------------------------------------------------------
work="$prefix.build"
rm -rf "$work" "$prefix"
mkdir -p "$work/src" "$work/log" "$prefix/include" "$prefix/lib" "$prefix/src"
src="$work/src"
say "building into $prefix (logs in $work/log)"
version_of() { awk -v s="$1" '$1 == s { print $2 }' "$versions_file"; }
for s in "${sources[@]}"; do
  v="$(version_of "$s")"
  dsc="${s}_${v#*:}.dsc"
  (
    cd "$apt_dir/cache/archives"
    [[ -f "$dsc" ]] || apt-get "${apt_opts[@]}" -qq source --download-only "$s=$v" >>"$work/log/fetch.log" 2>&1 ||
      die "cannot fetch the source of $s $v (see $work/log/fetch.log)"
    dpkg-source --no-check -x "$dsc" "$src/$s" >>"$work/log/fetch.log" 2>&1 ||
      die "cannot unpack $dsc (see $work/log/fetch.log)"
  )
done

# Size matters more than speed in these libraries (the game's hot paths are its own code).
export CFLAGS="-Oz -g0"
export CXXFLAGS="-Oz -g0"

# Compiles the given C or C++ files (relative to the current folder) into lib/lib$1.a, in parallel through a
# generated makefile; the arguments before "--" are compiler options.
compile_archive() {
  local name="$1"
  shift
  local opts=()
  while [[ "$1" != "--" ]]; do
    opts+=("$1")
    shift
  done
  shift
  local f o mk="obj-$name.mk" objs=()
  mkdir -p "obj-$name"
  {
    printf 'FLAGS :='
    printf " '%s'" $CFLAGS "${opts[@]}"
    printf '\n'
    for f in "$@"; do
      o="obj-$name/${f//\//_}.o"
      objs+=("$o")
      printf '%s: %s\n\temcc $(FLAGS) -c $< -o $@\n' "$o" "$f"
    done
    printf 'all: %s\n' "${objs[*]}"
  } >"$mk"
  make -f "$mk" -j"$jobs" all
  rm -f "$prefix/lib/lib$name.a"
  emar rcs "$prefix/lib/lib$name.a" "${objs[@]}"
}

build_zlib() {
  cd "$src/zlib"
  emconfigure ./configure --static
  emmake make -j"$jobs" libz.a
  cp libz.a "$prefix/lib/"
  cp zlib.h zconf.h "$prefix/include/"
}

build_libpng() {
  cd "$src/libpng1.6"
  cp scripts/pnglibconf.h.prebuilt pnglibconf.h
  compile_archive png16 -I. -I"$src/zlib" -DPNG_ARM_NEON_OPT=0 -DPNG_INTEL_SSE_OPT=0 -- \
    png.c pngerror.c pngget.c pngmem.c pngpread.c pngread.c pngrio.c pngrtran.c pngrutil.c pngset.c pngtrans.c \
    pngwio.c pngwrite.c pngwtran.c pngwutil.c
  ln -sf libpng16.a "$prefix/lib/libpng.a"
  cp png.h pngconf.h pnglibconf.h "$prefix/include/"
}

# Only the modules the shipped fonts need: TrueType and CFF outlines (sfnt, truetype, cff with psaux, pshinter and
# psnames), the auto-hinter for glyphs without hints, and the anti-aliasing rasteriser; WOFF's decompression
# (which sfnt references) on the zlib built above.
build_freetype() {
  cd "$src/freetype"
  rm -rf obj-freetype
  mkdir -p tressmoor-config/freetype/config
  cat >tressmoor-config/freetype/config/tressmoor-modules.h <<'EOF'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Driver_ClassRec, cff_driver_class )
FT_USE_MODULE( FT_Module_Class, psaux_module_class )
FT_USE_MODULE( FT_Module_Class, psnames_module_class )
FT_USE_MODULE( FT_Module_Class, pshinter_module_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
EOF
  compile_archive freetype -DFT2_BUILD_LIBRARY -DFT_CONFIG_OPTION_SYSTEM_ZLIB -Iinclude -Itressmoor-config \
    -I"$src/zlib" '-DFT_CONFIG_MODULES_H=<freetype/config/tressmoor-modules.h>' -- \
    src/base/ftsystem.c src/base/ftinit.c src/base/ftdebug.c src/base/ftbase.c src/base/ftbbox.c \
    src/base/ftglyph.c src/base/ftbitmap.c src/base/ftmm.c \
    src/autofit/autofit.c src/truetype/truetype.c src/cff/cff.c src/psaux/psaux.c src/pshinter/pshinter.c \
    src/psnames/psnames.c src/sfnt/sfnt.c src/smooth/smooth.c src/gzip/ftgzip.c
  cp -r include/freetype include/ft2build.h "$prefix/include/"
}

# SQLite's source has no amalgamation and its configure cannot run under emconfigure: the amalgamation is made
# with the native tools (tclsh), then compiled with emcc. One thread, no extensions loaded from files.
build_sqlite3() {
  cd "$src/sqlite3"
  mkdir -p native
  (cd native && CFLAGS= ../configure --disable-tcl >/dev/null && make -j"$jobs" sqlite3.c >/dev/null)
  cd native
  compile_archive sqlite3 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED \
    -DSQLITE_DQS=0 -- sqlite3.c
  cp sqlite3.h sqlite3ext.h "$prefix/include/"
}

build_pugixml() {
  cd "$src/pugixml"
  compile_archive pugixml -- src/pugixml.cpp
  cp src/pugixml.hpp src/pugiconfig.hpp "$prefix/include/"
}

# libcrypto only, portable C (no assembler), one thread, nothing that reaches the operating system beyond files,
# and only the algorithms the game uses (AES-256-GCM through EVP, MD5, Base64): the default provider's tables
# bring every algorithm left in, which was half of the library's share of the download.
build_openssl() {
  cd "$src/openssl"
  local unused=(no-aria no-bf no-blake2 no-camellia no-cast no-chacha no-cmac no-cms no-comp no-ct no-des no-dgram
    no-dh no-dsa no-ec no-ec2m no-ecdh no-ecdsa no-gost no-idea no-md4 no-mdc2 no-ocb no-ocsp no-poly1305 no-rc2
    no-rc4 no-rmd160 no-scrypt no-seed no-siphash no-siv no-sm2 no-sm3 no-sm4 no-srp no-srtp no-ts no-whirlpool
    no-rfc3779 no-psk no-ssl no-tls no-dtls no-legacy no-err no-filenames no-multiblock no-padlockeng no-capieng
    no-loadereng no-uplink no-deprecated)
  CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-sock \
    no-engine no-tests no-ui-console no-afalgeng no-async no-autoload-config "${unused[@]}" -static $CFLAGS
  make -j"$jobs" build_libs
  cp libcrypto.a "$prefix/lib/"
  cp -r include/openssl "$prefix/include/"
}

build_rapidjson() {
  cp -r "$src/rapidjson/include/rapidjson" "$prefix/include/"
}

build_googletest() {
  cp -r "$src/googletest/googletest" "$src/googletest/googlemock" "$prefix/src/"
}

# zlib first (libpng needs its headers), then the rest side by side.
(build_zlib) >"$work/log/zlib.log" 2>&1 || die "zlib failed (see $work/log/zlib.log)"
pids=()
names=(libpng freetype sqlite3 pugixml openssl rapidjson googletest)
for n in "${names[@]}"; do
  (set -e; "build_$n") >"$work/log/$n.log" 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!pids[@]}"; do wait "${pids[$i]}" || failed+=("${names[$i]}"); done
[[ ${#failed[@]} -eq 0 ]] || die "failed: ${failed[*]} (logs in $work/log)"

cp "$versions_file" "$prefix/versions"
touch "$prefix/complete"
rm -rf "$work"
say "built into $prefix"
used
