#!/usr/bin/env bash
# Runs the README's plain build commands (build, test, install) as written, with DIR a
# folder in build/; the pkg-config commands then run among the tests of that build.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}"
dir="$root/build/plain-install"
rm -rf "$dir"
commands=$(awk '/^```sh$/ { block = ""; inside = 1; next }
                /^```$/ { if (inside && block ~ /cmake --install/) { printf "%s", block; exit } inside = 0 }
                inside { block = block $0 "\n" }' "$root/README.md")
[ -n "$commands" ] || { echo "the README shows no install commands" >&2; exit 1; }
cd "$root"
bash -euxc "${commands//DIR/$dir}"
"$dir/bin/zeldic-lookup" >/dev/null
