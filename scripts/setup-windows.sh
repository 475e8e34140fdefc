#!/usr/bin/env bash
# What the Windows host needs beyond the Linux build: Debian's mingw-w64 (posix
# threads), wine64 to run it in the tests, NSIS for the installer, and the
# single full header of cpp-httplib, which only Debian's source package has
# (the packaged header leaves its implementation to the Linux library).
# Idempotent: a second run installs and fetches nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
DEST=$B/windows/httplib

PKGS=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 nsis dpkg-dev imagemagick locales libcpp-httplib-dev)
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup-windows: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

[ -f "$DEST/httplib.h" ] && exit 0
# The source of the very version installed, from the same Debian archive: a
# deb-src entry beside each deb entry of the system's sources.
version=$(dpkg-query -W -f='${Version}' libcpp-httplib-dev)
liste=/etc/apt/sources.list.d/tovelisk-deb-src.sources
if ! apt-cache showsrc "cpp-httplib=$version" 2>/dev/null | grep -q '^Package:'; then
  if [ ! -f "$liste" ]; then
    echo "setup-windows: adding the source entries of the Debian archive ($liste)"
    tmp=$(mktemp)
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] && [ "$f" != "$liste" ] && grep -q 'debian' "$f" && sed 's/^Types: deb$/Types: deb-src/' "$f" >>"$tmp" && echo >>"$tmp"
    done
    if [ -f /etc/apt/sources.list ]; then
      grep -E '^deb [^#]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' >"${tmp}.list" || true
      [ -s "${tmp}.list" ] && $SUDO cp "${tmp}.list" /etc/apt/sources.list.d/tovelisk-deb-src.list
      rm -f "${tmp}.list"
    fi
    [ -s "$tmp" ] && $SUDO cp "$tmp" "$liste"
    rm -f "$tmp"
  fi
  $SUDO apt-get update -qq
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && apt-get source -qq "cpp-httplib=$version" >/dev/null 2>&1 || apt-get source -qq cpp-httplib >/dev/null)
header=$(find "$work" -maxdepth 2 -name httplib.h | head -1)
# The full header holds the server's implementation; the split one does not.
[ -n "$header" ] && grep -q 'inline bool Server::listen_internal' "$header" || { echo "setup-windows: no full httplib.h in the source package"; exit 1; }
mkdir -p "$DEST"
cp "$header" "$DEST/httplib.h"
echo "setup-windows: httplib.h $version in $DEST"
