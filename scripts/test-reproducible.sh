#!/usr/bin/env bash
# Builds the release artifacts twice, each time from its own copy of the sources in a folder of
# its own, one after the other, and fails unless they are the same bytes: the Debian packages
# (built without running the tests, which the release leg runs) and the Windows .zip. Names each
# file that differs and, when diffoscope is installed, shows how.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${release_packages[@]}" "${windows_packages[@]}"
work="$root/build/reproducible"
rm -rf "$work" && mkdir -p "$work"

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

failed=0
for build in 1 2; do
  DEB_BUILD_OPTIONS=nocheck build_debs "$work/debs-$build" >"$work/debs-$build.log" 2>&1 || {
    cat "$work/debs-$build.log" >&2
    exit 1
  }
  mkdir -p "$work/debs-$build/packages"
  mv "$work/debs-$build"/*.deb "$work/debs-$build/packages/"
done
same_files "$work/debs-1/packages" "$work/debs-2/packages" || failed=1
echo "Debian packages: $(cd "$work/debs-1/packages" && echo *.deb)"

# The .zip as the windows workflow packs it, without the tests, which it does not hold.
for build in 1 2; do
  source="$work/zip-$build/source"
  copy_sources "$source"
  (cd "$source" && cmake --preset windows -B "$work/zip-$build/build" -DZELDICMACRO_BUILD_TESTS=OFF &&
    cmake --build "$work/zip-$build/build" -j "$jobs" &&
    cd "$work/zip-$build/build" && cpack -G ZIP -B "$work/zip-$build/packages") >"$work/zip-$build.log" 2>&1 || {
    cat "$work/zip-$build.log" >&2
    exit 1
  }
  rm -rf "$work/zip-$build/packages/_CPack_Packages"
done
same_files "$work/zip-1/packages" "$work/zip-2/packages" || failed=1
# What differs inside a .zip that differs.
if ! cmp -s "$work"/zip-{1,2}/packages/*.zip; then
  for build in 1 2; do
    mkdir -p "$work/zip-$build/unpacked"
    (cd "$work/zip-$build/unpacked" && cmake -E tar xf "$work/zip-$build/packages"/*.zip)
  done
  same_files "$work/zip-1/unpacked" "$work/zip-2/unpacked" || true
fi
echo "Windows: $(cd "$work/zip-1/packages" && echo *.zip)"
[ "$failed" -eq 0 ] || { echo "the builds differ" >&2; exit 1; }
echo "reproducible: both builds gave the same bytes"
