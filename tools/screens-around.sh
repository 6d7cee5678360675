#!/bin/sh
# Refreshes every picture in docs/screens/ from headless runs with real GL on an offscreen surface: the screens
# and popups around play (around-*.png, below), then the play screen (tools/screens.sh).
#   around-splash.png            the splash on a first launch: the consent form over the publisher's logo
#   around-splash-ko.png         the same consent form under --lang ko, and -tablet on the tablet frame
#   around-splash-logo.png       the splash on a later launch: the logo alone
#   around-rewarded.png          the desktop rewarded video (from the boost offer) counting down, -earned once the
#                                reward is earned, -ko under --lang ko
#   around-title.png             the title on a fresh install (stage 3's customer), and -tablet on the tablet frame
#   around-title-start.png       the start sweep: the clipper shaving the caption away
#   around-<name>.png            each popup or flow of --show NAME (pause, stage_clear, review, gift, gift_box,
#                                loading_bar, credit, update, setting, exit)
#   around-title-ko.png,         the title and each popup with words under --lang ko
#   around-<name>-ko.png
# Usage: tools/screens-around.sh [PATH_TO_TRESSMOOR]   (default: build/tressmoor; AROUND_ONLY=1 skips the play screen)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/tools/screens-run.sh"

run splash phone <<SCRIPT
wait 1.5
screenshot $out/around-splash.png
tap 360 480
SCRIPT

for lang in ko; do
  run "splash-$lang" phone --lang "$lang" <<SCRIPT
wait 1.5
screenshot $out/around-splash-$lang.png
SCRIPT
  run "splash-$lang-tablet" tablet --lang "$lang" <<SCRIPT
wait 1.5
screenshot $out/around-splash-$lang-tablet.png
SCRIPT
done

# The rewarded video of the boost offer: consent, the title, the offer's FREE button, then the video's own screen.
for lang in en ko; do
  suffix=$([ "$lang" = ko ] && echo -ko || echo "")
  run "rewarded$suffix" phone --lang "$lang" --show gift <<SCRIPT
frames 1
tap 360 480
wait 3.6
wait 1.2
tap 360 500
wait 1.5
screenshot $out/around-rewarded$suffix.png
wait 4
screenshot $out/around-rewarded$suffix-earned.png
SCRIPT
done

# The next launch on the same data folder: consent was given, so the logo plays alone.
run splash phone <<SCRIPT
wait 1.5
screenshot $out/around-splash-logo.png
SCRIPT

for device in phone tablet; do
  suffix=$([ "$device" = tablet ] && echo -tablet || echo "")
  run "title$suffix" "$device" <<SCRIPT
frames 1
tap 360 480
wait 3.6
wait 1.3
screenshot $out/around-title$suffix.png
SCRIPT
done

run start phone <<SCRIPT
frames 1
tap 360 480
wait 3.6
wait 1.0
tap 360 640
wait 0.3
screenshot $out/around-title-start.png
SCRIPT

# Each viewable popup opens 0.5 s after the title appears; the pictures wait for the enter animations.
for name in pause stage_clear review gift gift_box loading_bar credit update setting exit; do
  case $name in
    gift_box) settle=3.0 ;;
    *) settle=1.2 ;;
  esac
  run "show-$name" phone --show "$name" <<SCRIPT
frames 1
tap 360 480
wait 3.6
wait $settle
screenshot $out/around-$name.png
SCRIPT
done

# The same in Korean: the title, and every popup that carries words (the settings and the balloon have none).
run title-ko phone --lang ko <<SCRIPT
frames 1
tap 360 480
wait 3.6
wait 1.3
screenshot $out/around-title-ko.png
SCRIPT
for name in pause stage_clear review gift loading_bar credit update exit; do
  run "show-$name-ko" phone --lang ko --show "$name" <<SCRIPT
frames 1
tap 360 480
wait 3.6
wait 1.2
screenshot $out/around-$name-ko.png
SCRIPT
done

echo "around screens written to $out"
if [ -z "${AROUND_ONLY:-}" ] && [ -x "$root/tools/screens.sh" ]; then "$root/tools/screens.sh" "$exe"; fi
