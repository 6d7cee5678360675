#!/bin/sh
# GL calls and draw calls per frame on the title and on the play screen (stage 1 half cut, finger up), for any
# build of the executable: per screen two headless --render runs that differ only by 120 frames at the end, the
# calls counted by the preloaded libgl_call_count.so (GLCallCount.c), draw calls read from the state dump.
# Usage: bench/gl-calls-per-frame.sh [TRESSMOOR [COUNTER_LIBRARY]]   (defaults: build/tressmoor and its counter)
set -eu
exe=$(realpath "${1:-build/tressmoor}")
lib=$(realpath "${2:-build/bench/libgl_call_count.so}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# run SCRIPT_PREFIX FRAMES: prints "gl-calls draw-calls" of a run that ends with FRAMES more frames.
run() {
  printf '%sframes %s\ndump\n' "$1" "$2" > "$dir/script.txt"
  rm -rf "$dir/data"
  (cd "$dir" && LP_NUM_THREADS=2 LD_PRELOAD="$lib" "$exe" --headless --render --seed 1 --data-dir data \
    --script script.txt > out.txt 2> err.txt)
  calls=$(sed -n 's/^gl calls: //p' "$dir/err.txt")
  draws=$(grep -o '"render": *{"drawCalls": *[0-9]*' "$dir/out.txt" | grep -o '[0-9]*$')
  echo "$calls $draws"
}

screen() {
  set -- "$1" "$2" $(run "$2" 0) $(run "$2" 120)
  echo "$1: $(( ($5 - $3) / 120 )) GL calls per frame, $6 draw calls per frame"
}

screen "title" 'wait 4
tap 360 480
wait 0.5
'
screen "play, stage 1 half cut" 'startgame
wait 1.3
trace 450 0.5
'
