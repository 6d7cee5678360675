#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz/targets.txt) with clang, AddressSanitizer and UndefinedBehaviorSanitizer
# into build-fuzz/, and runs each for SECONDS (default 60), FUZZ_JOBS (default 6) at a time. Each target grows its
# corpus in build-fuzz/fuzz-corpus/NAME (kept between runs, started from its seeds). A crash, a hang, or memory
# beyond 2 GB (or one allocation beyond 1 GB: no reader needs that much at once) stops that target; its input is
# minimized and written to tests/fuzz/NAME/repro/. Ends with a table of CPU seconds, executions and new reproducers
# per target, and exits 1 when any target found one.
#
# Usage: scripts/fuzz.sh [SECONDS] [NAME...]      SECONDS 0 = build, then replay every seed and reproducer once
# Environment: FUZZ_JOBS, FUZZ_BUILD (build folder, default build-fuzz), FUZZ_BUILD_JOBS (default 6)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true
jobs=${FUZZ_JOBS:-6}
build=${FUZZ_BUILD:-build-fuzz}
[[ $seconds =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS] [NAME...]" >&2; exit 2; }
command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (bash scripts/install-deps.sh)" >&2; exit 2; }

mapfile -t all < <(grep -E '^[a-z]' tests/fuzz/targets.txt | awk '{print $1}')
names=("$@")
[[ ${#names[@]} -gt 0 ]] || names=("${all[@]}")
for name in "${names[@]}"; do
  grep -qE "^$name[[:space:]]" tests/fuzz/targets.txt || { echo "fuzz: no target '$name'" >&2; exit 2; }
done

sanitize="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
sanitize+=" -fsanitize-ignorelist=$root/tests/fuzz/ubsan.ignorelist"
mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRESSMOOR_FUZZ=ON \
  -DCMAKE_C_FLAGS="$sanitize" -DCMAKE_CXX_FLAGS="$sanitize" -DCMAKE_EXE_LINKER_FLAGS="$sanitize" \
  -DCMAKE_SHARED_LINKER_FLAGS="$sanitize" >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
targets=()
for name in "${names[@]}"; do targets+=(--target "fuzz_$name"); done
cmake --build "$build" -j"${FUZZ_BUILD_JOBS:-6}" "${targets[@]}"

if [[ $seconds -eq 0 ]]; then
  regex=$(IFS='|'; echo "^fuzz\\.(${names[*]})\\.replay$")
  exec ctest --test-dir "$build" -L fuzz -R "$regex" -j"$jobs" --output-on-failure
fi

out=$build/fuzz-runs
rm -rf "$out"
mkdir -p "$out"
# The readers that take a file (the store syncs every write) run much faster on a memory file system.
scratch_root=$out
if [[ -d /dev/shm && -w /dev/shm ]]; then
  scratch_root=$(mktemp -d /dev/shm/tressmoor-fuzz-XXXXXX)
  trap 'rm -rf "$scratch_root"' EXIT
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

run_one() {
  local name=$1
  local binary=$build/fuzz/fuzz_$name corpus=$build/fuzz-corpus/$name repro=tests/fuzz/$name/repro
  local scratch=$scratch_root/$name.tmp fields dict=() pattern file
  mkdir -p "$corpus" "$repro" "$scratch" "$out/$name.new"
  read -r -a fields <<<"$(grep -E "^$name[[:space:]]" tests/fuzz/targets.txt)"
  [[ ${fields[1]} != - ]] && dict=(-dict="tests/fuzz/${fields[1]}")
  shopt -s nullglob
  for pattern in "${fields[@]:2}"; do
    for file in $pattern; do [[ -f $file ]] && cp "$file" "$corpus/seed-$(basename "$file")"; done
  done
  for file in "tests/fuzz/$name/seeds"/*; do cp "$file" "$corpus/"; done
  TMPDIR=$scratch /usr/bin/time -o "$out/$name.time" -f '%U %S %M' \
    "$binary" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=1024 -print_final_stats=1 \
    -artifact_prefix="$out/$name.new/" "${dict[@]}" "$corpus" >"$out/$name.log" 2>&1 || true
  # Each new crash, hang or out-of-memory input: minimized (bounded in time) into the reproducer folder.
  for file in "$out/$name.new"/*; do
    local base
    base=$(basename "$file")
    TMPDIR=$scratch "$binary" -minimize_crash=1 -max_total_time=60 -timeout=5 -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 \
      -exact_artifact_path="$out/$name.min" "$file" >>"$out/$name.minimize.log" 2>&1 || true
    if [[ -s $out/$name.min ]]; then mv "$out/$name.min" "$repro/$base"; else cp "$file" "$repro/$base"; fi
  done
  rm -rf "$scratch"
}

echo "fuzz: ${#names[@]} targets, $seconds s each, $jobs at a time; logs in $out/"
running=0
for name in "${names[@]}"; do
  if [[ $running -ge $jobs ]]; then wait -n || true; running=$((running - 1)); fi
  run_one "$name" &
  running=$((running + 1))
done
wait

found=0
printf '%-16s %10s %12s %8s %10s  %s\n' target cpu-s execs corpus max-rss-MB "new reproducers"
for name in "${names[@]}"; do
  # time(1) puts "Command exited with non-zero status N" first when the target stopped on a fault.
  read -r user system rss < <(tail -n 1 "$out/$name.time" 2>/dev/null) || true
  [[ ${rss:-} =~ ^[0-9]+$ ]] || { user=0 system=0 rss=0; }
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$out/$name.log" | awk '{print $2}' | tail -1)
  corpus=$(ls "$build/fuzz-corpus/$name" | wc -l)
  new=$(ls "$out/$name.new" | tr '\n' ' ')
  [[ -n $new ]] && found=1
  printf '%-16s %10.1f %12s %8s %10s  %s\n' "$name" "$(awk "BEGIN{print $user + $system}")" "${execs:-?}" "$corpus" \
    "$((rss / 1024))" "${new:-none}"
done
if [[ $found -eq 1 ]]; then
  echo "fuzz: new reproducers are in tests/fuzz/*/repro/ (see $out/NAME.log for the reports)"
  exit 1
fi
