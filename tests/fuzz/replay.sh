#!/usr/bin/env bash
# Runs one fuzz target once on each of its inputs: the seeds that targets.txt names, NAME/seeds/ and NAME/repro/.
# Usage: tests/fuzz/replay.sh TARGET_EXECUTABLE NAME SOURCE_DIR   (ctest runs it; exit status is the target's)
set -euo pipefail
binary=$1 name=$2 source=$3
here=$source/tests/fuzz
shopt -s nullglob

line=$(grep -E "^$name[[:space:]]" "$here/targets.txt")
read -r -a fields <<<"$line"
inputs=()
cd "$source"
for pattern in "${fields[@]:2}"; do
  for file in $pattern; do [[ -f $file ]] && inputs+=("$source/$file"); done
done
for file in "$here/$name/seeds"/* "$here/$name/repro"/*; do [[ -f $file ]] && inputs+=("$file"); done
if [[ ${#inputs[@]} -eq 0 ]]; then
  echo "replay: no inputs for $name" >&2
  exit 1
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
echo "replay: $name on ${#inputs[@]} inputs"
# A tree built on the shared sanitizer runtime (the sanitizer suite) names the runtime to load first: libFuzzer's
# link puts the C++ library ahead of it. Only the target gets it, not the tools above.
exec env ${TRESSMOOR_FUZZ_PRELOAD:+LD_PRELOAD="$TRESSMOOR_FUZZ_PRELOAD"} \
  "$binary" -timeout=5 -rss_limit_mb=2048 -malloc_limit_mb=1024 "${inputs[@]}"
