#!/usr/bin/env bash
# Builds the release artifacts twice (the steps first and second) and fails unless they are the
# same bytes (the step compare): the Debian source package and binary packages (built without
# running the tests, which the release leg runs), and the Windows .zip, built from the upstream
# tarball. The second build varies what reprotest varies, where this leg can: the build path
# (another folder, at another depth), the file system (a tmpfs, which lists a folder in another
# order, where /dev/shm is one), the time (a year and a week later, through faketime), the time
# zone, the locale, the umask (002, not 022) and, run as root, the user of the Debian build
# (nobody, not root). Names each file that differs and, when diffoscope is installed, shows how.
# Usage: bash scripts/test-reproducible.sh [first|second|compare]... (all by default, in turn)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends "${release_packages[@]}" "${windows_packages[@]}" \
  "${reproducible_packages[@]}"
work="$root/build/reproducible"

# The second build's folder: on a tmpfs where /dev/shm is one, and otherwise in build/. Its
# parents are then /dev/shm's, which every user may enter, where those of build/ may be closed to
# all but their owner (a clone in root's home, of mode 0700). Named after this clone's folder, so
# that each step finds it and two clones' runs keep apart; the compare step removes it.
second="$work/second"
if [ "$(stat -f -c %T /dev/shm 2>/dev/null)" = tmpfs ] && [ -w /dev/shm ]; then
  second="/dev/shm/zeldic-reproducible-$(id -u)-$(printf %s "$work" | cksum | cut -d' ' -f1)"
fi
# The folder of each build, the second at another depth.
folders=("$work/1" "$second/second/build-2")
# A locale that the system need not have generated: built where the second build's user reads it.
locales="$second/locales"
# Runs a command as build $1 (1 or 2) builds, in the folder of that build, which its user owns.
as_build() {
  local build=$1 folder=${folders[$1 - 1]}
  shift
  if [ "$build" -eq 1 ]; then
    (umask 022 && export TZ=UTC LANG=C.UTF-8 LC_ALL=C.UTF-8 && "$@")
  else
    mkdir -p "$folder/home"
    [ ${#second_user[@]} -eq 0 ] || chown -R nobody:nogroup "$folder"
    (umask 002 && export TZ=Etc/GMT-14 LANG=fr_CH.UTF-8 LC_ALL=fr_CH.UTF-8 LANGUAGE=fr_CH:fr \
      LOCPATH="$locales" HOME="$folder/home" && "${second_user[@]}" faketime -f +373d "$@")
  fi
}
# Runs a command with its output in the file $1, whose end the leg shows when the command fails.
logged() {
  local log=$1
  shift
  "$@" >"$log" 2>&1 || {
    tail -n 80 "$log" >&2
    return 1
  }
}

# Fails unless every file of folder $1 is in folder $2 with the same bytes, and $2 has no other.
same_files() {
  local first=$1 second=$2 file differ=0
  while IFS= read -r file; do
    if [ ! -f "$second/$file" ]; then
      echo "only in the first build: $file" >&2
      differ=1
    elif ! cmp -s "$first/$file" "$second/$file"; then
      echo "differs between the builds: $file" >&2
      if command -v diffoscope >/dev/null; then
        diffoscope "$first/$file" "$second/$file" >&2 || true
      else
        echo "  (install Debian's diffoscope to see how)" >&2
      fi
      differ=1
    fi
  done < <(cd "$first" && find . -type f -printf '%P\n' | sort)
  while IFS= read -r file; do
    [ -f "$first/$file" ] || { echo "only in the second build: $file" >&2; differ=1; }
  done < <(cd "$second" && find . -type f -printf '%P\n' | sort)
  return "$differ"
}

# Makes build $1 (1 or 2): the Debian packages, then the .zip as the windows workflow packs it,
# without the tests, which it does not hold, from the upstream tarball. The .zip as the first build's user: CPack's ZIP
# stores its packer's user and group ids with each entry, and has no setting for them. The two
# builds are steps of their own, which the test command runs side by side.
build_both() {
  local build=$1 folder=${folders[$1 - 1]}
  rm -rf "$folder" "$work/$build"-*.log
  mkdir -p "$folder"
  logged "$work/$build-source.log" source_package "$folder/debs"
  logged "$work/$build-debs.log" as_build "$build" bash -c \
    'cd "$1/debs/zeldicmacro" && DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b -j"$2"' build "$folder" "$jobs"
  mkdir -p "$folder/packages"
  mv "$folder/debs"/*.deb "$folder/debs"/*.orig.tar.gz "$folder/debs"/*.debian.tar.* "$folder/debs"/*.dsc \
    "$folder/packages/"

  local second_user=()
  mkdir -p "$folder/zip"
  tar -xzf "$folder"/packages/*.orig.tar.gz -C "$folder/zip"
  mv "$folder"/zip/zeldicmacro-* "$folder/zip/source"
  logged "$work/$build-zip.log" as_build "$build" bash -c 'cd "$1/zip/source" &&
    cmake --preset windows -B "$1/zip/build" -DZELDICMACRO_BUILD_TESTS=OFF && cmake --build "$1/zip/build" -j "$2" &&
    cd "$1/zip/build" && cpack -G ZIP -B "$1/zip/packages"' build "$folder" "$jobs"
  rm -rf "$folder/zip/packages/_CPack_Packages"
}
first_step() { build_both 1; }
second_step() {
  rm -rf "$second"
  mkdir -p "${folders[1]}" "$locales"
  chmod 755 "$second"
  echo "file systems: $(stat -f -c %T "$work") and $(stat -f -c %T "${folders[1]}")"
  localedef -i fr_CH -f UTF-8 "$locales/fr_CH.UTF-8" 2>/dev/null || [ -d "$locales/fr_CH.UTF-8" ]
  second_user=()
  if [ "$(id -u)" -ne 0 ]; then
    echo "user: not varied, as building as another user takes root"
  elif ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "${folders[1]}"; then
    echo "user: not varied, as nobody cannot enter ${folders[1]} (no tmpfs at /dev/shm, and a folder above is closed)"
  else
    second_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    echo "user: the second Debian build runs as nobody"
  fi
  build_both 2
}

compare_step() {
  local failed=0 folder
  same_files "${folders[0]}/packages" "${folders[1]}/packages" || failed=1
  echo "Debian packages: $(cd "${folders[0]}/packages" && echo *)"
  same_files "${folders[0]}/zip/packages" "${folders[1]}/zip/packages" || failed=1
  # What differs inside a .zip that differs.
  if ! cmp -s "${folders[0]}"/zip/packages/*.zip "${folders[1]}"/zip/packages/*.zip; then
    for folder in "${folders[@]}"; do
      mkdir -p "$folder/zip/unpacked"
      (cd "$folder/zip/unpacked" && cmake -E tar xf "$folder"/zip/packages/*.zip)
    done
    same_files "${folders[0]}/zip/unpacked" "${folders[1]}/zip/unpacked" || true
  fi
  echo "Windows: $(cd "${folders[0]}/zip/packages" && echo *.zip)"
  [ "$second" = "$work/second" ] || rm -rf "$second"
  [ "$failed" -eq 0 ] || { echo "the builds differ" >&2; exit 1; }
  echo "reproducible: both builds gave the same bytes"
}

steps first second compare -- "$@"
