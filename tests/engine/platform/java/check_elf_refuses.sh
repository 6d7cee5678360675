#!/usr/bin/env bash
# The ELF check must refuse a library that breaks each of its rules (ElfCheckFixture.c beside it: an export of its
# own, no JNI_OnLoad, SDL needed, 4 KB pages, an executable stack) and name every fault.
#   bash tests/engine/platform/java/check_elf_refuses.sh FIXTURE_LIBRARY
set -uo pipefail
out=$(bash "$(dirname "$0")/check_elf.sh" "${1:?usage: check_elf_refuses.sh FIXTURE_LIBRARY}")
status=$?
echo "$out"
[[ $status == 1 ]] || { echo "check_elf_refuses: the check passed the fixture (status $status)"; exit 1; }
for fault in 'exports tressmoor_fixture_ticks' 'JNI_OnLoad is not exported' 'needs libSDL2' 'below 16 KB' \
             'executable stack'; do
  grep -q "$fault" <<<"$out" || { echo "check_elf_refuses: no fault \"$fault\" named"; exit 1; }
done
echo "check_elf_refuses: every fault named"
