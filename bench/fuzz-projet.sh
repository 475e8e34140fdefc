#!/usr/bin/env bash
# Longer fuzzing of the project record's repair (stored texts of any shape);
# see bench/outils/fuzz-cible.sh. The repair and its effects use the element
# geometry too: the whole engine is built in.
cd "$(dirname "$0")/.." && exec bash bench/outils/fuzz-cible.sh projet ProjetFuzz 200000 $(ls engine/*/*.cpp | grep -v "^engine/\(cli\|wasm\|tests\)/")
