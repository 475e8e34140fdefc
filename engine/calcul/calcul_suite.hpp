// Second half of the calculation: strips and laying direction, rolls, supplies
// and the priced quote. Runs after the measured part has filled `calcul`.
#pragma once
#include <string>
#include "json.hpp"

namespace qv {
struct OptionsCalcul {
  std::string lang = "fr";
  std::string loc = "fr-FR";
};

// Completes `calcul` in place from the repaired project record.
void calculSuite(const Json& projet, Json& calcul, const OptionsCalcul& opts);
}  // namespace qv
