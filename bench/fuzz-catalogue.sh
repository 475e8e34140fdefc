#!/usr/bin/env bash
# Longer run of the membrane and catalogue entries on records of any shape.
set -euo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
QV_FUZZ_N=${QV_FUZZ_N:-100000} "$B/bin/engine_tests" --gtest_brief=1 --gtest_filter='CatalogueFuzz.*'
