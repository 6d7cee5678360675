#!/usr/bin/env bash
# Formats the C++ sources with the committed .clang-format (clang-format 14, from scripts/install-deps.sh).
#   bash scripts/format.sh [PATH...]           rewrite the files in place (default: engine/ src/ tests/ bench/ tools/)
#   bash scripts/format.sh --check [PATH...]   change nothing; list the files that differ and exit 1 if any do
# PATH is a file or a folder; only *.h, *.cpp and *.c files known to git (tracked or new, not ignored) are touched.
# Other clang-format versions lay some lines out differently, so the check is only meaningful with version 14.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [[ "${1:-}" == "--check" ]]; then
  check=1
  shift
fi
paths=("$@")
[[ ${#paths[@]} -gt 0 ]] || paths=(engine src tests bench tools)

formatter="${CLANG_FORMAT:-clang-format}"
if ! command -v "$formatter" >/dev/null; then
  echo "format: $formatter not found; install it with: bash scripts/install-deps.sh" >&2
  exit 2
fi
version="$("$formatter" --version)"
if [[ "$version" != *"version 14."* ]]; then
  echo "format: warning: $version is not clang-format 14; its layout may differ from the committed one" >&2
fi

mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- "${paths[@]}" |
  grep -zE '\.(h|cpp|c)$' || true)
if [[ ${#files[@]} -eq 0 ]]; then
  echo "format: no C++ files under ${paths[*]}" >&2
  exit 2
fi

if [[ $check -eq 0 ]]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 32 "$formatter" -i --style=file
  exit
fi

differing=0
for file in "${files[@]}"; do
  [[ -f "$file" ]] || continue   # deleted from the work tree but still in the index
  if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
    echo "$file"
    differing=$((differing + 1))
  fi
done
if [[ $differing -gt 0 ]]; then
  echo "format: $differing of ${#files[@]} files differ from .clang-format (bash scripts/format.sh [PATH...] fixes them)" >&2
  exit 1
fi
echo "format: every one of ${#files[@]} files matches .clang-format"
