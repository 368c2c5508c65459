# Shared by the scripts: the project's root and the packages every build needs.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
# ctest runs outside the presets run as many tests at a time as there are cores.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$jobs}
# The install and package tests need pkg-config, dpkg-dev and file.
base_packages=(cmake ninja-build g++ googletest pkg-config dpkg-dev file)
# What every Windows build needs: the cross compiler and Wine; lld, which links the DLLs and their
# PDBs; llvm, for the import libraries and the names of Microsoft's compiler, which clang in that
# compiler's mode gives; and clang-cl, which compiles the library as Visual Studio would.
windows_packages=(g++-mingw-w64-i686-posix wine wine32:i386 lld llvm clang clang-tools)
# What the release leg needs besides: Debian's package tools and checkers, the ABI tools, and git,
# which lists the sources that the package build copies.
release_packages=(debhelper lintian devscripts abigail-tools git)
# What the legs of scripts/test.sh need besides, all installed at its start with one update of
# apt's package lists. libclang-rt-dev is the runtime of Debian's default clang; a leg checks
# for that of the clang++ actually installed. libjemalloc2 is the allocator that a test preloads.
leg_packages=("${release_packages[@]}" clang libclang-rt-dev valgrind clang-format clang-tidy git
  libjemalloc2 "${windows_packages[@]}")

# Commands that the script runs when it exits, however it exits, in the order given.
exit_commands=()
on_exit() {
  exit_commands+=("$1")
}
run_exit_commands() {
  local command
  for command in "${exit_commands[@]}"; do
    eval "$command" || true
  done
}
trap run_exit_commands EXIT

# The first script of a run notes here that it updated apt's package lists, so that the
# scripts it starts do not update them again.
if [ -z "${ZELDIC_APT_UPDATED:-}" ]; then
  export ZELDIC_APT_UPDATED="${TMPDIR:-/tmp}/zeldic-apt-updated.$$"
  on_exit 'rm -f "$ZELDIC_APT_UPDATED"'
fi

# The Debian package with the sanitizer and fuzzer runtimes of the installed clang++.
clang_runtime_package() {
  echo "libclang-rt-$(clang++ -dumpversion | cut -d. -f1)-dev"
}

# Runs a command quietly in the Wine prefix of the Windows build folder $1, as the toolchain
# file's emulator does.
in_wine_prefix() {
  local build=$1
  shift
  WINEPREFIX="$build/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
}

# Keeps one Wine server up for the prefix of the Windows build folder $1 until the script exits,
# also when it fails, and sets the prefix up. A server ends a few seconds after its last
# program, and a program that starts meanwhile finds none: "recvmsg: Connection reset by peer".
keep_wine_server() {
  local build=$1
  # A persistent server left by a run that was cut short goes first.
  [ ! -d "$build/wineprefix" ] || in_wine_prefix "$build" wineserver -k 2>/dev/null || true
  mkdir -p "$build/wineprefix"
  in_wine_prefix "$build" wineserver -p
  on_exit "in_wine_prefix $(printf %q "$build") wineserver -k"
  # Wine's own processes start here and stay with the server. Their output goes to a file: a
  # pipe that they held open would keep a test's caller waiting for its end.
  in_wine_prefix "$build" wineboot --init >"$build/wineboot.log" 2>&1 || {
    cat "$build/wineboot.log" >&2
    return 1
  }
}

# Copies the sources, what git tracks or would track, into the new folder $1.
copy_sources() {
  rm -rf "$1" && mkdir -p "$1"
  git -C "$root" ls-files -z --cached --others --exclude-standard |
    (cd "$root" && tar --null -T - -cf -) | tar -x -C "$1"
}

# Builds the Debian packages into the folder $1 as Debian builds them: dpkg-buildpackage on a
# clean copy of the sources in $1/zeldicmacro.
build_debs() {
  rm -rf "$1"
  copy_sources "$1/zeldicmacro"
  (cd "$1/zeldicmacro" && dpkg-buildpackage -us -uc -b -j"$jobs")
}
