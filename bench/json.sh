#!/usr/bin/env bash
# The engine's JSON objects (engine/socle/json.hpp) against the library's
# ordered ones: parse of a supplier record of 1,000, 10,000 and 30,000 keys,
# parse and copy of many small records, look-ups and insertions by object size.
# Native, -O3 as the release build; medians over 15 batches of about 50 ms.
# QV_JSON_INCLUDE names another folder holding a json.hpp (an earlier one, to
# compare); BENCH_CPUS pins the run (taskset -c).
set -uo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
INC=${QV_JSON_INCLUDE:-engine/socle}
DIR=$B/bench-json
mkdir -p "$DIR"
EXE=$DIR/objets-json-$(echo "$INC" | md5sum | cut -c1-8)
if [ ! -x "$EXE" ] || [ bench/outils/objets-json.cpp -nt "$EXE" ] || [ -n "$(find "$INC" -name '*.hpp' -newer "$EXE")" ]; then
  g++ -std=c++20 -O3 -DNDEBUG -ffp-contract=off -Wall -Wextra -Wshadow -Wconversion -Wno-restrict -I"$INC" \
    bench/outils/objets-json.cpp -o "$EXE" || exit 1
fi
echo "json: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), header $INC${BENCH_CPUS:+, pinned to $BENCH_CPUS}"
if [ -n "${BENCH_CPUS:-}" ]; then taskset -c "$BENCH_CPUS" "$EXE"; else "$EXE"; fi
