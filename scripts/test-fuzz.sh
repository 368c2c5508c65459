#!/usr/bin/env bash
# Fuzzes the package file parser: replays the seeds and every kept regression, then fuzzes
# for SECONDS (default 60). Usage: bash scripts/test-fuzz.sh [SECONDS]
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds=${1:-60}
bash "$root/scripts/require-packages.sh" --build-depends clang
bash "$root/scripts/require-packages.sh" "$(clang_runtime_package)"
jobs_at_most 6
build="$root/build/fuzz"
(cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$jobs" --target zeldic_package_file_fuzzer)
fuzzer="$build/bin/zeldic_package_file_fuzzer"

seeds=("$root"/tests/data/*.pkg "$root/examples/sample.pkg")
regressions=()
if [ -d "$root/fuzz/regressions" ]; then
  mapfile -t regressions < <(find "$root/fuzz/regressions" -type f)
fi
"$fuzzer" "${seeds[@]}" "${regressions[@]}" >"$build/replay.log" 2>&1 || { cat "$build/replay.log" >&2; exit 1; }
echo "fuzz: replayed ${#seeds[@]} seeds and ${#regressions[@]} regressions"

# New inputs gather in the working corpus, so that later runs start where earlier ones ended.
mkdir -p "$build/corpus"
cp "${seeds[@]}" "$build/corpus/"
if ! "$fuzzer" -max_total_time="$seconds" -timeout=10 -dict="$root/fuzz/package-file.dict" \
    -artifact_prefix="$build/" "$build/corpus" >"$build/fuzz.log" 2>&1; then
  tail -n 60 "$build/fuzz.log" >&2
  echo "fuzz: the input that broke the parser is in $build/; keep it in fuzz/regressions/" >&2
  exit 1
fi
echo "fuzz: $(grep '^Done' "$build/fuzz.log")"
