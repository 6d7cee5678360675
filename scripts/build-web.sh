#!/usr/bin/env bash
# Installs what is missing, builds the web build into build-web/ and lays out what a web host serves:
#   build-web/release/                    index.html at its root, the program, the data packages, .gz/.br copies
#   build-web/tressmoor-web-<version>.zip the same files, for a static host or a game portal's HTML5 upload
#   build-web/test/                       the test variant (index.html?script=NAME runs a scenario script); never
#                                         part of the release
# JOBS=N limits the parallel compile jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
bash scripts/install-deps.sh
# The third-party libraries built with Emscripten, in a cache folder outside the tree (built once per version).
bash scripts/web-deps.sh
# The same settings as scripts/test.sh's web step, so either reuses the other's build (warnings are gated by the
# gcc build; Emscripten's clang has others).
NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DTRESSMOOR_WERROR=OFF
# The build lays out release/ and test/ too (tests/web/web.cmake).
NODE_PATH=/usr/share/nodejs cmake --build build-web -j "$jobs"

version=$(sed -n 's/^project(tressmoor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
archive="build-web/tressmoor-web-$version.zip"
rm -f "$archive"
(cd build-web/release && zip -q -X -r -9 "../$(basename "$archive")" .)
echo "build-web: build-web/release/ and $archive ($(du -k "$archive" | cut -f1) KiB)"
