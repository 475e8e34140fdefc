// Engine entry "plan-geo".
#include "calcul.hpp"
#include "entrees_calcul.hpp"
#include "plan_geo.hpp"

namespace qv {

Json entreePlanGeo(const Json& args) {
  OptionsCalcul o;
  o.lang = texte(args, "lang", "fr");
  o.loc = texte(args, "loc", "fr-FR");
  // The geometry reads the record as the calculation works on it.
  Json projet = projetDeTravail(champ(args, "projet"), o);
  return geometriePlan(projet, calculer(projet, o));
}

}  // namespace qv
