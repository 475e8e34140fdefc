#!/usr/bin/env bash
# Installs what the build and the tests need: Debian packages and the npm
# packages of the lockfile. Idempotent: a second run installs nothing.
set -euo pipefail
cd "$(dirname "$0")/.."

PKGS=(g++ cmake make pkg-config rsync emscripten node-acorn binaryen
  libwebkit2gtk-4.1-dev libgtk-3-dev libcpp-httplib-dev nlohmann-json3-dev libssl-dev
  libgtest-dev libsodium-dev libsqlite3-dev libpq-dev postgresql chromium xvfb xauth xdotool x11-utils poppler-utils
  wrk imagemagick zlib1g-dev clang-14 libclang-rt-14-dev)

missing=()
# Node.js may come from elsewhere than Debian's packages; only install it when absent.
command -v node >/dev/null && command -v npm >/dev/null || missing+=(nodejs npm)
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# npm packages from the lockfile, only when it changed since the last install.
stamp=node_modules/.qv-lock
if [ ! -f "$stamp" ] || ! cmp -s package-lock.json "$stamp"; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json "$stamp"
fi
