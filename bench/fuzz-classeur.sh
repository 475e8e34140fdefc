#!/usr/bin/env bash
# Longer fuzzing of the workbook reader (ZIP, inflate, XML) under the
# sanitizers; see bench/outils/fuzz-cible.sh. Only the module is built in.
cd "$(dirname "$0")/.." && exec bash bench/outils/fuzz-cible.sh classeur ClasseurFuzz 100000 engine/tableur/src/*.cpp
