// Second half of the calculation: strips and laying direction, rolls, supplies
// and the priced quote, from the typed record and the measured part's typed
// results.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "json.hpp"
#include "projet_lu.hpp"
#include "resultat_bandes.hpp"
#include "resultat_mesure.hpp"

namespace qv {
struct OptionsCalcul {
  std::string lang = "fr";
  std::string loc = "fr-FR";
  // Rolls the cutting plan proves it needs, by roll zone ("Murs et fond",
  // "Murs", "Fond"), when it was consulted: the sheet states it beside the
  // zone's rolls and a quote in whole rolls sells no fewer.
  std::map<std::string, int> calepinage;
};

// Completes `calcul`, which holds the measured part written from `rm`. With
// `bandes`, what the cutting plan cuts from goes there too, as soon as it is
// written into `calcul`.
void calculSuite(const Projet& pj, const ResultatMesure& rm, Json& calcul, const OptionsCalcul& opts,
                 std::optional<ResultatBandes>* bandes = nullptr);
}  // namespace qv
