#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (ctest prints the summary).
#   bash scripts/test.sh [CTEST ARGS]          gcc build in build/, then the web build in build-web/ and its tests
#   bash scripts/test.sh --web [CTEST ARGS]    only the web build and its tests (ctest label web)
#   bash scripts/test.sh --sanitize [ARGS]     clang build in build-sanitize/ with AddressSanitizer, LeakSanitizer
#                                              and UndefinedBehaviorSanitizer; any report fails its test
# JOBS=N limits the parallel compile and test jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
bash scripts/install-deps.sh

# The web build: its libraries (built once into a cache folder outside the tree, scripts/web-deps.sh), the game
# and the engine compiled with Emscripten into build-web/, and every test labelled web there: the unit tests under
# node and the browser tests. Warnings are gated by the gcc build; Emscripten's clang has others.
web_suite() {
  bash scripts/web-deps.sh >/dev/null
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build-web -DTRESSMOOR_WERROR=OFF >/dev/null
  cmake --build build-web -j "$jobs"
  (cd build-web && ctest --output-on-failure -j "$jobs" --timeout 600 -L web "$@")
}

if [[ "${1:-}" == "--web" ]]; then
  shift
  web_suite "$@"
  exit
fi
if [[ "${1:-}" != "--sanitize" ]]; then
  bash scripts/build.sh
  status=0
  (cd build && ctest --output-on-failure -j "$jobs" --timeout 600 "$@") || status=1
  web_suite "$@" || status=1
  exit $status
fi
shift

# Warnings are gated by the gcc build (scripts/build.sh, -Werror under CI); clang's extra ones do not fail this.
# The fuzz targets are built too, on the tree's own libraries, so ctest replays every corpus and reproducer once
# (label fuzz); scripts/fuzz.sh is what runs them for long.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRESSMOOR_SANITIZE=ON \
  -DTRESSMOOR_WERROR=OFF -DTRESSMOOR_FUZZ=ON -DTRESSMOOR_FUZZ_COVERAGE=OFF
cmake --build build-sanitize -j "$jobs"

source scripts/sanitize/options.sh
cd build-sanitize
status=0
# Everything but the tests inside a real JVM.
ctest --output-on-failure -j "$jobs" --timeout 900 -E '^Jvm\.' "$@" || status=1
# The tests inside a real JVM among those the arguments select (a second -R would replace the caller's, so they are
# named one by one): the JVM's own allocations, which it keeps until exit, are not reported (only the innermost
# frames of each allocation are kept, so a block our library allocates is still reported).
mapfile -t jvm_tests < <(ctest -N "$@" | sed -n 's/^ *Test *#[0-9]*: \(Jvm\.[^ ]*\)$/\1/p')
if ((${#jvm_tests[@]})); then
  jvm_regex="^($(IFS='|'; echo "${jvm_tests[*]}"))\$"
  ASAN_OPTIONS="$ASAN_OPTIONS:malloc_context_size=4" \
  LSAN_OPTIONS="$LSAN_OPTIONS:suppressions=$PWD/../scripts/sanitize/lsan-jvm.supp" \
    ctest --output-on-failure -j "$jobs" --timeout 900 -R "$jvm_regex" || status=1
fi
exit $status
