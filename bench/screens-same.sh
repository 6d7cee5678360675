#!/usr/bin/env bash
# Draws the title, a mid-cut and both results with two builds (--headless --render, --seed 1, fresh data) and
# says whether every picture is byte-identical. For changes that must not alter a pixel.
# Usage: bench/screens-same.sh OLD_TRESSMOOR NEW_TRESSMOOR
set -euo pipefail
[[ $# -eq 2 ]] || { echo "usage: $0 OLD_TRESSMOOR NEW_TRESSMOOR" >&2; exit 2; }
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A scripts
scripts[title]=$'frames 1\ntap 360 480\nwait 4.9\nscreenshot @OUT'
scripts[title-start]=$'frames 1\ntap 360 480\nwait 4.6\ntap 360 640\nwait 0.3\nscreenshot @OUT'
scripts[mid-cut]=$'startgame\nwait 1.2\ntrace 450 0.8\nwait 0.4\nscreenshot @OUT'
scripts[fail-result]=$'startgame\nwait 1.3\npress @game.nextPoint.0 @game.nextPoint.1\nframes 1\nmove @game.nextPoint.0+20 @game.nextPoint.1-20\nframes 1\nmove @game.nextPoint.0+40 @game.nextPoint.1-70\nframes 1\nrelease\nwait 1.8\nscreenshot @OUT'
scripts[clear-result]=$'startgame\nwait 1.2\ntrace\nwait 2.4\nscreenshot @OUT'

status=0
for name in "${!scripts[@]}"; do
  for side in old new; do
    exe=$1
    [[ $side == new ]] && exe=$2
    mkdir -p "$work/$side"
    printf '%s\n' "${scripts[$name]//@OUT/$work/$side/$name.png}" |
      "$exe" --headless --render --seed 1 --data-dir "$work/data-$side-$name" >/dev/null 2>&1
  done
  if cmp -s "$work/old/$name.png" "$work/new/$name.png"; then
    echo "same       $name"
  else
    echo "DIFFERENT  $name"
    status=1
  fi
done
exit $status
