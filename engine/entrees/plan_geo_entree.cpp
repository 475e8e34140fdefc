// Engine entry "plan-geo".
#include "calcul.hpp"
#include "entrees_calcul.hpp"
#include "plan_geo.hpp"
#include "projet_lu.hpp"

namespace qv {

Json entreePlanGeo(const Json& args) {
  OptionsCalcul o;
  o.lang = texte(args, "lang", "fr");
  o.loc = texte(args, "loc", "fr-FR");
  // The record is read once, for the calculation and the geometry.
  const Projet projet = lireProjet(champ(args, "projet"), o.loc);
  return geometriePlan(vuePlan(projet), implantationDepuis(calculer(projet, o)));
}

}  // namespace qv
