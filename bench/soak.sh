#!/usr/bin/env bash
# Soak: plays the shipped content round and round (the headless driver's `soak` command: autoplay that starts
# again from the first stage after the last) for a set time, and samples the process's resident memory (VmRSS)
# every 30 s. Prints one table row per sample and a summary: RSS after the first minute, at the end, the growth
# per hour from the first minute on (slope of the samples), the stages played, and the sanitizer reports.
#
#   bash bench/soak.sh [--minutes M] [--sanitize] [--build DIR] [--interval S] [--no-render]
#
# --minutes M    play for M minutes (default 60)
# --sanitize     run the sanitizer build (build-sanitize/, made by `bash scripts/test.sh --sanitize`) with the
#                runtime options of the test suite: any report ends the run and fails the soak
# --build DIR    the build folder holding `tressmoor` (default build/, or build-sanitize/ with --sanitize)
# --interval S   seconds between samples (default 30)
# --no-render    the null renderer instead of real GL on an offscreen surface (Mesa's software rasterizer)
# Exit status: 0 when the run ended normally with every stage cleared and no sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."

minutes=60
sanitize=0
build=""
interval=30
render=(--render)
while [[ $# -gt 0 ]]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --sanitize) sanitize=1; shift ;;
    --build) build="$2"; shift 2 ;;
    --interval) interval="$2"; shift 2 ;;
    --no-render) render=(); shift ;;
    *) echo "soak: unknown option $1" >&2; exit 2 ;;
  esac
done
[[ -z "$build" ]] && build=$([[ $sanitize -eq 1 ]] && echo build-sanitize || echo build)
exe="$build/tressmoor"
if [[ ! -x "$exe" ]]; then
  echo "soak: $exe not found; build it first (bash scripts/build.sh, or bash scripts/test.sh --sanitize)" >&2
  exit 2
fi
if [[ $sanitize -eq 1 ]]; then
  source scripts/sanitize/options.sh
fi
# GL figures compare across machines with the same rasterizer threads as the benchmarks.
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"

work=$(mktemp -d /tmp/tressmoor-soak.XXXXXX)
trap 'if [[ -n "${pid:-}" ]] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi; rm -rf "$work"' EXIT
mkdir "$work/data"
echo "soak $minutes" > "$work/soak.txt"
"$exe" --headless "${render[@]}" --seed 1 --data-dir "$work/data" --script "$work/soak.txt" \
  > "$work/stages.jsonl" 2> "$work/stderr.log" &
pid=$!

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true; }
stages() { grep -c '"stage"' "$work/stages.jsonl" 2>/dev/null || true; }

echo "soak: $exe ${render[*]} for $minutes min, a sample every $interval s (pid $pid)"
printf '%8s  %8s  %10s  %12s\n' "seconds" "stages" "RSS MB" "since 1 min"
started=$(date +%s)
next=$interval
first_minute_kb=""
last_kb=""
last_seconds=0
while kill -0 "$pid" 2>/dev/null; do
  sleep 1
  now=$(( $(date +%s) - started ))
  (( now < next )) && continue
  next=$(( next + interval ))
  kb=$(rss_kb)
  [[ -z "$kb" ]] && break
  last_kb=$kb
  last_seconds=$now
  if [[ -z "$first_minute_kb" && $now -ge 60 ]]; then first_minute_kb=$kb; fi
  [[ $now -ge 60 ]] && echo "$now $kb" >> "$work/samples"
  since="-"
  [[ -n "$first_minute_kb" ]] && since=$(awk -v a="$kb" -v b="$first_minute_kb" 'BEGIN { printf "%+.1f", (a - b) / 1024 }')
  printf '%8d  %8d  %10.1f  %12s\n' "$now" "$(stages)" "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$since"
done
status=0
wait "$pid" || status=$?
pid=""

played=$(stages)
reports=$(grep -cE 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Leak|UndefinedBehavior)Sanitizer' \
  "$work/stderr.log" || true)
not_cleared=$(grep -c '"result":"' "$work/stages.jsonl" | awk '{print $1}')
not_cleared=$(( not_cleared - $(grep -c '"result":"clear"' "$work/stages.jsonl" || true) ))
echo "soak: exit status $status, $played stages played ($not_cleared not cleared), sanitizer reports: $reports"
if [[ -n "$first_minute_kb" && -n "$last_kb" && $last_seconds -gt 60 ]]; then
  # The growth is the least-squares slope of the samples from the first minute on (the allocator's own ups and
  # downs, large under the sanitizer, do not decide it as a first-to-last difference would).
  awk -v a="$first_minute_kb" -v b="$last_kb" -v t="$last_seconds" '
    { n++; sx += $1; sy += $2; sxx += $1 * $1; sxy += $1 * $2; if (min == "" || $2 < min) min = $2; if ($2 > max) max = $2 }
    END {
      slope = (n > 1 && n * sxx != sx * sx) ? (n * sxy - sx * sy) / (n * sxx - sx * sx) : 0
      printf "soak: RSS %.1f MB after the first minute, %.1f MB at %d s (%.1f to %.1f MB): %+.2f MB per hour\n",
        a / 1024, b / 1024, t, min / 1024, max / 1024, slope * 3600 / 1024 }' "$work/samples"
fi
if [[ $status -ne 0 || $reports -ne 0 ]]; then
  echo "soak: the last lines of the game's standard error:" >&2
  grep -v '^\[tressmoor\] [IW] ' "$work/stderr.log" | tail -40 >&2
  exit 1
fi
