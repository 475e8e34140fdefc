#!/usr/bin/env bash
# Stages the served files in build/www: the page sources, the engine module,
# the third-party libraries and fonts from node_modules, and generated data.
# Files whose content did not change keep their time, so the host re-embeds
# only when something changed.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
tmp=$B/www.tmp
rm -rf "$tmp"; mkdir -p "$tmp" "$B/www"
cp -r www/. "$tmp/"
cp "$B/em/engine.js" "$B/em/engine.wasm" "$tmp/"
cp node_modules/three/build/three.min.js "$tmp/three.min.js"
cp node_modules/jspdf/dist/jspdf.umd.min.js "$tmp/jspdf.umd.min.js"
node scripts/gen-polices.mjs "$tmp"
# Generated files: every scripts/gen-www-*.mjs writes into the staging folder.
for g in scripts/gen-www-*.mjs; do
  [ -e "$g" ] || continue
  node "$g" "$tmp"
done
# No -t: with --checksum, rsync would still give every unchanged file the
# staging copy's fresh time, and the host would be re-embedded and relinked.
rsync -rlp --checksum --delete "$tmp/" "$B/www/"
rm -rf "$tmp"
