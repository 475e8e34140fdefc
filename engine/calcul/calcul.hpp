// The calculation: one pure function from the project record to `calcul`.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "calcul_suite.hpp"
#include "champs.hpp"
#include "json.hpp"
#include "projet_lu.hpp"
#include "releve.hpp"
#include "resultat_bandes.hpp"
#include "resultat_mesure.hpp"

namespace qv {

// The whole calculation. Never throws, never changes `projet`.
Json calculer(const Json& projet, const OptionsCalcul& opts);
// The same on the record already read (lireProjet with `opts.loc`).
Json calculer(const Projet& projet, const OptionsCalcul& opts);

// A run of the calculation: its answer and, beside it, the typed results the
// later steps (cutting plan, cross-section) take instead of reading the
// answer back. `mesure` is absent when the run failed (the answer then holds
// nothing measured); `bandes` when its second half stopped before its strips
// and rolls were written.
struct ResultatCalcul {
  Json json;
  std::optional<ResultatMesure> mesure;
  std::optional<ResultatBandes> bandes;
};
ResultatCalcul calculerResultat(const Projet& projet, const OptionsCalcul& opts);
// What the cutting plan takes of the run (calepinage_entree.hpp); `r` must outlive it.
struct CalculPlan;
CalculPlan calculPlan(const ResultatCalcul& r);

// The record the calculation works on, as JSON, for the steps that still read
// the record itself (the drawings): the record as given, with outline figures
// beyond any real pool bounded and the example step when it has no elements
// (see lireProjet; it is neither merged over the defaults nor repaired).
// Messages on what was changed go to `avis`.
Json projetDeTravail(const Json& projet, const OptionsCalcul& opts, std::vector<std::string>* avis = nullptr);

// A whole calculation with the cutting plan consulted (several milliseconds:
// off the keystroke path). `projet` as the entry "calc" takes it; `lu`, when
// given, is `projet` already read (lireProjet with `o.loc`).
Json calculerAvecCalepinage(const Json& projet, const OptionsCalcul& o);
ResultatCalcul calculerAvecCalepinage(const Json& projet, const Projet& lu, const OptionsCalcul& o);

// Engine entry "calc": {"projet": record | text | absent, "lang", "loc"}.
Json entreeCalcul(const Json& args);

}  // namespace qv
