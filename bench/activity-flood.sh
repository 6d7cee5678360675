#!/usr/bin/env bash
# Calls from other threads without pause, as a hostile caller of libtressmoor.so makes them: on the title screen,
# THREADS threads post ten-finger touches through TressmoorNative for SECONDS seconds while the GL thread draws.
# Prints the frames drawn meanwhile, the calls posted, how long after the flood the frame then under way came back
# (what it still had to run) and how long the next one took, the JVM process's peak resident memory (VmHWM, and
# /usr/bin/time's figure), and the library's lines about dropped calls.
# Usage: bench/activity-flood.sh [BUILD_DIR [SECONDS [THREADS]]]   (defaults: build, 10, 8)
set -euo pipefail
build=$(realpath "${1:-build}")
seconds="${2:-10}"
threads="${3:-8}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source_dir=$(cd "$(dirname "$0")/.." && pwd)
java_home=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}

# A bounded Java heap, so the figure is the native queue's and not the posters' garbage.
/usr/bin/time -v -o "$work/time.txt" "$java_home/bin/java" -Xmx256m \
  -cp "$build/java/tressmoor.jar:$build/tests/tressmoor-jni-test.jar" com.quelmar.test.ActivityFlood \
  "$build/src/libtressmoor.so" "$build/tests/libtressmoor_test_egl.so" "$source_dir/assets" "$work/data/" \
  "$seconds" "$threads" > "$work/out.txt" 2> "$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }
grep '^flood:' "$work/out.txt"
grep -E 'Maximum resident set size|Elapsed \(wall' "$work/time.txt" | sed 's/^\s*/time: /'
grep -E 'calls from other threads' "$work/err.txt" | sort | uniq -c || echo "no line about dropped calls"
