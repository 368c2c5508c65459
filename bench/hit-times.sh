#!/usr/bin/env bash
# Times GetPackage and GetElement hits on one name (bench/HitTimes.cpp) with this tree's
# libraries and with a revision's, both built alike (Release) by the same compiler, in runs of
# the two that alternate, pinned as bench/run.sh pins; prints each pair's ratios and their
# medians. On Linux the compiler is $CXX (g++ when unset, so that CXX=i686-linux-gnu-g++
# times an i386 build); --windows builds both as 32-bit DLLs with this tree's MinGW toolchain
# file and runs them under Wine.
#   bash bench/hit-times.sh [--windows] REVISION [PAIRS]
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$root/bench/common.sh"

windows=
if [ "${1:-}" = --windows ]; then
  windows=1
  shift
fi
if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 [--windows] REVISION [PAIRS]" >&2
  exit 2
fi
revision=$1
pairs=${2:-5}
if [ -n "$windows" ]; then
  bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${windows_packages[@]}" git
  work="$root/build/hit-times/windows"
  build="Windows under Wine"
  configure=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-mingw-i686.cmake")
else
  bash "$root/scripts/require-packages.sh" "${base_packages[@]}" git
  work="$root/build/hit-times/$(basename "${CXX:-g++}")"
  build=$(basename "${CXX:-g++}")
  configure=()
fi

# SOURCE BUILD: builds the libraries of SOURCE in BUILD and the timing program beside them.
build() {
  build_libraries "$1" "$2" "${configure[@]}"
  local compiler
  compiler=$(sed -n 's/^set(CMAKE_CXX_COMPILER "\(.*\)")$/\1/p' "$2"/CMakeFiles/*/CMakeCXXCompiler.cmake)
  local link=(-L"$2/bin" -Wl,-rpath,"$2/bin" -lZELDicMacro -lQTXIDicInterfaces -lVELLIB)
  # By path: under -static, -l would find the import library for Microsoft's linker.
  [ -z "$windows" ] || link=(-static "$2/lib/libZELDicMacro.dll.a")
  "$compiler" -O2 -std=c++17 -I"$1/ZELDicMacro" -I"$1/platform" "$root/bench/HitTimes.cpp" "${link[@]}" \
    -o "$2/bin/zeldic-hit-times"
}

build "$root" "$work/tree"
unpack_revision "$revision" "$work/revision"
build "$work/revision" "$work/revision/build"
[ -z "$windows" ] || keep_wine_server "$work"

pin=(taskset -c "$(bench_cpus)")
# BUILD: one run of the program of BUILD on the sample, by its short name.
run() {
  local program=("$1/bin/zeldic-hit-times")
  [ -z "$windows" ] || program=(env WINEPREFIX="$work/wineprefix" WINEDEBUG=-all wine "$1/bin/zeldic-hit-times.exe")
  (cd "$root/examples" && "${pin[@]}" "${program[@]}" sample.pkg)
}

results="$work/results"
: >"$results"
for pair in $(seq "$pairs"); do
  run "$work/tree" | sed "s/^/$pair tree /" >>"$results"
  run "$work/revision/build" | sed "s/^/$pair revision /" >>"$results"
done
awk -v revision="$revision" -v build="$build" '
  { ns[$1, $2, $3] = $4; rows[$3] = 1; if ($1 > pairs) pairs = $1 }
  function median(values, count,   i, j, swap) {
    for (i = 1; i <= count; ++i)
      for (j = i + 1; j <= count; ++j)
        if (values[j] < values[i]) { swap = values[i]; values[i] = values[j]; values[j] = swap }
    return count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
  }
  END {
    for (row in rows) {
      line = ""
      for (pair = 1; pair <= pairs; ++pair) {
        tree[pair] = ns[pair, "tree", row]; before[pair] = ns[pair, "revision", row]
        ratio[pair] = tree[pair] / before[pair]
        line = line sprintf(" %.2f", ratio[pair])
      }
      printf "%s: tree %.1f ns, %s %.1f ns (medians over the runs of their fastest rounds); ratio per pair%s, median %.2f\n",
        row, median(tree, pairs), revision, median(before, pairs), line, median(ratio, pairs)
      # median() sorts: the first and the last are the range.
      printf "row\ttime of a %s, %s, tree / %s\t%.3f\t%.3f\t%.3f\t<=1.10\n", row, build, revision,
        median(ratio, pairs), ratio[1], ratio[pairs]
    }
  }' "$results"
