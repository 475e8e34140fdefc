#!/usr/bin/env bash
# Longer fuzzing of the text decoding, the CSV field splitter and the decimal
# reader under the sanitizers; see bench/outils/fuzz-cible.sh.
cd "$(dirname "$0")/.." && exec bash bench/outils/fuzz-cible.sh csv CsvFuzz 100000 engine/tableur/src/*.cpp
