// Second half of the calculation: strips and laying direction, rolls, supplies
// and the priced quote. Runs after the measured part has filled `calcul`.
#pragma once
#include <map>
#include <string>
#include "json.hpp"

namespace qv {
struct OptionsCalcul {
  std::string lang = "fr";
  std::string loc = "fr-FR";
  // Rolls the cutting plan proves it needs, by roll zone ("Murs et fond",
  // "Murs", "Fond"), when it was consulted: the sheet states it beside the
  // zone's rolls and a quote in whole rolls sells no fewer.
  std::map<std::string, int> calepinage;
};

// Completes `calcul` in place from the repaired project record.
void calculSuite(const Json& projet, Json& calcul, const OptionsCalcul& opts);
}  // namespace qv
