#!/usr/bin/env bash
# Resident memory of autoplay runs after 1, 4, 16, 64 and 128 stages (and, with --render, after 60 s of play), with
# the ratio RSS after the last stage / RSS after 1 stage.
# Usage: bench/rss-stages.sh [--render] [--binary PATH] [--stages N] [--runs R]
#   PATH defaults to build/tressmoor; N (default 128, the content's last) is the last stage sampled; R (default 3) runs are made one
#   after another and each figure is their median (the ratio is the median of the runs' ratios), so one run
#   disturbed by a loaded machine or a late texture release does not decide it. Every run's figures are printed too.
# Each run uses a fresh data folder. Figures come from /proc/PID/status: VmRSS (now) and VmHWM (peak so far),
# read when the stage's result line appears. GL runs set LP_NUM_THREADS=2 so figures compare across machines.
set -euo pipefail
cd "$(dirname "$0")/.."

binary=build/tressmoor
render=()
last=128
runs=3
while [[ $# -gt 0 ]]; do
  case "$1" in
    --render) render=(--render); shift ;;
    --binary) binary="$2"; shift 2 ;;
    --stages) last="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    *) echo "usage: $0 [--render] [--binary PATH] [--stages N] [--runs R]" >&2; exit 2 ;;
  esac
done
[[ "$runs" =~ ^[1-9][0-9]*$ ]] || { echo "rss-stages: --runs wants a positive number" >&2; exit 2; }
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

work=$(mktemp -d)
pid=""
timer=""
trap '[[ -n "$pid" ]] && kill -KILL "$pid" 2>/dev/null; [[ -n "$timer" ]] && kill "$timer" 2>/dev/null; rm -rf "$work"' EXIT

# The script keeps the game running after the last stage, so the process is still alive to be sampled.
printf 'autoplay\nwait 600\n' >"$work/script.txt"

# One run; appends "label<TAB>rss<TAB>hwm<TAB>wall" lines (kB, kB, s) to $1.
run_once() {
  local out="$1" data="$work/run.$RANDOM"
  mkdir -p "$data"
  mkfifo "$data/out"
  "$binary" --headless "${render[@]}" --autoplay "$last" --script "$work/script.txt" --seed 1 \
    --data-dir "$data/save" >"$data/out" 2>/dev/null &
  pid=$!
  local started
  started=$(date +%s.%N)
  sample() {  # label
    local rss hwm
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n "$rss" && -n "$hwm" ]] || return 0
    printf '%s\t%s\t%s\t%.1f\n' "$1" "$rss" "$hwm" "$(echo "$(date +%s.%N) - $started" | bc)" >>"$out"
  }
  if [[ ${#render[@]} -gt 0 ]]; then
    ( sleep 60; [[ -d /proc/$pid ]] && sample "60 s of play" ) &
    timer=$!
  fi
  local stages=0 line
  while IFS= read -r line; do
    [[ "$line" == '{"stage":'* ]] || continue
    stages=$((stages + 1))
    case "$stages" in
      1|4|16|64|128|"$last") sample "$stages stages" ;;
    esac
    [[ "$stages" -ge "$last" ]] && break
  done <"$data/out"
  # With --render the 60 s sample is taken even when the stages end sooner.
  [[ -n "$timer" ]] && { wait "$timer" 2>/dev/null || true; }
  timer=""
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
  rm -rf "$data"
  [[ "$stages" -ge "$last" ]] || { echo "rss-stages: a run ended after $stages of $last stages" >&2; exit 1; }
}

figures="$work/figures.tsv"
for run in $(seq "$runs"); do
  : >"$work/run.tsv"
  run_once "$work/run.tsv"
  awk -F'\t' -v run="$run" '{print run "\t" $0}' "$work/run.tsv" >>"$figures"
  printf 'run %d:' "$run"
  awk -F'\t' '{printf "  %s %d MB", $1, $2 / 1024}' "$work/run.tsv"
  echo
done

# Medians per label, in the order the labels were first sampled; then the ratio of each run, and their median.
awk -F'\t' -v last="$last stages" '
  function median(list,   n, v, i, j, t) {
    n = split(list, v, " ")
    for (i = 2; i <= n; ++i) for (j = i; j > 1 && v[j - 1] + 0 > v[j] + 0; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return n % 2 ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2
  }
  {
    if (!($2 in seen)) { seen[$2] = 1; order[++labels] = $2 }
    rss[$2] = rss[$2] " " $3; hwm[$2] = hwm[$2] " " $4; wall[$2] = wall[$2] " " $5
    if ($2 == "1 stages") first[$1] = $3
    if ($2 == last) final[$1] = $3
  }
  END {
    printf "%-16s %11s %11s %10s   (medians of the runs)\n", "after", "VmRSS", "VmHWM", "wall"
    for (i = 1; i <= labels; ++i) {
      l = order[i]
      printf "%-16s %8d MB %8d MB %8.1f s\n", l, median(rss[l]) / 1024, median(hwm[l]) / 1024, median(wall[l])
    }
    ratios = ""
    for (r in first) if ((r in final) && first[r] > 0) ratios = ratios " " sprintf("%.3f", final[r] / first[r])
    if (ratios != "") printf "RSS after %s / after 1 stage: %.2f (median; runs:%s)\n", last, median(ratios), ratios
  }
' "$figures"
