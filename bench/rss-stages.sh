#!/usr/bin/env bash
# Resident memory of one autoplay run after 1, 4, 16 and 64 stages (and, with --render, after 60 s of play).
# Usage: bench/rss-stages.sh [--render] [--binary PATH] [--stages N]
#   PATH defaults to build/tressmoor; N (default 64) is the last stage sampled.
# Each run uses a fresh data folder. Figures come from /proc/PID/status: VmRSS (now) and VmHWM (peak so far),
# read when the stage's result line appears. GL runs set LP_NUM_THREADS=2 so figures compare across machines.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/tressmoor
render=()
last=64
while [[ $# -gt 0 ]]; do
  case "$1" in
    --render) render=(--render); shift ;;
    --binary) binary="$2"; shift 2 ;;
    --stages) last="$2"; shift 2 ;;
    *) echo "usage: $0 [--render] [--binary PATH] [--stages N]" >&2; exit 2 ;;
  esac
done
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

data=$(mktemp -d)
fifo="$data/out"
mkfifo "$fifo"
trap 'kill -KILL "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT

# The script keeps the game running after the last stage, so the process is still alive to be sampled.
printf 'autoplay\nwait 600\n' >"$data/script.txt"
"$binary" --headless "${render[@]}" --autoplay "$last" --script "$data/script.txt" --seed 1 --data-dir "$data/save" \
  >"$fifo" 2>/dev/null &
pid=$!
started=$(date +%s.%N)

sample() {  # label
  local rss hwm
  rss=$(awk '/^VmRSS/ {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null || echo "?")
  hwm=$(awk '/^VmHWM/ {print int($2 / 1024)}' "/proc/$pid/status" 2>/dev/null || echo "?")
  printf '%-16s %8s MB %8s MB %8.1f s\n' "$1" "$rss" "$hwm" "$(echo "$(date +%s.%N) - $started" | bc)"
}

printf '%-16s %11s %11s %10s\n' "after" "VmRSS" "VmHWM" "wall"
if [[ ${#render[@]} -gt 0 ]]; then
  ( sleep 60; [[ -d /proc/$pid ]] && sample "60 s of play" ) &
  timer=$!
fi
stages=0
while IFS= read -r line; do
  [[ "$line" == '{"stage":'* ]] || continue
  stages=$((stages + 1))
  case "$stages" in
    1|4|16|64|"$last") sample "$stages stages" ;;
  esac
  [[ "$stages" -ge "$last" ]] && break
done <"$fifo"
kill -KILL "$pid" 2>/dev/null || true
wait "$pid" || true
[[ -n "${timer:-}" ]] && kill "$timer" 2>/dev/null || true
[[ "$stages" -ge "$last" ]] || { echo "rss-stages: the run ended after $stages of $last stages" >&2; exit 1; }
