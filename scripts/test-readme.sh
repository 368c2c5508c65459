#!/usr/bin/env bash
# Runs the README's plain build commands (build, test, install) as written, with DIR a
# folder in build/; the pkg-config commands then run among the tests of that build. The
# compiler is clang, as a user's CXX would choose it: the other optimized build of the
# test command, the release workflow, is GCC's.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" clang
dir="$root/build/plain-install"
# CXX only counts when the build folder is configured the first time.
rm -rf "$dir" "$root/build/plain"
commands=$(awk '/^```sh$/ { block = ""; inside = 1; next }
                /^```$/ { if (inside && block ~ /cmake --install/) { printf "%s", block; exit } inside = 0 }
                inside { block = block $0 "\n" }' "$root/README.md")
[ -n "$commands" ] || { echo "the README shows no install commands" >&2; exit 1; }
cd "$root"
CXX=clang++ bash -euxc "${commands//DIR/$dir}"
"$dir/bin/zeldic-lookup" >/dev/null
