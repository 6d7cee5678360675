#!/bin/sh
# Pictures of the line's look and of cut shapes, for comparing the art before and after a change:
#   LABEL-line-mina.png, -line-rosa.png, -line-kofi.png,   stage 2's line as it opens on brown, auburn, grey and
#     -line-otto.png                                        blond hair (the crown's strands behind it)
#   LABEL-cut-stage52-bruno.png, -cut-stage60-sami.png     a stage traced to its end, the line faded out and the
#                                                          customer's balloon shown: grey hair over light skin,
#                                                          teal hair over dark skin
#   LABEL-cut-stage14.png, -23, -26, -29, -41, -44         the spirals, stars and flowers, traced to the end
#   LABEL-edge-stage3.png, -edge-stage6.png               a finger straying outwards from a line's end, as far as the
#                                                          game lets it (38 points), near the hair's outline
# Customers are placed at random when the content loads; each picture picks the first seed that seats the
# customer it names at its stage, so the same names compare across two asset sets.
# Usage: tools/screens-looks.sh LABEL [PATH_TO_TRESSMOOR]   (writes into docs/looks/)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
label=${1:?usage: screens-looks.sh LABEL [PATH_TO_TRESSMOOR]}
shift
. "$root/tools/screens-run.sh"
out=$root/docs/looks
mkdir -p "$out"

# to STAGE: the script lines that reach stage STAGE from the title: the stages before it played, then the next.
to() {
  echo startgame
  if [ "$1" -gt 1 ]; then
    printf 'autoplay %d\nwait 2\ntap 360 205\nwait 1.5\n' $(($1 - 1))
  fi
}

# seed_for STAGE CUSTOMER: the first seed whose content seats CUSTOMER at stage STAGE.
seed_for() {
  seed=1
  while [ "$seed" -le 300 ]; do
    rm -rf "$work/seek"
    if { to "$1"; echo dump; } | "$exe" --headless --seed "$seed" --data-dir "$work/seek" \
        ${SCREENS_ASSETS:+--assets "$SCREENS_ASSETS"} 2>/dev/null | grep -q "\"customer\":\"$2\""; then
      echo "$seed"
      return
    fi
    seed=$((seed + 1))
  done
  echo "screens-looks: no seed up to 300 seats $2 at stage $1" >&2
  exit 1
}

line() {  # line NAME: stage 2 as it opens for that customer (the content's first customer never opens stage 1)
  seed=$(seed_for 2 "$1")
  { to 2; printf 'wait 1.2\nscreenshot %s\n' "$out/$label-line-$1.png"; } | run "line-$1" phone --seed "$seed"
}

cut() {  # cut STAGE [NAME]: play the stages before it, then trace it to the end and let the line fade
  seed=1 name=
  if [ $# -ge 2 ]; then
    seed=$(seed_for "$1" "$2")
    name=-$2
  fi
  { to "$1"; printf 'trace 900\nwait 1.3\nscreenshot %s\n' "$out/$label-cut-stage$1$name.png"; } |
    run "cut-$1" phone --seed "$seed"
}

edge() {  # edge STAGE X Y DX DY: from the line's end (X, Y) the finger strays by (DX, DY) and comes back
  run "edge-$1" phone --seed 1 <<SCRIPT
$(to "$1")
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

for name in mina rosa kofi otto; do line "$name"; done
cut 52 bruno
cut 60 sami
for stage in 14 23 26 29 41 44; do cut "$stage"; done
edge 3 588 851 38 30
edge 6 147 798 -38 -30
echo "pictures written to $out"
