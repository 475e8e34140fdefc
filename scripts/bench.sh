#!/usr/bin/env bash
# Runs every benchmark of bench/ (shell scripts and node scripts) in name order.
# Benchmarks print medians and ratios; they are never part of `make test`.
set -uo pipefail
cd "$(dirname "$0")/.."
export QV_BUILD=${QV_BUILD:-build}
rc=0
for b in $(ls bench/*.sh bench/*.mjs bench/*.cjs 2>/dev/null | sort); do
  echo "== $b"
  case "$b" in
    *.sh) bash "$b" || rc=1 ;;
    *) node "$b" || rc=1 ;;
  esac
done
exit $rc
