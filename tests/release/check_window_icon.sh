#!/usr/bin/env bash
# The game's window shows the game's icon: runs GAME in a window on a private virtual display and reads the
# window's icon property (_NET_WM_ICON: width, height, then one ARGB value a pixel), which must be the picture
# ICON, pixel for pixel.
#   check_window_icon.sh GAME ICON_PNG
set -euo pipefail
game=$1 icon=$2
here=$(cd "$(dirname "$0")" && pwd)
if [[ -z "${TRESSMOOR_ICON_CHECK_DISPLAY:-}" ]]; then
  exec env TRESSMOOR_ICON_CHECK_DISPLAY=1 xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tressmoor-icon.XXXXXX")
"$game" --data-dir "$scratch/data" --autoplay 1 > "$scratch/game.log" 2>&1 &
game_pid=$!
finish() {
  kill "$game_pid" 2> /dev/null || true
  wait "$game_pid" 2> /dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT
read_icon() { xprop -name Tressmoor -notype -f _NET_WM_ICON 32c '=$0+\n' _NET_WM_ICON 2> /dev/null; }
# The window appears once the game has launched; the one stage it plays keeps it open for some seconds.
for _ in $(seq 200); do
  read_icon > "$scratch/icon.txt" || true
  grep -q '^_NET_WM_ICON=[0-9]' "$scratch/icon.txt" && break
  kill -0 "$game_pid" 2> /dev/null || break
  sleep 0.1
done
if ! grep -q '^_NET_WM_ICON=[0-9]' "$scratch/icon.txt"; then
  cat "$scratch/game.log" "$scratch/icon.txt" >&2
  echo "window icon: the game's window has no icon" >&2
  exit 1
fi
python3 - "$scratch/icon.txt" "$icon" "$here/../../art" <<'PY'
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
