#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window. Options are passed to tressmoor.
#   bash scripts/play.sh --web [--port N]   builds the web build instead and serves build-web/release/ on
#                                           127.0.0.1 (a free port unless --port is given); open the printed
#                                           address in a browser, Ctrl+C stops the server
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == "--web" ]]; then
  shift
  port=0
  while [[ $# -gt 0 ]]; do
    case "$1" in
      --port) port="${2:?--port needs a number}"; shift 2 ;;
      --port=*) port="${1#--port=}"; shift ;;
      *) echo "play.sh: unknown option '$1' with --web (only --port N)" >&2; exit 2 ;;
    esac
  done
  bash scripts/build-web.sh
  exec node tests/web/lib/server.mjs build-web/release --port "$port"
fi
bash scripts/install-deps.sh
bash scripts/build.sh
exec build/tressmoor "$@"
