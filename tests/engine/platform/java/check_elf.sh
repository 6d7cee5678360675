#!/usr/bin/env bash
# Reads a native library's ELF and checks that an Android device can load it as libtressmoor.so is meant to be:
#   - it exports JNI_OnLoad and nothing but JNI_OnLoad, JNI_OnUnload and Java_com_quelmar_* functions;
#   - it needs no library beyond what the platform provides (libc, libm, libdl, a logging library, EGL, GLES 2,
#     libz, and the dynamic loader itself);
#   - every LOAD segment is aligned to at least 16 KB (devices with 16 KB pages);
#   - it has no text relocations and no executable stack.
# Prints one line per fault and exits 1 when there is any; 0 and one summary line otherwise.
#   bash tests/engine/platform/java/check_elf.sh build/src/libtressmoor.so
set -euo pipefail
library="${1:?usage: check_elf.sh LIBRARY}"
[[ -f "$library" ]] || { echo "check_elf: no file $library"; exit 1; }
faults=0
fault() { echo "check_elf: $library: $*"; faults=$((faults + 1)); }

# Defined dynamic symbols: readelf --dyn-syms columns are Num Value Size Type Bind Vis Ndx Name.
exports=$(readelf --dyn-syms -W "$library" | awk 'NR > 3 && $7 != "UND" && $8 != "" { sub(/@.*/, "", $8); print $8 }')
grep -qx 'JNI_OnLoad' <<<"$exports" || fault "JNI_OnLoad is not exported"
while read -r symbol; do
  [[ -z "$symbol" ]] && continue
  [[ "$symbol" =~ ^(JNI_OnLoad|JNI_OnUnload|Java_com_quelmar_[A-Za-z0-9_]+)$ ]] || fault "exports $symbol"
done <<<"$exports"

allowed='^(libc\.so.*|libm\.so.*|libdl\.so.*|liblog\.so|libEGL\.so.*|libGLESv2\.so.*|libz\.so.*'
allowed+='|ld-linux-x86-64\.so\.2|ld-linux-aarch64\.so\.1)$'
needed=$(readelf -d -W "$library" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
while read -r name; do
  [[ -z "$name" ]] && continue
  [[ "$name" =~ $allowed ]] || fault "needs $name, which a device does not provide"
done <<<"$needed"

# Program headers: LOAD Offset VirtAddr PhysAddr FileSiz MemSiz Flg... Align (the last column).
while read -r align; do
  (( align >= 16384 )) || fault "a LOAD segment is aligned to $((align)) bytes, below 16 KB"
done < <(readelf -lW "$library" | awk '$1 == "LOAD" { print $NF }')
readelf -lW "$library" | grep -q '^ *LOAD' || fault "no LOAD segment"

if readelf -d -W "$library" | grep -Eq '\(TEXTREL\)|FLAGS.*TEXTREL'; then fault "has text relocations"; fi
# GNU_STACK Offset VirtAddr PhysAddr FileSiz MemSiz Flg... Align: the flags are the columns between.
stack=$(readelf -lW "$library" |
  awk '$1 == "GNU_STACK" { flags = ""; for (i = 7; i < NF; ++i) flags = flags $i; print flags }')
if [[ -z "$stack" ]]; then
  fault "has no GNU_STACK header (the stack would be executable)"
elif [[ "$stack" == *E* ]]; then
  fault "asks for an executable stack"
fi

if (( faults > 0 )); then exit 1; fi
echo "check_elf: $library: $(wc -l <<<"$exports") exports, needs $(tr '\n' ' ' <<<"$needed")- ok"
