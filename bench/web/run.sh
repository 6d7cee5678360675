#!/usr/bin/env bash
# The web build's benchmarks (never part of ctest), after building what they need:
#   bash bench/web/run.sh sizes          download sizes on the wire until the first frame and for a session
#   bash bench/web/run.sh start [RUNS]   navigation to the first drawn frame against the bare WebGL page
#   bash bench/web/run.sh frames [RUNS]  game CPU per frame while tracing: the web build under node against native
#   bash bench/web/run.sh heap [RUNS]    wasm heap after 1 and after 64 autoplayed stages
#   bash bench/web/run.sh soak [MINUTES] a 30-minute session: console errors, JS heap and wasm heap
# The release and test pages come from scripts/build-web.sh (run it first, or after a change); frames also needs
# the native build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/../.."
what="${1:?usage: bench/web/run.sh sizes|start|frames|heap|soak [N]}"
shift
[[ -f build-web/release/index.html ]] || bash scripts/build-web.sh
case "$what" in
  sizes) exec node bench/web/sizes.mjs ;;
  start)
    cmake --build build-web --target startup_bare_page -j "${JOBS:-$(nproc)}" >/dev/null
    exec node bench/web/start.mjs --runs "${1:-9}" ;;
  frames)
    [[ -x build/bench/bench_game ]] || bash scripts/build.sh
    cmake --build build-web --target bench_game_web -j "${JOBS:-$(nproc)}" >/dev/null
    exec node bench/web/frames.mjs --runs "${1:-9}" ;;
  heap) exec node bench/web/heap.mjs --runs "${1:-3}" ;;
  soak) exec node bench/web/soak.mjs --minutes "${1:-30}" ;;
  *) echo "bench/web/run.sh: unknown benchmark '$what' (sizes, start, frames, heap, soak)" >&2; exit 2 ;;
esac
