#!/usr/bin/env bash
# The release workflow: an optimized build for /usr with every test and Debian's hardening
# flags, packed into the Debian packages, which lintian then checks, and every ELF file of
# which hardening-check then checks. Any error or warning fails the run, except the lintian
# warnings the README's packaging section lists with their reasons.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" lintian devscripts
cd "$root"
rm -f build/release/*.deb
cmake --workflow --preset release
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs,maintscript-calls-ldconfig \
  build/release/*.deb
echo "lintian: $(cd build/release && echo *.deb)"

# hardening-check cannot tell a file with nothing to protect from an unprotected one. These
# have nothing: VELLIB has no function with an array or an address-taken local on its stack,
# and its one memcpy, like the stand-in's memcpy, memset and read, writes to a buffer whose
# size is known only at run time, which no fortified call can check.
declare -A excused=(
  [libVELLIB.so.1.0.0]="--nostackprotector --nofortify"
  [libQTXIDicInterfaces.so.1.0.0]="--nofortify"
)
unpacked="$root/build/release/unpacked"
rm -rf "$unpacked"
for deb in build/release/*.deb; do
  dpkg-deb -x "$deb" "$unpacked"
done
failed=0
checked=()
while IFS= read -r -d '' file; do
  file -b "$file" | grep -q '^ELF' || continue
  read -r -a options <<<"${excused[$(basename "$file")]:-}"
  hardening-check --nocfprotection "${options[@]}" "$file" || failed=1
  checked+=("${file#"$unpacked"/}")
done < <(find "$unpacked" -type f -print0)
[ ${#checked[@]} -gt 0 ] || { echo "the Debian packages hold no ELF file" >&2; exit 1; }
[ "$failed" -eq 0 ] || { echo "hardening-check failed" >&2; exit 1; }
echo "hardening-check: ${checked[*]}"
