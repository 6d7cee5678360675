#!/bin/sh
# Refreshes the play-screen pictures in docs/screens/ from a headless run with real GL on an offscreen surface:
#   play-before-cut.png   stage 1 as it opens, with the tutorial hand
#   play-mid-cut.png      most of the line traced: hair erased along the trace, the gauge partly full
#   play-fail-result.png  a miss: the worried face and balloon, the retry (and, with a video ready, skip) buttons
#   play-clear-result.png a clear: the thumbs-up, the thankful balloon and the next-stage button
#   play-tablet-mid-cut.png the mid-cut picture on the tablet frame
# Usage: tools/screens.sh [PATH_TO_TRESSMOOR]   (default: build/tressmoor)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/screens-run.sh"

run before phone <<SCRIPT
startgame
wait 0.7
screenshot $out/play-before-cut.png
SCRIPT

run mid phone <<SCRIPT
startgame
wait 1.2
trace 450 0.8
wait 0.4
screenshot $out/play-mid-cut.png
SCRIPT

run tablet tablet <<SCRIPT
startgame
wait 1.2
trace 450 0.8
wait 0.4
screenshot $out/play-tablet-mid-cut.png
SCRIPT

run fail phone <<SCRIPT
startgame
wait 1.3
press @game.nextPoint.0 @game.nextPoint.1
frames 1
move @game.nextPoint.0+20 @game.nextPoint.1-20
frames 1
move @game.nextPoint.0+40 @game.nextPoint.1-70
frames 1
release
wait 1.8
screenshot $out/play-fail-result.png
SCRIPT

run clear phone <<SCRIPT
startgame
wait 1.2
trace
wait 2.4
screenshot $out/play-clear-result.png
SCRIPT

echo "screens written to $out"
