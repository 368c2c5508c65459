#!/usr/bin/env bash
# Writes the upstream tarball of the sources (what git tracks or would track, debian/ aside) into
# FOLDER, by default build/, under the name that the Debian source package expects, and prints
# its path: the same bytes from the same sources wherever, whenever and by whomever it is made.
set -euo pipefail
source "$(dirname "$0")/common.sh"

folder=${1:-$root/build}
mkdir -p "$folder"
tarball="$folder/zeldicmacro_$(upstream_version).orig.tar.gz"
orig_tarball "$tarball"
echo "$tarball"
