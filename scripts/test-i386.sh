#!/usr/bin/env bash
# The i386 leg: 32-bit Linux, built with Debian's cross compiler and run natively, since the
# amd64 kernel runs i386 programs. Every test through the i386 preset, and again through the
# commands of docs/building.md; then the Debian packages for i386 as dpkg-buildpackage
# cross-builds them, with their tests, checked as the release leg checks the amd64 ones (their
# contents, lintian, hardening-check and the ABI against its own baseline); then the libraries and
# -dev of both architectures installed side by side into a scratch dpkg root, and removed again.
# Usage: bash scripts/test-i386.sh [preset|plain|debs|native|coinstall]... (all by default, one
# after another), or bash scripts/test-i386.sh coinstall NATIVE, which installs the native
# packages of the folder NATIVE (the release leg's build/release) beside the i386 ones that the
# step "debs" left, so that the test command builds the native ones once.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends "${release_packages[@]}" "${i386_packages[@]}"
cd "$root"
debs="$root/build/i386-debs"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
native=$(dpkg-architecture -q DEB_HOST_ARCH)
# Builds and tests through the i386 preset.
preset_step() {
  cmake --preset i386 >/dev/null
  cmake --build --preset i386 -j "$jobs"
  ctest --preset i386 -j "$jobs"
}
# The commands of docs/building.md as written, in a folder of their own.
plain_step() {
  local plain
  plain=$(block toolchain-linux-i686.cmake)
  [ -n "$plain" ] || { echo "docs/building.md shows no build for 32-bit Linux" >&2; exit 1; }
  rm -rf "$root/build/plain-i386"
  bash -euxc "$plain"
}
# The Debian packages, and their checks. The tests of the package build run too: i386 programs
# run here, as debhelper is told.
debs_step() {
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
# The native packages to install beside them, without their tests: the release leg runs those.
native_debs="$debs/$native"
native_step() {
  DEB_BUILD_OPTIONS=nocheck build_debs "$native_debs" -Pnocheck
}

# dpkg refuses a Multi-Arch: same package whose shared files differ from those of the other
# architecture's, and on removal keeps the files the other still holds. The scratch root has
# no C library or runtime packages, so dependencies are not checked.
scratch="$debs/coinstalled"
packages=(libzeldicmacro1 libzeldicmacro-standins1 libzeldicmacro-dev)
# dpkg warns of each dependency it was told not to check: its output shows only on failure.
in_scratch() {
  dpkg --root="$scratch" --force-not-root --force-depends "$@" >"$scratch/dpkg.log" 2>&1 || {
    cat "$scratch/dpkg.log" >&2
    return 1
  }
}
# The packages' files of architecture $2 in the folder $1.
debs_of() {
  local package
  for package in "${packages[@]}"; do
    echo "$1/${package}_${version}_$2.deb"
  done
}
coinstall_step() {
  local native_files i386_files installed expected left
  rm -rf "$scratch"
  mkdir -p "$scratch/var/lib/dpkg/info" "$scratch/var/lib/dpkg/updates"
  touch "$scratch/var/lib/dpkg/status"
  in_scratch --add-architecture i386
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
}

if [ "${1:-}" = coinstall ] && [ $# -eq 2 ]; then
  native_debs=$(cd "$2" && pwd)
  coinstall_step
else
  steps preset plain debs native coinstall -- "$@"
fi
