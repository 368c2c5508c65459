# Shared by the benchmark scripts, beside scripts/common.sh: where timings run, and a tree's or
# a revision's libraries built alike for a caller built by hand.

# The processors timings run on: the last eight (all of them on a smaller machine), or those of
# ZELDIC_BENCH_CPUS, a taskset list.
bench_cpus() {
  local cpus
  cpus=$(nproc --all)
  echo "${ZELDIC_BENCH_CPUS:-$(( cpus > 8 ? cpus - 8 : 0 ))-$(( cpus - 1 ))}"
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
