// What a client record must hold before a client document is made from it
// (a later invoice is drawn from the same record).
#pragma once
#include "json.hpp"

namespace qv {

// Entry "fiche-client": {"projet", "numerotation"} → {"complete", "champs":
// [{"champ", "libelle"}] (the fields asked of this client), "manques":
// [{"champ", "libelle", "message"}]} with one row per failing field, both in
// the order of the form. `numerotation` (the quotes register is reachable) also
// asks the town field for its postcode. Labels and messages are the French
// source texts; the page shows them through its translation layer.
Json entreeFicheClient(const Json& args);

}  // namespace qv
