#!/usr/bin/env bash
# The desktop host on loopback: requests per second and 99th-percentile
# latency serving the patched page and a font file (wrk, three runs each,
# medians), then the time from start to the probe answering (bench/host-demarrage.mjs).
set -uo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
HOTE=$B/bin/tovelisk
[ -x "$HOTE" ] || { echo "host: $HOTE is not built"; exit 1; }
command -v wrk >/dev/null || { echo "host: wrk is not installed"; exit 1; }

# Tests of colleagues may hold the fixed port for a while: wait up to 10 minutes.
for i in $(seq 600); do
  curl -s -m 1 -H 'Host: 127.0.0.1:47321' http://127.0.0.1:47321/__quilventaro | grep -qx ok || break
  [ "$i" = 600 ] && { echo "host: port 47321 stays in use by another copy"; exit 1; }
  sleep 1
done
donnees=$(mktemp -d)
LOCALAPPDATA=$donnees "$HOTE" --no-window >/dev/null 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$donnees"' EXIT
for _ in $(seq 100); do
  curl -s -m 1 -H 'Host: 127.0.0.1:47321' http://127.0.0.1:47321/__quilventaro | grep -qx ok && break
  sleep 0.05
done

police=$(cd "$B/www" && ls polices/*.woff2 | head -1)
mediane() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# wrk prints latencies with their unit; bring them to milliseconds.
en_ms() { awk '{ v = $1; if (v ~ /us$/) { sub(/us$/, "", v); v /= 1000 } else if (v ~ /ms$/) { sub(/ms$/, "", v) } else if (v ~ /s$/) { sub(/s$/, "", v); v *= 1000 } print v }'; }

mesurer() {  # name path
  local rps=() p99=() sortie
  for _ in 1 2 3; do
    sortie=$(wrk -t2 -c16 -d4s --latency "http://127.0.0.1:47321$2")
    rps+=("$(echo "$sortie" | awk '/^Requests\/sec/ { print $2 }')")
    p99+=("$(echo "$sortie" | awk '$1 == "99%" { print $2 }' | en_ms)")
  done
  printf '%-28s %10.0f req/s   p99 %7.2f ms   (median of 3, wrk -t2 -c16 -d4s)\n' "$1" \
    "$(printf '%s\n' "${rps[@]}" | mediane)" "$(printf '%s\n' "${p99[@]}" | mediane)"
}

taille_page=$(curl -s -H 'Host: 127.0.0.1:47321' http://127.0.0.1:47321/ | wc -c)
taille_police=$(wc -c < "$B/www/$police")
echo "host: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
mesurer "patched page ($((taille_page / 1024)) KiB)" /
mesurer "font ($((taille_police / 1024)) KiB)" "/$police"
mesurer "probe" /__quilventaro

kill $pid; wait $pid 2>/dev/null
trap 'rm -rf "$donnees"' EXIT
node bench/host-demarrage.mjs
