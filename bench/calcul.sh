#!/usr/bin/env bash
# One full calculation (entry "calc", JSON text in and out) in the native
# engine, on the records of bench/calcul.mjs (default record, 8 × 4 rectangle
# with zones and three elements, oval with the diamond pit: its depth field
# already built, then new on every call), and the priced records of
# bench/suite-cas.mjs with the heaviest one. A small driver is built against the
# engine library of the build folder. Medians over 15 batches of about 50 ms.
set -uo pipefail
cd "$(dirname "$0")/.."
B=${QV_BUILD:-build}
LIB=$B/native/engine/entrees/libqv_entrees.a
[ -f "$LIB" ] || { echo "calcul: $LIB is not built"; exit 1; }
# Every module library of the engine; the group lets the linker resolve them in any order.
LIBS=$(ls $B/native/engine/*/libqv_*.a)
DIR=$B/bench-calcul
# The offered headers of every module (the entry table's header reaches the context and the catalogue).
INCS=$(for d in engine/*/; do [ -f "$d/CMakeLists.txt" ] && printf -- '-I%s ' "${d%/}"; done)
mkdir -p "$DIR"

node --input-type=module -e "
  import { cas } from './bench/calcul.mjs';
  import fs from 'node:fs';
  fs.writeFileSync('$DIR/cas.json', JSON.stringify(cas));
" || exit 1

cat > "$DIR/calcul.cpp.new" <<'EOF'
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api.hpp"
#include "json.hpp"

int main(int, char** argv) {
  std::ifstream in(argv[1]);
  std::stringstream ss;
  ss << in.rdbuf();
  qv::Json cas = qv::Json::parse(ss.str());
  using horloge = std::chrono::steady_clock;
  for (const auto& c : cas) {
    std::vector<std::string> textes;
    for (const auto& t : c["textes"]) textes.push_back(t.get<std::string>());
    size_t k = 0;
    std::string sortie;
    auto un = [&] { sortie = qv::appeler("calc", textes[k++ % textes.size()]); };
    auto t0 = horloge::now();
    un();
    double une = std::max(0.001, std::chrono::duration<double, std::milli>(horloge::now() - t0).count());
    int n = std::max(static_cast<int>(textes.size()), std::min(2000, static_cast<int>(50 / une)));
    for (int i = 0; i < std::min(n, 20); ++i) un();
    std::vector<double> durees;
    for (int lot = 0; lot < 15; ++lot) {
      auto d = horloge::now();
      for (int i = 0; i < n; ++i) un();
      durees.push_back(std::chrono::duration<double, std::milli>(horloge::now() - d).count() / n);
    }
    std::sort(durees.begin(), durees.end());
    std::string nom = c["nom"];
    bool ordinaire = c["cible"].is_number() && c["cible"].get<double>() <= 2;
    std::printf("native calc %-46s median %8.3f ms%s  (%zu bytes out)\n", nom.c_str(), durees[7],
                ordinaire ? "   (target 0.5 ms)" : "", sortie.size());
  }
  return 0;
}
EOF
cmp -s "$DIR/calcul.cpp.new" "$DIR/calcul.cpp" && rm "$DIR/calcul.cpp.new" || mv "$DIR/calcul.cpp.new" "$DIR/calcul.cpp"

if [ ! -x "$DIR/calcul" ] || [ -n "$(find $LIBS -newer "$DIR/calcul")" ] || [ "$DIR/calcul.cpp" -nt "$DIR/calcul" ]; then
  g++ -std=c++20 -O2 -DNDEBUG -ffp-contract=off $INCS "$DIR/calcul.cpp" \
    -Wl,--start-group $LIBS -Wl,--end-group -o "$DIR/calcul" || exit 1
fi
echo "calcul: $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
"$DIR/calcul" "$DIR/cas.json"
