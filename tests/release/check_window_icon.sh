#!/usr/bin/env bash
# The game's window shows the game's icon: runs GAME in a window on a virtual display of its own and reads that
# window's icon property (_NET_WM_ICON: width, height, then one ARGB value a pixel), which must be the picture
# ICON, pixel for pixel.
#   check_window_icon.sh GAME ICON_PNG
set -euo pipefail
game=$1 icon=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tressmoor-icon.XXXXXX")
xvfb_pid="" game_pid=""
finish() {
  [[ -z "$game_pid" ]] || { kill "$game_pid" 2> /dev/null || true; wait "$game_pid" 2> /dev/null || true; }
  [[ -z "$xvfb_pid" ]] || { kill "$xvfb_pid" 2> /dev/null || true; wait "$xvfb_pid" 2> /dev/null || true; }
  rm -rf "$scratch"
}
trap finish EXIT
fail() { cat "$scratch/game.log" "$scratch/icon.txt" 2> /dev/null >&2 || true; echo "window icon: $*" >&2; exit 1; }

# The server picks a free display number itself and writes it to the pipe: tests running at the same time each get
# their own display.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$scratch/display" 2> "$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$scratch/display" ]] && break; sleep 0.1; done
[[ -s "$scratch/display" ]] || { cat "$scratch/xvfb.log" >&2; fail "no virtual display"; }
export DISPLAY=":$(head -1 "$scratch/display")"

"$game" --data-dir "$scratch/data" --autoplay 1 > "$scratch/game.log" 2>&1 &
game_pid=$!
# The game's own window: the top-level window that SDL marks with the game's process id.
read_icon() {
  local id
  for id in $(xwininfo -root -children 2> /dev/null | sed -n 's/^ *\(0x[0-9a-f]*\) "Tressmoor".*/\1/p'); do
    if xprop -id "$id" _NET_WM_PID 2> /dev/null | grep -qx "_NET_WM_PID(CARDINAL) = $game_pid"; then
      xprop -id "$id" -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON 2> /dev/null
      return
    fi
  done
}
# The window appears once the game has launched; the one stage it plays keeps it open for some seconds.
: > "$scratch/icon.txt"
for _ in $(seq 300); do
  read_icon > "$scratch/icon.txt" || true
  grep -q '^_NET_WM_ICON=[0-9]' "$scratch/icon.txt" && break
  kill -0 "$game_pid" 2> /dev/null || break
  sleep 0.1
done
grep -q '^_NET_WM_ICON=[0-9]' "$scratch/icon.txt" || fail "the game's window has no icon"
python3 - "$scratch/icon.txt" "$icon" "$here/../../art" <<'PY' || fail "the icon is not the picture"
import sys
sys.path.insert(0, sys.argv[3])
import pngio  # noqa: E402

values = [int(v) for v in open(sys.argv[1]).read().split("=", 1)[1].split(",")]
width, height, rows = pngio.decode(open(sys.argv[2], "rb").read())
if values[:2] != [width, height]:
    sys.exit("window icon: %d x %d, not the picture's %d x %d" % (values[0], values[1], width, height))
wrong = 0
for y in range(height):
    for x in range(width):
        r, g, b, a = rows[y][4 * x:4 * x + 4]
        argb = values[2 + y * width + x]
        # A transparent pixel has no colour to keep.
        if (argb >> 24) != a or (a and argb & 0xFFFFFF != (r << 16 | g << 8 | b)):
            wrong += 1
if wrong:
    sys.exit("window icon: %d of %d pixels differ from %s" % (wrong, width * height, sys.argv[2]))
PY
echo "window icon: ok"
