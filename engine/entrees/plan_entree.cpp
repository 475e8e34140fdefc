// Engine entry "plan": the cutting plan of a record.
#include "calcul.hpp"
#include "calepinage_entree.hpp"
#include "entrees_calcul.hpp"
#include "projet.hpp"

namespace qv {

Json entreePlan(const Json& args) {
  Json seul = planSeul(args);
  if (!seul.is_null()) return seul;
  std::string lang = texte(args, "lang", "fr"), loc = texte(args, "loc", "fr-FR");
  Json projet = reparerProjet(champ(args, "projet"), langueNormalisee(lang));
  OptionsCalcul oc;
  oc.lang = lang;
  oc.loc = loc;
  return planProjet(args, projet, calculer(projet, oc));
}

}  // namespace qv
