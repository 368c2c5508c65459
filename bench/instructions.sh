#!/usr/bin/env bash
# Counts the instructions of a GetPackage hit on one name with callgrind, in this tree and,
# given a revision, in that revision's libraries beside it: a count is exact where times on a
# shared machine are not. The same caller, built by hand here, runs against both.
#   bash bench/instructions.sh [REVISION]
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" valgrind git
hits=10000
work="$root/build/instructions"

# SOURCE BUILD: builds the libraries of SOURCE in BUILD, Release, and prints a hit's count.
count() {
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELDICMACRO_BUILD_TESTS=OFF \
    -DZELDICMACRO_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build "$2" -j "$jobs" --target ZELDicMacro >/dev/null
  local bin="$2/bin"
  g++ -O2 -std=c++17 -I"$1/ZELDicMacro" -I"$1/platform" "$root/bench/HitInstructions.cpp" -L"$bin" \
    -lZELDicMacro -lQTXIDicInterfaces -lVELLIB -Wl,-rpath,"$bin" -o "$2/zeldic-hit-instructions"
  local total
  # A file name of fewer than 16 bytes, which the caller's string holds without a heap block.
  total=$(cd "$root/examples" && valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
    --toggle-collect='*CountedHits*' "$2/zeldic-hit-instructions" sample.pkg "$hits" 2>&1 |
    sed -n 's/.*Collected : //p')
  echo $(( total / hits ))
}

now=$(count "$root" "$work/tree")
echo "instructions per hit, this tree: $now"
if [ $# -eq 1 ]; then
  rm -rf "$work/revision" && mkdir -p "$work/revision"
  git -C "$root" archive "$1" | tar -x -C "$work/revision"
  before=$(count "$work/revision" "$work/revision/build")
  echo "instructions per hit, $1: $before"
  awk -v now="$now" -v before="$before" 'BEGIN { printf "ratio %.3f (limit 1.10)\n", now / before }'
fi
