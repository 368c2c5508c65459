#!/usr/bin/env bash
# The release leg: the Debian source package, made from the upstream tarball of the sources, and
# the binary packages, which dpkg-buildpackage builds from that source package unpacked, with
# Debian's build flags, every test and warnings as errors. Then the packages' contents
# (tests/install/CheckDeb.cmake), lintian on the source and the binary packages, hardening-check
# on every ELF file, the library's ABI against the baseline in ZELDicMacro/, a build without the
# tests while their build dependencies are hidden, and the packages' own tests (debian/tests)
# on this machine. Any error fails the run, and so does any lintian tag that debian/ does not
# override with its reason.
# Usage: bash scripts/test-release.sh [debs|checks|nocheck-profile|nocheck-option|autopkgtest]...
# (all by default, one after another). The steps after "debs" take the packages that it left in
# build/release. Without an overlay of the machine's root to install them in, the test command
# runs "autopkgtest" when no other leg runs, as the installed library, headers and pkg-config
# files would otherwise be found by their builds.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends "${release_packages[@]}"
cd "$root"
release="$root/build/release"
version=$(dpkg-parsechangelog -l debian/changelog -S Version)
architecture=$(dpkg-architecture -q DEB_HOST_ARCH)
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)

# The packages' own tests (debian/tests), against the packages built, installed on this
# machine: in an overlay of its root where it has one, which keeps them out of the system and of
# the builds beside, and otherwise on the system itself, removed afterwards. There, packages of
# ours already installed would be replaced, and so stop the run.
autopkgtest_step() {
  local binaries=(libzeldicmacro1 libzeldicmacro-standins1 libzeldicmacro-dev zeldic-lookup) overlay=()
  built
  if [ "$(id -u)" -ne 0 ]; then
    not_run "installing the packages takes root"
  elif root_overlay_works; then
    overlay=(in_root_overlay "$release/overlay" "$release")
    on_exit "rm -rf $(printf %q "$release/overlay")"
  elif dpkg-query -W -f='${Status}\n' "${binaries[@]}" 2>/dev/null | grep -q 'installed$'; then
    echo "autopkgtest: packages of ours are installed here, which it would replace: remove them first" >&2
    return 1
  else
    on_exit "dpkg --purge ${binaries[*]} >/dev/null"
  fi
  rm -rf "$release/autopkgtest"
  "${overlay[@]}" autopkgtest --no-built-binaries --output-dir "$release/autopkgtest" \
    "$release"/*_"$architecture".deb "$release/zeldicmacro_$version.dsc" -- null >"$release/autopkgtest.log" 2>&1 || {
    cat "$release/autopkgtest.log" >&2
    echo "autopkgtest failed" >&2
    return 1
  }
  sed 's/^/autopkgtest: /' "$release/autopkgtest/summary"
}

# Fails unless the step "debs" left the packages.
built() {
  [ -f "$release/zeldicmacro_$version.dsc" ] ||
    { echo "build/release holds no packages of $version: run the step debs first" >&2; exit 1; }
}

debs_step() {
  ZELDICMACRO_WARNINGS_AS_ERRORS=ON build_debs "$release"
}

# The packages' contents, lintian, hardening-check and the ABI.
checks_step() {
  local check
  built
  check="$release/check"
  cmake -DDEBS="$release" -DDEB_VERSION="$version" -DARCHITECTURE="$architecture" -DLIBDIR="lib/$multiarch" \
    -DWORK="$check" -P tests/install/CheckDeb.cmake
  echo "packages: $(cd "$release" && echo *.deb)"

  # Named from their folder: lintian misreads a path with a letter beyond ASCII.
  (cd "$release" && lint_changes zeldicmacro_"$version"_source.changes zeldicmacro_"$version"_"$architecture".changes)
  check_hardening "$check/root"

  check_abi "$release" "$version" "$architecture" "$check/root"
}

# Without the tests (the nocheck profile, and the option alone), the build needs none of their
# build dependencies: their files are hidden in a mount namespace of its own, and the packages
# must be those of the build with the tests.
hidden="$release/nocheck"
# The packages that only the tests need: those that debian/control's Build-Depends leaves out
# under the nocheck profile, as dpkg's own parser reads them.
test_depends() {
  perl -MDpkg::Control::Info -MDpkg::Deps -e '
    my $field = Dpkg::Control::Info->new("debian/control")->get_source->{"Build-Depends"};
    my %kept;
    deps_iterate(deps_parse($field, build_dep => 1, reduce_profiles => 1, build_profiles => ["nocheck"]),
      sub { $kept{$_[0]->{package}} = 1 });
    deps_iterate(deps_parse($field, build_dep => 1, reduce_profiles => 1),
      sub { print "$_[0]->{package}\n" unless $kept{$_[0]->{package}}; 1 });'
}
# Each top folder that a package of $@ alone owns goes under an empty folder, each of its other
# files, and a program of its name, under an empty file that no one may read: printed a line each.
paths_to_hide() {
  local package top path
  for package in "$@"; do
    top=/nowhere
    while IFS= read -r path; do
      case $path in "$top"/* | /usr/share/doc/* | /usr/share/lintian/*) continue ;; esac
      if [ -d "$path" ] && [ ! -L "$path" ]; then
        [ "$(dpkg-query -S "$path" 2>/dev/null)" != "$package: $path" ] || { echo "$path"; top=$path; }
      elif [ -f "$path" ] && [ ! -L "$path" ]; then
        echo "$path"
      fi
    done < <(dpkg -L "$package")
    ! command -v "$package" >/dev/null || readlink -f "$(command -v "$package")"
  done
}
# Run by unshare: the folder to build in, the number of paths to hide, the paths, the command.
hide_and_build='
  build=$1 count=$2
  shift 2
  for path in "${@:1:count}"; do
    if [ -d "$path" ]; then mount --bind "$0/empty" "$path"; else mount --bind "$0/empty-file" "$path"; fi
  done
  shift "$count"
  dpkg-source -x "$0"/../zeldicmacro_*.dsc "$build/zeldicmacro" >/dev/null
  cd "$build/zeldicmacro" && "$@"'
# Builds as the profile or the option ($1) asks, with the tests' build dependencies hidden, and
# compares.
build_hidden() {
  local build=$1 command deb test_packages hides
  built
  [ "$(id -u)" -eq 0 ] || not_run "hiding the tests' build dependencies takes root"
  unshare -m true 2>/dev/null || not_run "this machine gives no mount namespace to hide the tests' build dependencies in"
  if [ "$build" = profile ]; then
    command=(dpkg-buildpackage -us -uc -b -j"$jobs" -Pnocheck)
  else
    command=(env DEB_BUILD_OPTIONS=nocheck dpkg-buildpackage -us -uc -b -j"$jobs")
  fi
  mapfile -t test_packages < <(test_depends)
  mapfile -t hides < <(paths_to_hide "${test_packages[@]}")
  rm -rf "${hidden:?}/$build"
  mkdir -p "$hidden/$build" "$hidden/empty"
  touch "$hidden/empty-file" && chmod 0 "$hidden/empty-file"
  unshare -m --propagation private bash -euc "$hide_and_build" "$hidden" "$hidden/$build" "${#hides[@]}" \
    "${hides[@]}" "${command[@]}" >"$hidden/$build.log" 2>&1 || {
    cat "$hidden/$build.log" >&2
    echo "nocheck: the build as the $build asks failed with ${test_packages[*]} hidden" >&2
    exit 1
  }
  for deb in "$release"/*.deb; do
    cmp -s "$deb" "$hidden/$build/${deb##*/}" || {
      echo "nocheck: the $build gives another ${deb##*/}" >&2
      exit 1
    }
  done
  echo "nocheck: the $build builds the same packages with ${test_packages[*]} hidden"
}
nocheck_profile_step() { build_hidden profile; }
nocheck_option_step() { build_hidden option; }

steps debs checks nocheck-profile nocheck-option autopkgtest -- "$@"
