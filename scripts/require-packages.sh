#!/usr/bin/env bash
# Makes sure the named Debian packages are installed: installs the missing ones when run
# as root, and otherwise stops, naming them. A name ending in ":i386" enables that
# architecture first. Waits for another apt or dpkg to finish rather than failing, and
# updates the package lists once per run (see ZELDIC_APT_UPDATED in common.sh).
set -euo pipefail

# A virtual name, such as debhelper-compat of debian/control, is there when an installed package
# provides it.
provided=$(dpkg-query -W -f='${Status}|${Provides}\n' 2>/dev/null |
  sed -n 's/^install ok installed|//p' | tr ',' '\n' | sed 's/(.*//; s/[[:space:]]//g' | sort -u)
missing=()
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
    grep -qxF "$package" <<<"$provided" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "missing Debian packages: ${missing[*]} (install them, or run this as root)" >&2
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

echo "installing ${missing[*]}" >&2
if [ -z "${ZELDIC_APT_UPDATED:-}" ] || [ ! -e "$ZELDIC_APT_UPDATED" ]; then
  update_lists
  [ -n "${ZELDIC_APT_UPDATED:-}" ] && touch "$ZELDIC_APT_UPDATED"
fi
DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=$lock_wait install -y -qq --no-install-recommends \
  "${missing[@]}" >/dev/null
