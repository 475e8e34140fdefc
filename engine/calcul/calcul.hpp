// The calculation: one pure function from the project record to `calcul`.
#pragma once
#include <string>
#include <vector>

#include "calcul_suite.hpp"
#include "champs.hpp"
#include "json.hpp"
#include "releve.hpp"

namespace qv {

// The whole calculation. Never throws, never changes `projet`.
Json calculer(const Json& projet, const OptionsCalcul& opts);

// The record the calculation works on, as JSON, for the steps that still read
// the record itself (the drawings): the record as given, with outline figures
// beyond any real pool bounded and the example step when it has no elements
// (see lireProjet; it is neither merged over the defaults nor repaired).
// Messages on what was changed go to `avis`.
Json projetDeTravail(const Json& projet, const OptionsCalcul& opts, std::vector<std::string>* avis = nullptr);

// A whole calculation with the cutting plan consulted (several milliseconds:
// off the keystroke path). `projet` as the entry "calc" takes it.
Json calculerAvecCalepinage(const Json& projet, const OptionsCalcul& o);

// Engine entry "calc": {"projet": record | text | absent, "lang", "loc"}.
Json entreeCalcul(const Json& args);

}  // namespace qv
