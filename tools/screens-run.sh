# Shared by the picture scripts (sourced, after they set root): the executable, the output folder, a scratch
# data folder removed on exit, and run, which plays one headless script into a data folder of its own.
exe=${1:-$root/build/tressmoor}
out=$root/docs/screens
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

run() {  # run NAME DEVICE [OPTIONS...]: the script comes on standard input
  name=$1 device=$2
  shift 2
  "$exe" --headless --render --device "$device" --seed 1 --data-dir "$work/$name" ${SCREENS_ASSETS:+--assets "$SCREENS_ASSETS"} "$@" >/dev/null
}
