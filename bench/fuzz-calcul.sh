#!/usr/bin/env bash
# Longer fuzzing of the calculation entry (records of any shape, damaged or
# extreme); see bench/outils/fuzz-cible.sh. The entry runs the whole engine.
cd "$(dirname "$0")/.." && exec bash bench/outils/fuzz-cible.sh calcul CalculFuzz 20000 $(ls engine/*/*.cpp | grep -v "^engine/\(cli\|wasm\|tests\)/")
