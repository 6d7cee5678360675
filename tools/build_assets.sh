#!/usr/bin/env bash
# Rebuilds assets/ from art/ (images, animations, particles, data, fonts, sounds),
# then validates the result and redraws the contact sheets in docs/.
# Needs the art tools: scripts/install-deps.sh --art
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
for tool in rsvg-convert lame python3; do
  command -v "$tool" >/dev/null || { echo "build_assets: $tool is missing (scripts/install-deps.sh --art)" >&2; exit 1; }
done
python3 "$here/art/build.py" "$@"
python3 "$here/tools/validate_content.py" --doc "$here/docs/stages.md"
python3 "$here/tools/contact_sheets.py"
