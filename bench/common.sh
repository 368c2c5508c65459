# Shared by the benchmark scripts, beside scripts/common.sh: where timings run, and a tree's or
# a revision's libraries built alike for a caller built by hand.

# Builds take a quarter of the machine's CPUs unless ZELDIC_JOBS says otherwise: the timings
# beside them need CPUs of their own, and the machine may be shared.
[ -n "${ZELDIC_JOBS:-}" ] || jobs=$(( ($(nproc) + 3) / 4 ))

# The processors timings run on: ZELDIC_BENCH_CPUS, a taskset list, or else those of the CPUs
# this process may use that were at least 90 % idle over the last second, at most eight, and
# the idlest one when none was: a CPU that another build keeps busy would slow one side of a
# ratio and not the other.
bench_cpus() {
  if [ -n "${ZELDIC_BENCH_CPUS:-}" ]; then
    echo "$ZELDIC_BENCH_CPUS"
    return
  fi
  local allowed before after
  allowed=$(taskset -cp $$ | sed 's/.*: //')
  before=$(grep '^cpu[0-9]' /proc/stat)
  sleep 1
  after=$(grep '^cpu[0-9]' /proc/stat)
  # Per CPU, the idle share (idle and iowait) of the second; then the idle ones, idlest first.
  printf '%s\n' "$before" "$after" | awk -v allowed="$allowed" '
    BEGIN {
      n = split(allowed, ranges, ",")
      for (i = 1; i <= n; ++i) {
        if (split(ranges[i], bounds, "-") == 1) bounds[2] = bounds[1]
        for (c = bounds[1]; c <= bounds[2]; ++c) may[c] = 1
      }
    }
    {
      cpu = substr($1, 4) + 0
      total = 0
      for (i = 2; i <= NF; ++i) total += $i
      idle = $5 + $6
      if (cpu in seen) { share[cpu] = (idle - idle0[cpu]) / ((total - total0[cpu]) || 1) }
      else { seen[cpu] = 1; idle0[cpu] = idle; total0[cpu] = total }
    }
    END { for (cpu in share) if (cpu in may) print share[cpu], cpu }' |
    sort -k1,1nr -k2,2n | awk 'NR == 1 || ($1 >= 0.9 && NR <= 8) { print $2 }' | sort -n | paste -sd, -
}

# One row of the table of bench/compare.sh: its name, the ratio, the lowest and the highest that
# went into it, and its limit, "<=" or ">=" and the figure.
bench_row() {
  printf 'row\t%s\t%s\t%s\t%s\t%s\n' "$@"
}

# The median and range of the ratios $3... of pairs taken by turns: a line that says them, and
# the row named $1 with the limit $2.
ratios_row() {
  local name=$1 limit=$2
  shift 2
  printf '%s\n' "$@" | sort -n | awk -v name="$name" -v limit="$limit" '{ r[NR] = $1 } END {
    printf "%s, per pair: median %.2f (%.2f-%.2f)\n", name, r[int((NR + 1) / 2)], r[1], r[NR]
    printf "row\t%s\t%.3f\t%.3f\t%.3f\t%s\n", name, r[int((NR + 1) / 2)], r[1], r[NR], limit
  }'
}

# Unpacks the sources of revision $1 into the new folder $2.
unpack_revision() {
  rm -rf "$2" && mkdir -p "$2"
  git -C "$root" archive "$1" | tar -x -C "$2"
}

# Builds the libraries of the sources $1 in $2 (Release), with further options for cmake.
build_libraries() {
  local source=$1 build=$2
  shift 2
  cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELDICMACRO_BUILD_TESTS=OFF \
    -DZELDICMACRO_BUILD_EXAMPLES=OFF "$@" >/dev/null
  cmake --build "$build" -j "$jobs" --target ZELDicMacro >/dev/null
}
