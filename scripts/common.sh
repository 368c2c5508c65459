# Shared by the scripts: the project's root and the packages the legs need besides debian/control's
# Build-Depends (scripts/require-packages.sh --build-depends).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# The jobs a build runs: ZELDIC_JOBS, which the test command sets for each of the parts it runs
# side by side, or else one for each core.
jobs=${ZELDIC_JOBS:-$(nproc 2>/dev/null || echo 2)}
# ctest runs outside the presets run as many tests at a time as there are cores.
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$jobs}
# Caps jobs at $1, for a leg that builds with fewer than every core.
jobs_at_most() {
  jobs=$((jobs > $1 ? $1 : jobs))
}
# What every Windows build needs: the cross compiler and Wine; lld, which links the DLLs and their
# PDBs; llvm, for the import libraries and the names of Microsoft's compiler, which clang in that
# compiler's mode gives; and clang-cl, which compiles the library as Visual Studio would.
windows_packages=(g++-mingw-w64-i686-posix wine wine32:i386 lld llvm clang clang-tools)
# What the release leg needs besides: Debian's package tools, file
# and the checkers, the runner of the installed packages' tests, the ABI tools, and git, which
# lists the sources that the package build copies.
release_packages=(dpkg-dev file lintian devscripts autopkgtest abigail-tools git)
# What the reproducibility leg needs besides, to vary the second build: localedef's locale sources
# and faketime.
reproducible_packages=(locales faketime)
# What the legs of scripts/test.sh need besides, all installed at its start with one update of
# apt's package lists. libclang-rt-dev is the runtime of Debian's default clang; a leg checks
# for that of the clang++ actually installed. libjemalloc2 is the allocator that a test preloads.
# The lint reads the benchmarks, which build with Google Benchmark and absl's map they compare with.
# What the i386 leg needs besides: Debian's cross compiler and the i386 runtime its programs run on.
i386_packages=(crossbuild-essential-i386 libc6:i386 libstdc++6:i386)
leg_packages=("${release_packages[@]}" "${reproducible_packages[@]}" clang libclang-rt-dev valgrind
  clang-format clang-tidy git libjemalloc2 libbenchmark-dev libabsl-dev "${windows_packages[@]}" "${i386_packages[@]}")

# The first sh block that holds $1, in the README and then the pages of docs/.
block() {
  awk -v key="$1" '/^```sh$/ { block = ""; inside = 1; next }
                   /^```$/ { if (inside && index(block, key)) { printf "%s", block; exit } inside = 0 }
                   inside { block = block $0 "\n" }' "$root/README.md" "$root"/docs/*.md
}

# Ends the script as one that could not make its check, for the reason $1: the test command
# sums it up as not run.
not_run() {
  echo "not run: $1"
  exit 77
}

# Runs the script's steps named after "--", or else every step named before it, one after
# another: the step NAME is the script's function NAME_step ("-" read as "_").
steps() {
  local all=() step
  while [ "$1" != -- ]; do
    all+=("$1")
    shift
  done
  shift
  [ $# -gt 0 ] || set -- "${all[@]}"
  for step in "$@"; do
    [[ " ${all[*]} " == *" $step "* ]] || { (IFS='|' && echo "usage: bash scripts/${0##*/} [${all[*]}]..." >&2); exit 2; }
  done
  for step in "$@"; do
    "${step//-/_}_step"
  done
}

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

# The sources: what git tracks or would track, below the pathspecs given ("." for all), as
# NUL-separated names.
source_files() {
  git -C "$root" ls-files -z --cached --others --exclude-standard -- "$@"
}

# Copies the sources into the new folder $1, with the modes that git gives a checkout under
# umask 022 (it keeps nothing but the execute bit), whatever the umask of this one. Further
# arguments copy only the sources below those pathspecs.
copy_sources() {
  rm -rf "$1" && mkdir -p "$1"
  source_files "${@:2}" | (cd "$root" && tar --null -T - -cf -) | tar -x -C "$1"
  chmod -R u=rwX,go=rX "$1"
}

# The version of debian/changelog's entry, without its Debian revision.
upstream_version() {
  dpkg-parsechangelog -l "$root/debian/changelog" -S Version | sed 's/^[0-9]*://; s/-[^-]*$//'
}

# Writes the upstream tarball of the sources, debian/ aside, to $1: the same bytes from the same
# sources wherever, whenever and by whomever it is made, as its names go in order, at the time
# of debian/changelog's entry, owned by root, with the modes of copy_sources, and gzip stores no
# time or name.
orig_tarball() {
  local epoch
  epoch=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Timestamp)
  source_files . ':!debian' | (cd "$root" && tar --null -T - -cf - --format=gnu --sort=name \
    --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --mode=u=rwX,go=rX \
    --transform="s,^,zeldicmacro-$(upstream_version)/,") | gzip -9n >"$1"
}

# Makes the Debian source package in the new folder $1, from the upstream tarball and debian/, and
# unpacks it to $1/zeldicmacro, as Debian builds the binary packages from it.
source_package() {
  local version
  version=$(upstream_version)
  rm -rf "$1" && mkdir -p "$1"
  orig_tarball "$1/zeldicmacro_$version.orig.tar.gz"
  copy_sources "$1/zeldicmacro-$version" debian
  tar -xzf "$1/zeldicmacro_$version.orig.tar.gz" -C "$1"
  (cd "$1/zeldicmacro-$version" && dpkg-buildpackage -us -uc -S)
  rm -rf "$1/zeldicmacro-$version"
  dpkg-source -x "$1"/zeldicmacro_"$version"-*.dsc "$1/zeldicmacro"
}

# Lints the .changes files given, plainly: any tag that debian/ does not override with its reason
# fails.
lint_changes() {
  lintian --pedantic -I --fail-on error,warning,info,pedantic "$@"
  echo "lintian: clean"
}

# The library's ABI: the types and functions of its headers, read from the debugging symbols of
# the packages in $1 (version $2, architecture $3), unpacked into $4, compared with the baseline
# of that architecture. The dump is left as $1/libZELDicMacro.abi.
check_abi() {
  local debs=$1 version=$2 architecture=$3 unpacked=$4 baseline debug multiarch
  baseline="$root/ZELDicMacro/libZELDicMacro.$architecture.abi"
  debug="$debs/abi-debug"
  multiarch=$(dpkg-architecture -a "$architecture" -q DEB_HOST_MULTIARCH 2>/dev/null)
  rm -rf "$debug"
  dpkg -x "$debs/libzeldicmacro1-dbgsym_${version}_$architecture.deb" "$debug"
  abidw --headers-dir "$unpacked/usr/include/ZELDicMacro" --debug-info-dir "$debug/usr/lib/debug" \
    --drop-private-types --no-corpus-path --no-comp-dir-path --no-show-locs \
    --out-file "$debs/libZELDicMacro.abi" "$unpacked/usr/lib/$multiarch/libZELDicMacro.so.1"
  if [ ! -f "$baseline" ]; then
    echo "abidiff: no baseline for $architecture (${baseline#"$root"/}); not compared"
  elif ! abidiff "$baseline" "$debs/libZELDicMacro.abi"; then
    echo "the library's ABI differs from ${baseline#"$root"/}: when on purpose, see docs/packaging.md" >&2
    return 1
  else
    echo "abidiff: the ABI is that of ${baseline#"$root"/}"
  fi
}

# Runs hardening-check on every ELF file of the unpacked packages in $1. It cannot tell a file
# with nothing to protect from an unprotected one. These have nothing: VELLIB has no function
# with an array or an address-taken local on its stack, and its one memcpy, like the stand-in's
# memcpy, memset and read, writes to a buffer whose size is known only at run time, which no
# fortified call can check.
check_hardening() {
  local unpacked=$1 file failed=0 checked=() options
  declare -A excused=(
    [libVELLIB.so.1.0.0]="--nostackprotector --nofortify"
    [libQTXIDicInterfaces.so.1.0.0]="--nofortify"
  )
  while IFS= read -r -d '' file; do
    file -b "$file" | grep -q '^ELF' || continue
    read -r -a options <<<"${excused[$(basename "$file")]:-}"
    hardening-check --nocfprotection "${options[@]}" "$file" || failed=1
    checked+=("${file#"$unpacked"/}")
  done < <(find "$unpacked" -type f -print0)
  [ ${#checked[@]} -gt 0 ] || { echo "the Debian packages hold no ELF file" >&2; return 1; }
  [ "$failed" -eq 0 ] || { echo "hardening-check failed" >&2; return 1; }
  echo "hardening-check: ${checked[*]}"
}

# Builds the Debian source package and the binary packages into the new folder $1 as Debian
# builds them: dpkg-buildpackage in the source package unpacked to $1/zeldicmacro, with any
# further options given (-a i386).
build_debs() {
  source_package "$1"
  (cd "$1/zeldicmacro" && dpkg-buildpackage -us -uc -b -j"$jobs" "${@:2}")
}

# Runs a command as root in a mount namespace of its own whose root is an overlay of the
# system's, with the changes in the new folder $1, so that what it installs stays out of the
# system and of every other build; the folder $2 is the real one in it, and so are /proc, /sys,
# /dev and, when a file system of its own, /run (where /etc/resolv.conf may point).
in_root_overlay() {
  local work=$1 real=$2
  shift 2
  rm -rf "$work" && mkdir -p "$work/upper" "$work/work" "$work/root"
  unshare -m --propagation private bash -euc '
    work=$1 real=$2
    shift 2
    mount -t overlay overlay -o "lowerdir=/,upperdir=$work/upper,workdir=$work/work" "$work/root"
    for mount in /proc /sys /dev /run; do
      ! mountpoint -q "$mount" || mount --rbind "$mount" "$work/root$mount"
    done
    mount --bind "$real" "$work/root$real"
    exec chroot "$work/root" "$@"' in_root_overlay "$work" "$real" "$@"
}
# Whether in_root_overlay works here: it takes root, mount namespaces and overlayfs.
root_overlay_works() {
  local probe status=0
  [ "$(id -u)" -eq 0 ] || return 1
  probe=$(mktemp -d)
  in_root_overlay "$probe/overlay" "$probe" true 2>/dev/null || status=1
  rm -rf "$probe"
  return "$status"
}
