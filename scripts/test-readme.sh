#!/usr/bin/env bash
# Runs the README's plain build commands (build, test, install) as written, with DIR a
# folder in build/; the pkg-config commands then run among the tests of that build (plain). Then
# the Windows build commands, the build against the maker's SDK and the MinGW caller line, on the
# README's own caller snippet (windows). The compiler is clang, as a user's CXX would choose it:
# the other optimized build of the test command, the Debian package build, is GCC's. Each runs in
# a copy of the sources of its own whose path holds a blank and a letter beyond ASCII, as a user's
# folder may, and installs into such folders.
# Usage: bash scripts/test-readme.sh [plain|windows]... (both by default, one after the other)
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" --build-depends clang
bash "$root/scripts/require-packages.sh" "${windows_packages[@]}"
# A copy of the sources for step $1, readable by all, in which the step runs: the two steps may
# run side by side. DIR and SDK stand for paths, quoted for the shell as a user quotes them.
enter_copy() {
  tree="$root/build/readme/$1/zé dic"
  copy_sources "$tree"
  cd "$tree"
}
quoted() {
  printf %q "$1"
}

# The plain build, test and install.
plain_step() {
  enter_copy plain
  local dir="$tree/build/plain install" commands
  # CXX only counts when the build folder is configured the first time.
  rm -rf "$dir" "$tree/build/plain"
  commands=$(block "cmake --install")
  [ -n "$commands" ] || { echo "the README shows no install commands" >&2; exit 1; }
  CXX=clang++ bash -euxc "${commands//DIR/$(quoted "$dir")}"
  "$dir/bin/zeldic-lookup" >/dev/null
  echo "readme: the build, test and install commands ran as written"
}

# The Windows build commands, then the MinGW caller line on the README's own snippet, in a
# folder laid out like the project's root; the program it builds must run under Wine.
windows_step() {
  enter_copy windows
  local windows_build mingw_caller win32 sdk_commands sdk_install caller snippet
  windows_build=$(block toolchain-mingw-i686.cmake)
  mingw_caller=$(block i686-w64-mingw32-g++-posix)
  [ -n "$windows_build" ] && [ -n "$mingw_caller" ] || { echo "the README and docs/ show no Windows build or caller" >&2; exit 1; }
  # The tests start many Wine processes at once, so the build's prefix is made first, with one
  # server for all of them and the caller.
  win32="$tree/build/win32"
  mkdir -p "$win32"
  keep_wine_server "$win32"
  bash -euxc "$windows_build"

  # The build against the maker's SDK as written, on the platform that the Windows tests build as
  # its maker would, laid out as an SDK; the install holds the library alone.
  sdk_commands=$(block ZELDICMACRO_PLATFORM_SDK)
  [ -n "$sdk_commands" ] || { echo "the README and docs/ show no build against the maker's SDK" >&2; exit 1; }
  sdk_install="$tree/build/readme sdk install"
  rm -rf "$tree/build/win32-sdk" "$sdk_install"
  sdk_commands=${sdk_commands//DIR/$(quoted "$sdk_install")}
  bash -euxc "${sdk_commands//=SDK/=$(quoted "$win32/tests/msvc/sdk")}"
  [ -f "$sdk_install/bin/ZELDicMacro.dll" ] && [ ! -e "$sdk_install/bin/VELLIB.dll" ] || {
    echo "the install against the maker's SDK holds:" >&2
    ls -R "$sdk_install" >&2
    exit 1
  }

  caller="$tree/build/readme-caller"
  rm -rf "$caller" && mkdir -p "$caller"
  ln -s "$tree/ZELDicMacro" "$tree/platform" "$tree/build" "$caller/"
  snippet=$(awk '/^```cpp$/ { inside = 1; next } /^```$/ { if (inside) exit } inside' "$tree/README.md")
  {
    grep '^#include' <<<"$snippet"
    echo 'int main()'
    echo '{'
    grep -v '^#include' <<<"$snippet"
    echo '}'
  } >"$caller/caller.cpp"
  (cd "$caller" && bash -euxc "$mingw_caller")
  cp "$win32"/bin/*.dll "$caller/"
  cp "$tree/examples/sample.pkg" "$caller/parts.pkg"
  (cd "$caller" && in_wine_prefix "$win32" wine a.exe >output.txt)
  [ ! -s "$caller/output.txt" ] || { echo "the README's caller wrote:" >&2; cat "$caller/output.txt" >&2; exit 1; }
  echo "readme: the Windows build, the build against the SDK and the MinGW caller line ran as written"
}

steps plain windows -- "$@"
