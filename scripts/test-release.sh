#!/usr/bin/env bash
# The release leg: the Debian source package, made from the upstream tarball of the sources, and
# the binary packages, which dpkg-buildpackage builds from that source package unpacked, with
# Debian's build flags, every test and warnings as errors. Then the packages' contents
# (tests/install/CheckDeb.cmake), lintian on the source and the binary packages, hardening-check
# on every ELF file, and the library's ABI against the baseline in ZELDicMacro/. Any error fails
# the run, and so does any lintian tag that debian/ does not override with its reason.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${release_packages[@]}"
cd "$root"
release="$root/build/release"
ZELDICMACRO_WARNINGS_AS_ERRORS=ON build_debs "$release"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
architecture=$(dpkg-architecture -q DEB_HOST_ARCH)
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)

check="$release/check"
cmake -DDEBS="$release" -DDEB_VERSION="$version" -DARCHITECTURE="$architecture" -DLIBDIR="lib/$multiarch" \
  -DWORK="$check" -P tests/install/CheckDeb.cmake
echo "packages: $(cd "$release" && echo *.deb)"

lintian --pedantic -I --fail-on error,warning,info,pedantic \
  "$release"/zeldicmacro_"$version"_source.changes "$release"/zeldicmacro_"$version"_"$architecture".changes
echo "lintian: clean"

# hardening-check cannot tell a file with nothing to protect from an unprotected one. These
# have nothing: VELLIB has no function with an array or an address-taken local on its stack,
# and its one memcpy, like the stand-in's memcpy, memset and read, writes to a buffer whose
# size is known only at run time, which no fortified call can check.
declare -A excused=(
  [libVELLIB.so.1.0.0]="--nostackprotector --nofortify"
  [libQTXIDicInterfaces.so.1.0.0]="--nofortify"
)
unpacked="$check/root"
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

# The library's ABI: the types and functions of its headers, read from the debugging symbols.
baseline="$root/ZELDicMacro/libZELDicMacro.$architecture.abi"
debug="$check/debug"
dpkg -x "$release/libzeldicmacro1-dbgsym_${version}_$architecture.deb" "$debug"
abidw --headers-dir "$unpacked/usr/include/ZELDicMacro" --debug-info-dir "$debug/usr/lib/debug" \
  --drop-private-types --no-corpus-path --no-comp-dir-path --no-show-locs \
  --out-file "$release/libZELDicMacro.abi" "$unpacked/usr/lib/$multiarch/libZELDicMacro.so.1"
if [ ! -f "$baseline" ]; then
  echo "abidiff: no baseline for $architecture (${baseline#"$root"/}); not compared"
elif ! abidiff "$baseline" "$release/libZELDicMacro.abi"; then
  echo "the library's ABI differs from ${baseline#"$root"/}: when on purpose, see docs/packaging.md" >&2
  exit 1
else
  echo "abidiff: the ABI is that of ${baseline#"$root"/}"
fi
