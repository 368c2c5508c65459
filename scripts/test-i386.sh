#!/usr/bin/env bash
# The i386 leg: 32-bit Linux, built with Debian's cross compiler and run natively, since the
# amd64 kernel runs i386 programs. Every test through the i386 preset, and again through the
# commands of docs/building.md; then the Debian packages for i386 as dpkg-buildpackage
# cross-builds them, with their tests, checked as the release leg checks the amd64 ones (their
# contents, lintian, hardening-check and the ABI against its own baseline); then the libraries and
# -dev of both architectures installed side by side into a scratch dpkg root, and removed again.
# The three i386 builds run side by side.
# Usage: bash scripts/test-i386.sh [build|coinstall NATIVE]. The step "build" stops before the
# native packages; "coinstall" installs those of the folder NATIVE (the release leg's
# build/release) beside the i386 ones that the build left, so that the test command builds the
# native ones once.
set -euo pipefail
source "$(dirname "$0")/common.sh"

step=${1:-all}
case $step in
  all | build) [ $# -le 1 ] ;;
  coinstall) [ $# -eq 2 ] ;;
  *) false ;;
esac || { echo "usage: bash scripts/test-i386.sh [build|coinstall NATIVE]" >&2; exit 2; }
bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${release_packages[@]}" "${i386_packages[@]}"
cd "$root"
debs="$root/build/i386-debs"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
native=$(dpkg-architecture -q DEB_HOST_ARCH)
# Builds and tests through the i386 preset.
preset_build() {
  cmake --preset i386 >/dev/null
  cmake --build --preset i386 -j "$jobs"
  ctest --preset i386 -j "$jobs"
}
# The commands of docs/building.md as written, in a folder of their own.
plain_build() {
  local plain
  plain=$(block toolchain-linux-i686.cmake)
  [ -n "$plain" ] || { echo "docs/building.md shows no build for 32-bit Linux" >&2; exit 1; }
  rm -rf "$root/build/plain-i386"
  bash -euxc "$plain"
}
# The Debian packages, and their checks. The tests of the package build run too: i386 programs
# run here, as debhelper is told.
debs_build() {
  DEB_BUILD_OPTIONS=crossbuildcanrunhostbinaries ZELDICMACRO_WARNINGS_AS_ERRORS=ON build_debs "$debs/i386" -a i386 -Pcross
  cmake -DDEBS="$debs/i386" -DDEB_VERSION="$version" -DARCHITECTURE=i386 \
    -DLIBDIR="lib/$(dpkg-architecture -a i386 -q DEB_HOST_MULTIARCH 2>/dev/null)" \
    -DWORK="$debs/i386/check" -P tests/install/CheckDeb.cmake
  echo "packages: $(cd "$debs/i386" && echo *.deb)"
  # Named from its folder: lintian misreads a path with a letter beyond ASCII.
  (cd "$debs/i386" && lint_changes zeldicmacro_"$version"_i386.changes)
  check_hardening "$debs/i386/check/root"
  check_abi "$debs/i386" "$version" i386 "$debs/i386/check/root"
}
if [ "$step" != coinstall ]; then
  side_by_side i386-preset preset_build i386-plain plain_build i386-debs debs_build
fi
[ "$step" != build ] || exit 0

# The native packages to install beside them; the release leg runs their tests.
if [ "$step" = coinstall ]; then
  native_debs=$(cd "$2" && pwd)
else
  native_debs="$debs/$native"
  DEB_BUILD_OPTIONS=nocheck build_debs "$native_debs" -Pnocheck
fi

# dpkg refuses a Multi-Arch: same package whose shared files differ from those of the other
# architecture's, and on removal keeps the files the other still holds. The scratch root has
# no C library or runtime packages, so dependencies are not checked.
scratch="$debs/coinstalled"
rm -rf "$scratch"
mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
touch "$scratch/var/lib/dpkg/status"
# dpkg warns of each dependency it was told not to check: its output shows only on failure.
in_scratch() {
  dpkg --root="$scratch" --force-not-root --force-depends "$@" >"$scratch/dpkg.log" 2>&1 || {
    cat "$scratch/dpkg.log" >&2
    return 1
  }
}
in_scratch --add-architecture i386
packages=(libzeldicmacro1 libzeldicmacro-standins1 libzeldicmacro-dev)
# The packages' files of architecture $2 in the folder $1.
debs_of() {
  local package
  for package in "${packages[@]}"; do
    echo "$1/${package}_${version}_$2.deb"
  done
}
mapfile -t native_files < <(debs_of "$native_debs" "$native")
mapfile -t i386_files < <(debs_of "$debs/i386" i386)
in_scratch -i "${native_files[@]}"
in_scratch -i "${i386_files[@]}"
installed=$(dpkg-query --admindir="$scratch/var/lib/dpkg" -W -f='${db:Status-Abbrev}${Package}:${Architecture}\n' | sort)
expected=$(for package in "${packages[@]}"; do echo "ii $package:$native" && echo "ii $package:i386"; done | sort)
[ "$installed" = "$expected" ] || { printf 'installed side by side:\n%s\nexpected:\n%s\n' "$installed" "$expected" >&2; exit 1; }
in_scratch --verify
in_scratch -r "${packages[@]/%/:i386}"
in_scratch --verify # the native packages keep the files they shared
in_scratch -r "${packages[@]/%/:$native}"
left=$(find "$scratch/usr" -type f 2>/dev/null || true)
[ -z "$left" ] || { printf 'left after removing both:\n%s\n' "$left" >&2; exit 1; }
echo "co-installable: ${packages[*]} of $native and i386"
