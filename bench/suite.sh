#!/usr/bin/env bash
# The whole calculation (outline to priced quote) in the native engine, on the
# records of bench/suite-cas.mjs: the engine entry "calc", JSON text in and out.
# A small driver is built against the engine library of the build folder.
# Medians over 15 batches, each timed as a whole.
set -uo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
LIB=$B/native/engine/libqvengine.a
[ -f "$LIB" ] || { echo "suite: $LIB is not built"; exit 1; }
DIR=$B/bench-suite
mkdir -p "$DIR"

node --input-type=module -e "
  import { cas } from './bench/suite-cas.mjs';
  import fs from 'node:fs';
  fs.writeFileSync('$DIR/cas.json', JSON.stringify(cas));
" || exit 1

cat > "$DIR/suite.cpp.new" <<'EOF'
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api.hpp"
#include "json.hpp"

int main(int argc, char** argv) {
  std::ifstream in(argv[1]);
  std::stringstream ss;
  ss << in.rdbuf();
  qv::Json cas = qv::Json::parse(ss.str());
  using horloge = std::chrono::steady_clock;
  for (const auto& c : cas) {
    std::string nom = c["nom"], texte = c["texte"];
    auto t0 = horloge::now();
    std::string sortie = qv::appeler("calc", texte);
    double une = std::chrono::duration<double, std::milli>(horloge::now() - t0).count();
    int n = std::max(1, std::min(2000, static_cast<int>(50 / std::max(0.001, une))));
    for (int i = 0; i < std::min(n, 20); ++i) sortie = qv::appeler("calc", texte);
    std::vector<double> durees;
    for (int lot = 0; lot < 15; ++lot) {
      auto d = horloge::now();
      for (int i = 0; i < n; ++i) sortie = qv::appeler("calc", texte);
      durees.push_back(std::chrono::duration<double, std::milli>(horloge::now() - d).count() / n);
    }
    std::sort(durees.begin(), durees.end());
    bool ordinaire = nom.rfind("heaviest", 0) != 0;
    std::printf("native calc %-42s median %8.3f ms%s  (%zu bytes out)\n", nom.c_str(), durees[durees.size() / 2],
                ordinaire ? "   (target 0.5 ms)" : "", sortie.size());
  }
  (void)argc;
  return 0;
}
EOF
cmp -s "$DIR/suite.cpp.new" "$DIR/suite.cpp" && rm "$DIR/suite.cpp.new" || mv "$DIR/suite.cpp.new" "$DIR/suite.cpp"

if [ ! -x "$DIR/suite" ] || [ "$LIB" -nt "$DIR/suite" ] || [ "$DIR/suite.cpp" -nt "$DIR/suite" ]; then
  g++ -std=c++20 -O2 -DNDEBUG -ffp-contract=off -Iengine/src "$DIR/suite.cpp" "$LIB" -o "$DIR/suite" || exit 1
fi
echo "suite: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$DIR/suite" "$DIR/cas.json"
