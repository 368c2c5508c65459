#!/usr/bin/env bash
# Makes sure the named Debian packages are installed, and with --build-depends first those that
# debian/control's Build-Depends names (every build profile's, with build-essential):
# installs the missing ones when run as root, and otherwise stops, naming them. A name ending in
# ":i386" enables that architecture first. Waits for another apt or dpkg to finish rather than
# failing, and updates the package lists once per run (see ZELDIC_APT_UPDATED in common.sh).
set -euo pipefail
control="$(cd "$(dirname "$0")/.." && pwd)/debian/control"

# dpkg-checkbuilddeps, of dpkg-dev, judges the Build-Depends and names those missing.
build_depends=0 unmet=""
if [ "${1:-}" = --build-depends ]; then
  build_depends=1
  shift
  set -- dpkg-dev "$@"
  if command -v dpkg-checkbuilddeps >/dev/null; then
    unmet=$(dpkg-checkbuilddeps "$control" 2>&1 | sed -n 's/^.*Unmet build dependencies: //p') || true
  else
    unmet="those of debian/control's Build-Depends"
  fi
fi
missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && [ -z "$unmet" ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  [ ${#missing[@]} -eq 0 ] || echo "missing Debian packages: ${missing[*]} (install them, or run this as root)" >&2
  [ -z "$unmet" ] || echo "missing build dependencies: $unmet (apt-get build-dep ./ installs them)" >&2
  exit 1
fi
if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
  rm -f "${ZELDIC_APT_UPDATED:-}" # the new architecture's lists are still to be fetched
fi

lock_wait=900 # seconds
# apt-get update takes the lists lock, which DPkg::Lock::Timeout does not wait for.
update_lists() {
  local waited=0 log
  log=$(mktemp)
  until apt-get -o DPkg::Lock::Timeout=$lock_wait update -qq 2>"$log"; do
    if ! grep -q 'Could not get lock' "$log" || [ "$waited" -ge "$lock_wait" ]; then
      cat "$log" >&2
      rm -f "$log"
      return 1
    fi
    [ "$waited" -eq 0 ] && echo "waiting for another apt to release its lock" >&2
    sleep 5
    waited=$((waited + 5))
  done
  rm -f "$log"
}

echo "installing ${missing[*]}${unmet:+ and the Build-Depends of debian/control}" >&2
if [ -z "${ZELDIC_APT_UPDATED:-}" ] || [ ! -e "$ZELDIC_APT_UPDATED" ]; then
  update_lists
  [ -n "${ZELDIC_APT_UPDATED:-}" ] && touch "$ZELDIC_APT_UPDATED"
fi
install=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_wait -y -qq --no-install-recommends)
[ ${#missing[@]} -eq 0 ] || "${install[@]}" install "${missing[@]}" >/dev/null
[ "$build_depends" -eq 0 ] || [ -z "$unmet" ] || "${install[@]}" build-dep "${control%/debian/control}" >/dev/null
