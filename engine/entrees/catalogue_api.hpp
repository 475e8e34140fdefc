// Engine entries of the membrane catalogue (listed in api.cpp).
#pragma once
#include "catalogue.hpp"
#include "json.hpp"

namespace qv {
// {} or {"op": "donnees"} → the catalogue as the page's QV_DATA holds it.
// Look-ups: {"op": "fiche", "gamme", "coloris"}, {"op": "ficheAd", "fab", "coloris"},
// {"op": "gammeAd", "fab"}, {"op": "sens", "g", "c", "cl", "motifImpose"},
// {"op": "cles", "g", "c", "lz"}, {"op": "cleAd", "fab"}, {"op": "motif", "g", "c"},
// {"op": "premiereGamme", "fab"}, {"op": "code", "cle"}. `cat` is the context's catalogue.
Json entreeCatalogue(const Json& args, const Catalogue& cat);
// {"projet", "lang", "loc"} → for the repaired record, the membrane of each zone ("murs", "fond", "ad")
// with its description, display colour, relief, laying direction, link, price
// keys and default article code; the project's descriptions; `warns`.
Json entreeMembrane(const Json& args);
}  // namespace qv
