#!/usr/bin/env bash
# Start-up to the first frame, ours against a bare surface of the same kind: headless, --render, and a window
# (on the running display, or on a private Xvfb when there is none), the window once more with a sound device
# that opens (SDL's dummy driver). The render and window lines come twice: with the compiled shader programs
# saved by an earlier launch (warm, every launch but the first), and "cold", compiling them (the first launch);
# the render line once more against a floor made with EGL alone.
# Usage: bench/startup.sh [--game PATH] [--runs N] [--data-root DIR]   (build first; PATH defaults to
# build/tressmoor; DIR on tmpfs, e.g. /dev/shm, leaves the save store's disk syncs out of the figures)
set -euo pipefail
cd "$(dirname "$0")/.."
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
bench=build/bench/bench_startup
bare=build/bench/startup_bare

"$bench" --mode headless --bare "$bare" "$@"
"$bench" --mode render --bare "$bare" "$@"
"$bench" --mode render --bare "$bare" --cold-cache "$@"
# A lower floor for the same line: the pbuffer made with EGL alone, loading no SDL (as the game's headless runs).
"$bench" --mode render --bare build/bench/startup_bare_egl "$@"
if [[ -z "${DISPLAY:-}" ]]; then
  command -v Xvfb >/dev/null || { echo "startup: no DISPLAY and no Xvfb (bash scripts/install-deps.sh)" >&2; exit 1; }
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do [[ -e "/tmp/.X11-unix/X${display#:}" ]] && break; sleep 0.1; done
  export DISPLAY="$display"
fi
"$bench" --mode window --bare "$bare" "$@"
"$bench" --mode window --bare "$bare" --cold-cache "$@"
# Players have a sound device; SDL's dummy driver opens like one where the machine has none.
SDL_AUDIODRIVER=dummy "$bench" --mode window --bare "$bare" "$@"
