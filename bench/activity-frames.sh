#!/usr/bin/env bash
# Frame time of the game on the title screen when a JVM drives libtressmoor.so as an activity does (the test
# activity's GL thread, an offscreen EGL pbuffer, the driver kept a frame behind by fences as after a swap),
# against the desktop executable's `--headless --render` loop at the same offscreen size (phone, 1080 x 1920),
# paced the same way: the desktop figure is the wall time of two runs that differ only by FRAMES frames at the
# end, divided by FRAMES (start-up cancels out).
# Usage: bench/activity-frames.sh [BUILD_DIR [FRAMES]]   (defaults: build, 600)
set -euo pipefail
build=$(realpath "${1:-build}")
frames="${2:-600}"
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
source_dir=$(cd "$(dirname "$0")/.." && pwd)
java_home=${JAVA_HOME:-/usr/lib/jvm/java-17-openjdk-amd64}

java=("$java_home/bin/java" -cp "$build/java/tressmoor.jar:$build/tests/tressmoor-jni-test.jar"
  com.quelmar.test.ActivityDriver "$build/src/libtressmoor.so" "$build/tests/libtressmoor_test_egl.so"
  "$source_dir/assets")
"${java[@]}" "$work/jvm-data/" 1080 1920 "$frames" 2>/dev/null | grep '^jvm-driven'

# desktop RUN FRAMES: seconds of a headless --render run to the title plus FRAMES frames.
desktop() {
  rm -rf "$work/data"
  printf 'frames 1\ntap 360 480\nwait 4.9\nframes %s\n' "$2" > "$work/script.txt"
  local begin end
  begin=$(date +%s%N)
  "$build/tressmoor" --headless --render --device phone --seed 1 --data-dir "$work/data" \
    --script "$work/script.txt" > /dev/null 2>&1
  end=$(date +%s%N)
  echo $(( end - begin ))
}
short=$(desktop a 0)
long=$(desktop b "$frames")
awk -v s="$short" -v l="$long" -v f="$frames" 'BEGIN {
  printf "desktop --headless --render: %d frames at 1080 x 1920 on the title: mean %.3f ms\n", f, (l - s) / 1e6 / f
}'
