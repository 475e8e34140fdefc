#!/usr/bin/env bash
# Longer fuzzing runs of every fuzz target (bench/fuzz-*.sh), outside `make test`.
set -uo pipefail
cd "$(dirname "$0")/.."
export QV_BUILD=${QV_BUILD:-build}
rc=0
for f in $(ls bench/fuzz-*.sh 2>/dev/null | sort); do echo "== $f"; bash "$f" || rc=1; done
exit $rc
