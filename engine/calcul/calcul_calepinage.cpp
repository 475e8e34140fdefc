#include "calcul.hpp"
#include "calepinage_entree.hpp"
#include "projet.hpp"
#include "projet_lu.hpp"

namespace qv {

namespace {

// The rolls the plan proves it needs, planned as the entry "plan" plans: on
// the record read once from its repaired form and the calculation of that form.
std::map<std::string, int> rouleauxDuPlan(const Json& projet, const OptionsCalcul& o) {
  const Json repare = reparerProjet(projet, langueNormalisee(o.lang));
  const Projet lu = lireProjet(repare, o.loc);
  const ResultatCalcul r = calculerResultat(lu, o);
  return rouleauxCalepinage(lu, calculPlan(r), o.lang, o.loc);
}

}  // namespace

CalculPlan calculPlan(const ResultatCalcul& r) {
  return CalculPlan{r.mesure ? &*r.mesure : nullptr, r.bandes ? &*r.bandes : nullptr};
}

Json calculerAvecCalepinage(const Json& projet, const OptionsCalcul& o) {
  OptionsCalcul avec = o;
  avec.calepinage = rouleauxDuPlan(projet, o);
  return calculer(projet, avec);
}

ResultatCalcul calculerAvecCalepinage(const Json& projet, const Projet& lu, const OptionsCalcul& o) {
  OptionsCalcul avec = o;
  avec.calepinage = rouleauxDuPlan(projet, o);
  return calculerResultat(lu, avec);
}

}  // namespace qv
