// Engine entry "plan": the cutting plan of a record.
#include "calcul.hpp"
#include "calepinage_entree.hpp"
#include "entrees_calcul.hpp"
#include "projet.hpp"
#include "projet_lu.hpp"

namespace qv {

Json entreePlan(const Json& args) {
  Json seul = planSeul(args);
  if (!seul.is_null()) return seul;
  std::string lang = texte(args, "lang", "fr"), loc = texte(args, "loc", "fr-FR");
  // The plan reads the record once, from its repaired form, as the calculation it plans from.
  const Json repare = reparerProjet(champ(args, "projet"), langueNormalisee(lang));
  const Projet projet = lireProjet(repare, loc);
  OptionsCalcul oc;
  oc.lang = lang;
  oc.loc = loc;
  const ResultatCalcul calcul = calculerResultat(projet, oc);
  return planProjet(args, projet, calculPlan(calcul));
}

}  // namespace qv
