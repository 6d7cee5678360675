#!/usr/bin/env bash
# Configures and builds Tressmoor into build/ (warnings are errors when CI is set).
set -euo pipefail
cd "$(dirname "$0")/.."
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRESSMOOR_WERROR=$werror
cmake --build build -j "${JOBS:-$(nproc)}"
