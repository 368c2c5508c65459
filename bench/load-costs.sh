#!/usr/bin/env bash
# What loads cost, in this tree and, given a revision, in that revision's libraries beside it,
# both built alike (Release, by $CXX or g++), over the same files (bench/LoadCosts.cpp):
# instructions per element line and per one-element package (callgrind, a file of 100,000 of
# either), instructions and system calls per load of a small file, and the time of a load of
# one of 10,000 small files in runs of the two that alternate, pinned as bench/run.sh pins.
#   bash bench/load-costs.sh [REVISION [PAIRS]]
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"
source "$root/bench/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" valgrind strace git
compiler=${CXX:-g++}
work="$root/build/load-costs/$(basename "$compiler")"
pairs=${2:-5}

# SOURCE BUILD: builds the libraries of SOURCE in BUILD and the program beside them.
build() {
  build_libraries "$1" "$2"
  "$compiler" -O2 -std=c++17 -I"$1/ZELDicMacro" -I"$1/platform" "$root/bench/LoadCosts.cpp" -L"$2/bin" \
    -lZELDicMacro -lQTXIDicInterfaces -lVELLIB -Wl,-rpath,"$2/bin" -o "$2/zeldic-load-costs"
}

files="$work/files"
# BUILD NAME: the counts of BUILD's program.
counts() {
  local program="$1/zeldic-load-costs" what total calls
  for what in elements packages small; do
    total=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null --collect-atstart=no \
      --toggle-collect='*Counted*' "$program" "$what" "$files" 2>&1 | sed -n 's/.*Collected : //p')
    [ "$what" = small ] && per=10000 || per=100000
    echo "$2: $what, $(( total / per )) instructions a line" | sed 's/small, \(.*\) a line/small files, \1 a load/'
  done
  # A 32-bit program's calls come in a table of their own, after its execve's.
  calls=$(strace -f -c -o /dev/stdout "$program" small "$files" | awk '$NF == "total" { n += $4 } END { print n }')
  # Less the process's own start and end, counted over a run that loads nothing.
  base=$(strace -f -c -o /dev/stdout "$program" none "$files" 2>/dev/null |
    awk '$NF == "total" { n += $4 } END { print n }' || true)
  awk -v c="$calls" -v b="${base:-0}" -v n="$2" 'BEGIN { printf "%s: small files, %.2f system calls a load\n", n, (c - b) / 10000 }'
}

build "$root" "$work/tree"
rm -rf "$files" && "$work/tree/zeldic-load-costs" write "$files"
tree=$(counts "$work/tree" tree)
echo "$tree"
[ $# -ge 1 ] || exit 0
unpack_revision "$1" "$work/revision"
build "$work/revision" "$work/revision/build"
before=$(counts "$work/revision/build" "$1")
echo "$before"
# Each count's ratio, tree / revision, line by line: no more system calls, and instructions
# within a tenth.
paste -d '\n' <(echo "$tree") <(echo "$before") | while read -r t && read -r b; do
  what=${t#tree: }
  what=${what%%, [0-9]*}
  ratio=$(awk -v t="$(sed 's/.*, \([0-9.]*\) .*/\1/' <<<"$t")" -v b="$(sed 's/.*, \([0-9.]*\) .*/\1/' <<<"$b")" \
    'BEGIN { printf "%.3f", t / b }')
  case $t in *"system calls"*) limit="<=1.00" noun="system calls" ;; *) limit="<=1.10" noun=instructions ;; esac
  bench_row "$noun of a load, $what, $(basename "$compiler"), tree / $1" "$ratio" "$ratio" "$ratio" "$limit"
done

pin=(taskset -c "$(bench_cpus)")
ratios=()
for pair in $(seq "$pairs"); do
  tree=$("${pin[@]}" "$work/tree/zeldic-load-costs" small "$files" | awk '{ print $2 }')
  before=$("${pin[@]}" "$work/revision/build/zeldic-load-costs" small "$files" | awk '{ print $2 }')
  echo "pair $pair: small file load, tree $tree us, $1 $before us"
  ratios+=("$(awk -v t="$tree" -v b="$before" 'BEGIN { printf "%.3f", t / b }')")
done
ratios_row "time of a small file's load, $(basename "$compiler"), tree / $1" "<=1.10" "${ratios[@]}"

# The goal: a small file's load within 1.3 times that of the plainest loader, which reads the
# file in one block, in runs of the two by turns.
ratios=()
for pair in $(seq "$pairs"); do
  load=$("${pin[@]}" "$work/tree/zeldic-load-costs" small "$files" | awk '{ print $2 }')
  block=$("${pin[@]}" "$work/tree/zeldic-load-costs" small-block "$files" | awk '{ print $2 }')
  echo "pair $pair: small file load, tree $load us, the block loader $block us"
  ratios+=("$(awk -v t="$load" -v b="$block" 'BEGIN { printf "%.3f", t / b }')")
done
ratios_row "time of a small file's load / the block loader's, $(basename "$compiler")" "<=1.30" "${ratios[@]}"
