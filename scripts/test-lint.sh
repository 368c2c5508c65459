#!/usr/bin/env bash
# Fails on sources that clang-format would change and on clang-tidy warnings in our own code.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends clang-format clang-tidy git libbenchmark-dev libabsl-dev
cd "$root"
failed=0
mapfile -t sources < <(git -c safe.directory="$root" ls-files -- '*.cpp' '*.h')
[ ${#sources[@]} -gt 0 ] || { echo "git lists no sources in $root" >&2; exit 1; }
echo "clang-format: ${#sources[@]} sources"
clang-format --dry-run --Werror "${sources[@]}" || failed=1

# Only the compile database is needed: configuring is enough.
build="$root/build/lint"
cmake --preset lint >/dev/null
own="^$root/(ZELDicMacro|platform|examples|tests|bench)/"
echo "clang-tidy: the sources of build/lint's compile database, its findings in build/lint/clang-tidy.log"
if ! run-clang-tidy -quiet -p "$build" -j "$jobs" -header-filter="$own" "$own" >"$build/clang-tidy.log" 2>&1; then
  grep -E 'warning:|error:' "$build/clang-tidy.log" || cat "$build/clang-tidy.log"
  failed=1
fi
exit "$failed"
