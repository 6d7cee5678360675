#!/usr/bin/env bash
# The frame and start-up benchmarks of two build folders, run in turns (A B, B A, A B, ...) so that whatever else the
# machine does falls on both alike: bench_game (game CPU per frame while tracing), bench_fill (the shipped
# renderer's title and play frames at 1080 × 1920) and bench_startup (process start to first frame: headless,
# --render, and a window on a private Xvfb). For each figure it prints the median over the rounds of each build's
# own median, and B / A. Built with the flags to compare, e.g. Debian's hardening:
#   cmake -S . -B build-nohard -DTRESSMOOR_HARDENING=OFF && cmake --build build-nohard
#   bench/compare-builds.sh build-nohard build [ROUNDS]      (default 5 rounds)
set -euo pipefail
# The window line needs a display: without one, the whole comparison runs on a private Xvfb.
if [[ -z "${DISPLAY:-}" ]]; then exec xvfb-run -a -s "-screen 0 1920x1080x24" bash "$0" "$@"; fi
cd "$(dirname "$0")/.."
a=$1 b=$2 rounds=${3:-5}
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
results=$(mktemp)
trap 'rm -f "$results"' EXIT

# Appends "BUILD FIGURE VALUE" lines for one round of one build.
measure() {
  local build=$1
  local game="$build/tressmoor" bench="$build/bench"
  "$bench/bench_game" | sed -n "s/^frame CPU: median \([0-9.]*\) us.*/$build game-frame-cpu-us \1/p" >> "$results"
  "$bench/bench_fill" 1080 1920 60 | awk -v b="$build" '
    /^title,/ { what = "title" } /^play,/ { what = "play" }
    /^  new \(/ { for (i = 1; i <= NF; i++) if ($i ~ /^[0-9.]+$/) { print b, "fill-" what "-frame-ms", $i; break } }' \
    >> "$results"
  local mode
  for mode in headless render; do
    "$bench/bench_startup" --mode "$mode" --game "$game" --bare "$bench/startup_bare" --runs 15 \
      | sed -n "s/.*wall: ours *\([0-9.]*\) ms.*cpu: ours *\([0-9.]*\) ms.*/$build startup-$mode-wall-ms \1\n$build startup-$mode-cpu-ms \2/p" \
      >> "$results"
  done
  "$bench/bench_startup" --mode window --game "$game" --bare "$bench/startup_bare" --runs 15 \
    | sed -n "s/.*wall: ours *\([0-9.]*\) ms.*cpu: ours *\([0-9.]*\) ms.*/$build startup-window-wall-ms \1\n$build startup-window-cpu-ms \2/p" \
    >> "$results"
}

# Which build goes first changes every round: the second of a pair ran slower under a loaded machine.
for round in $(seq "$rounds"); do
  echo "round $round of $rounds" >&2
  if ((round % 2)); then
    measure "$a"
    measure "$b"
  else
    measure "$b"
    measure "$a"
  fi
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
printf '%-26s %12s %12s %8s   (medians of %d rounds)\n' figure "$a" "$b" "B / A" "$rounds"
for figure in $(awk '{ print $2 }' "$results" | awk '!seen[$0]++'); do
  ma=$(awk -v b="$a" -v f="$figure" '$1 == b && $2 == f { print $3 }' "$results" | median)
  mb=$(awk -v b="$b" -v f="$figure" '$1 == b && $2 == f { print $3 }' "$results" | median)
  printf '%-26s %12s %12s %8.3f\n' "$figure" "$ma" "$mb" "$(awk -v x="$ma" -v y="$mb" 'BEGIN { print y / x }')"
done
