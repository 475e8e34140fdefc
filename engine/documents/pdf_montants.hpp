// Figures of the customer documents, computed once for every PDF writer.
#pragma once
#include "json.hpp"

namespace qv {

// Entry "pdf-montants": {"projet", "calcul"} → {taux, autoliquidation, lignes
// (amount including VAT per quote line), sections and options ({nom, option,
// ht, tva, ttc}), sansOption and total ({ht, tva, ttc}), acompte {taux,
// sansOption, avecOptions}, dechets {chutes, chutesKg, depose, ancien},
// nomAffiche}.
Json entreePdfMontants(const Json& args);

}  // namespace qv
