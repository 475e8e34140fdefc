// Engine entries of the project record (listed in api.cpp).
#pragma once
#include "json.hpp"

namespace qv {
// {"projet": stored record, its text or nothing, "lang"} → the repaired record;
// with "details": true → {"projet", "warns"}.
Json entreeRecord(const Json& args);
// {"projet", "lang", "mode": "exemple" | "zero"} → the record after the reset.
Json entreeProjetReset(const Json& args);
// {"projet", "changement"} (see effetProjet) → the record after the edit;
// with "details": true → {"projet", "warns"}.
Json entreeProjetEffet(const Json& args);
// {"projet", "type"} → a new element of that type; {"types": [...]} without a type.
Json entreeProjetElement(const Json& args);
// {} → {"lignes": [{"code", "lib", "unite", "pro"}]}: the labour grid and the
// code billed to a professional client for each line.
Json entreeProjetTarifs(const Json& args);
}  // namespace qv
