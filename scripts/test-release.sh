#!/usr/bin/env bash
# The release workflow: an optimized build for /usr with every test, packed into the Debian
# packages, which lintian then checks. Any error or warning fails the run, except the
# warnings the README's packaging section lists with their reasons.
set -euo pipefail
source "$(dirname "$0")/common.sh"

bash "$root/scripts/require-packages.sh" "${base_packages[@]}" lintian
cd "$root"
rm -f build/release/*.deb
cmake --workflow --preset release
lintian --fail-on error,warning --suppress-tags initial-upload-closes-no-bugs,maintscript-calls-ldconfig \
  build/release/*.deb
echo "lintian: $(cd build/release && echo *.deb)"
