#!/usr/bin/env bash
# Installs the Debian packages that Tressmoor needs to build, run and test.
# Usage: scripts/install-deps.sh [--art]   (--art adds the tools that rebuild assets/ from art/)
set -euo pipefail

packages=(
  # Toolchain
  build-essential cmake pkg-config python3
  # Window, input, audio, text
  libsdl2-dev libsdl2-mixer-dev libfreetype-dev
  # Images, data formats, storage, cipher
  libpng-dev zlib1g-dev rapidjson-dev libpugixml-dev libsqlite3-dev libssl-dev
  # Offscreen and desktop OpenGL ES 2 through EGL (Mesa's llvmpipe when there is no GPU)
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri
  # Tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # A virtual display for the desktop window loop test and the window start-up benchmark; xprop reads the
  # window's icon and xwininfo finds the window in the release test
  xvfb xauth x11-utils
  # The Java part and the JNI tests
  openjdk-17-jdk-headless
  # The desktop release: the Debian package's dependencies, and the validators of its desktop entry and metainfo
  dpkg-dev file desktop-file-utils appstream
  # Debian's own checks of the package (lintian), its hardening-check of the executable (devscripts), and man for
  # checking the manual page
  lintian devscripts man-db
  # The sanitizer suite (scripts/test.sh --sanitize) and the fuzz targets (scripts/fuzz.sh): clang with libFuzzer
  # and the sanitizer runtimes
  clang libclang-rt-14-dev
  # The C++ formatter of .clang-format (scripts/format.sh)
  clang-format
  # The web build (scripts/web-deps.sh, build-web/): Emscripten with binaryen's wasm-opt, node to run its unit
  # tests, dpkg-dev's dpkg-source to unpack the libraries' Debian sources, and tcl, which SQLite's source needs
  # to generate its amalgamation; chromium runs the web build's pages headless
  emscripten binaryen nodejs tcl chromium
  # The web release's archive (scripts/build-web.sh)
  zip
)
if [[ "${1:-}" == "--art" ]]; then
  packages+=(librsvg2-bin lame sox fonts-roboto-unhinted fonts-nanum)
  packages+=(fonts-sixtyfour fonts-league-spartan)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
# The browser tests' npm packages, exactly as tests/web/package-lock.json pins them (npm ci), again whenever the
# lock file is newer than the installed tree.
install_web_npm() {
  local dir=tests/web
  [[ -f $dir/package-lock.json ]] || return 0
  if [[ ! -f $dir/node_modules/.package-lock.json || $dir/package-lock.json -nt $dir/node_modules/.package-lock.json ]]; then
    echo "install-deps: npm ci in $dir"
    (cd "$dir" && npm ci --no-audit --no-fund)
  fi
}
cd "$(dirname "$0")/.."
if [[ ${#missing[@]} -eq 0 ]]; then
  echo "install-deps: every package is present"
  install_web_npm
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "install-deps: these packages are missing: ${missing[*]}" >&2
  echo "install-deps: run this script as root (sudo $0) or install them with apt-get" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
install_web_npm
