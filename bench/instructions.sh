#!/usr/bin/env bash
# Counts the instructions of a GetPackage hit and of a GetElement hit on one name with
# callgrind, in this tree and, given a revision, in that revision's libraries beside it: a
# count is exact where times on a shared machine are not. The same caller, built by hand here,
# runs against both. The libraries are built Release (-O3), or with -O2 as Debian builds them,
# by $CXX (g++ when unset, so that CXX=i686-linux-gnu-g++ counts an i386 build).
#   bash bench/instructions.sh [-O2] [REVISION]
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$root/bench/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" valgrind git
hits=10000
compiler=${CXX:-g++}
work="$root/build/instructions/$(basename "$compiler")"
flags=()
build="$(basename "$compiler") -O3"
if [ "${1:-}" = -O2 ]; then
  flags=(-DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG")
  work="$work-O2"
  build="$(basename "$compiler") -O2"
  shift
fi

# SOURCE BUILD: builds the libraries of SOURCE in BUILD and prints the count of each hit.
count() {
  build_libraries "$1" "$2" "${flags[@]}"
  local bin="$2/bin"
  "$compiler" -O2 -std=c++17 -I"$1/ZELDicMacro" -I"$1/platform" "$root/bench/HitInstructions.cpp" -L"$bin" \
    -lZELDicMacro -lQTXIDicInterfaces -lVELLIB -Wl,-rpath,"$bin" -o "$2/zeldic-hit-instructions"
  local counted total run
  for counted in CountedHits CountedElementHits; do
    # The least of three runs: each process draws its own key, which in about one run of
    # sixteen puts another name's slot before the name's, a step more on every hit.
    for run in 1 2 3; do
      # A file name of fewer than 16 bytes, which the caller's string holds without a heap block.
      (cd "$root/examples" && valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
        --toggle-collect="*$counted*" "$2/zeldic-hit-instructions" sample.pkg "$hits" 2>&1 |
        sed -n 's/.*Collected : //p')
    done | sort -n | head -n 1 | awk -v hits="$hits" '{ print int($1 / hits) }'
  done
}

read -r -d '' package element < <(count "$root" "$work/tree"; printf '\0') || true
echo "instructions per hit, this tree: GetPackage $package, GetElement $element"
if [ $# -eq 1 ]; then
  unpack_revision "$1" "$work/revision"
  read -r -d '' packageBefore elementBefore < <(count "$work/revision" "$work/revision/build"; printf '\0') || true
  echo "instructions per hit, $1: GetPackage $packageBefore, GetElement $elementBefore"
  for hit in "GetPackage $package $packageBefore" "GetElement $element $elementBefore"; do
    read -r name tree before <<<"$hit"
    ratio=$(awk -v t="$tree" -v b="$before" 'BEGIN { printf "%.3f", t / b }')
    echo "ratio $name $ratio (limit 1.10)"
    bench_row "instructions of a $name hit, $build, tree / $1" "$ratio" "$ratio" "$ratio" "<=1.10"
  done
fi
