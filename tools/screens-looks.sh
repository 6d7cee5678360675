#!/bin/sh
# Pictures of the line's look and of cut shapes, for comparing the art before and after a change:
#   LABEL-line-rosa.png, -line-kofi.png, -line-otto.png   stage 1's line on auburn, black and blond hair
#   LABEL-cut-stage3.png, -cut-stage6.png                 lines near the hair's outline, traced to the end
#   LABEL-cut-stage14.png                                 the spiral, traced to the end
#   LABEL-edge-stage3.png, -edge-stage6.png               a finger straying outwards from a line's end, as far as the
#                                                         game lets it (38 points), near the hair's outline
# Usage: tools/screens-looks.sh LABEL [PATH_TO_TRESSMOOR]   (writes into docs/looks/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
label=${1:?usage: screens-looks.sh LABEL [PATH_TO_TRESSMOOR]}
shift
. "$root/tools/screens-run.sh"
out=$root/docs/looks
mkdir -p "$out"

line() {  # line NAME SEED: stage 1 as it opens for the customer the seed gives it
  run "line-$1" phone --seed "$2" <<SCRIPT
startgame
wait 1.2
screenshot $out/$label-line-$1.png
SCRIPT
}

cut() {  # cut STAGE: play the stages before it, then trace it to the end
  run "cut-$1" phone <<SCRIPT
startgame
autoplay $(($1 - 1))
wait 2
tap 360 205
wait 1.5
trace 450 1
wait 0.2
screenshot $out/$label-cut-stage$1.png
SCRIPT
}

edge() {  # edge STAGE X Y DX DY: from the line's end (X, Y) the finger strays by (DX, DY) and comes back
  run "edge-$1" phone <<SCRIPT
startgame
autoplay $(($1 - 1))
wait 2
tap 360 205
wait 1.5
press $2 $3
frames 1
move $(($2 + $4 / 3)) $(($3 + $5 / 3))
frames 1
move $(($2 + $4 * 2 / 3)) $(($3 + $5 * 2 / 3))
frames 1
move $(($2 + $4)) $(($3 + $5))
frames 1
move $(($2 + $4)) $(($3 - $5 / 2))
frames 1
move $2 $3
frames 1
release
wait 0.2
screenshot $out/$label-edge-stage$1.png
SCRIPT
}

line rosa 1
line kofi 12
line otto 6
cut 3
cut 6
cut 14
edge 3 588 851 38 30
edge 6 147 798 -38 -30
echo "pictures written to $out"
