// Entries that run the whole calculation before the module that answers them:
// they sit above the calculation, which itself uses those modules.
#pragma once
#include "contexte.hpp"
#include "json.hpp"

namespace qv {

// Engine entry "dessins": {"projet", "lang", "loc", "quoi": "coupe" | "scene" | absent for both}.
Json entreeDessins(const Json& args);

// Engine entry "plan-geo": the plan geometry of the record as the calculation works on it.
Json entreePlanGeo(const Json& args);

// Engine entry "plan": {"projet": record | text | absent, "lang", "loc",
// "options": {"brut", "regroupement", "variante", "exact", "budget",
// "candidats": {identity: [lengths]}}} → the plan. The options may also stand
// beside "projet". With "emballer": {"RL", "les": [lengths], "candidats":
// [lengths]} it packs those strips alone (the stock's and the benchmarks' hook).
Json entreePlan(const Json& args);

// Engine entry "pieces": numbered quotes, {"op", ...}; the numbering of a
// quote ("preparer") runs the calculation of the record it is given.
// {"op": "registre-charger", pieces, etatsFacturation} keeps the register's
// pieces in the context; {"op": "registre"} without "pieces" then draws them.
Json entreePieces(const Json& args, Contexte& contexte);

}  // namespace qv
