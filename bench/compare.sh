#!/usr/bin/env bash
# Compares this tree with a revision on every row the comparing scripts measure, so that a
# regression shows before it lands: the instructions of both hits (x86-64 at -O3 and at -O2 as
# Debian builds, and i386), the costs of loads, and the times of both hits as paired ratios on
# x86-64, on i386 and under Wine. Each script prints its own rows; the run fails when one did.
#   bash bench/compare.sh REVISION [PAIRS]
set -uo pipefail
source "$(dirname "$0")/../scripts/common.sh"

if [ $# -lt 1 ] || [ $# -gt 2 ]; then
  echo "usage: $0 REVISION [PAIRS]" >&2
  exit 2
fi
revision=$1
pairs=${2:-5}
bash "$root/scripts/require-packages.sh" "${base_packages[@]}" "${windows_packages[@]}" "${i386_packages[@]}" \
  valgrind strace git

failed=()
# Runs one comparison: its title, then its command.
row() {
  local title=$1
  shift
  echo "=== $title"
  "$@" || failed+=("$title")
}
row "instructions, x86-64 -O3" bash "$root/bench/instructions.sh" "$revision"
row "instructions, x86-64 -O2" bash "$root/bench/instructions.sh" -O2 "$revision"
row "instructions, i386" env CXX=i686-linux-gnu-g++ bash "$root/bench/instructions.sh" "$revision"
row "loads" bash "$root/bench/load-costs.sh" "$revision" "$pairs"
row "hit times, x86-64" bash "$root/bench/hit-times.sh" "$revision" "$pairs"
row "hit times, i386" env CXX=i686-linux-gnu-g++ bash "$root/bench/hit-times.sh" "$revision" "$pairs"
row "hit times, Windows under Wine" bash "$root/bench/hit-times.sh" --windows "$revision" "$pairs"

[ ${#failed[@]} -eq 0 ] || { printf 'failed: %s\n' "${failed[@]}" >&2; exit 1; }
