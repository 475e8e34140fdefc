// Engine entry "plan-geo".
#include "champs.hpp"
#include "dessin.hpp"
#include "entrees_calcul.hpp"
#include "plan_geo.hpp"
#include "projet_lu.hpp"

namespace qv {

Json entreePlanGeo(const Json& args) {
  const std::string loc = texte(args, "loc", "fr-FR");
  // The record is read once and measured: the geometry takes the bench layout.
  const Projet projet = lireProjet(champ(args, "projet"), loc);
  return geometriePlan(vuePlan(projet), mesureDessin(projet, loc).im);
}

}  // namespace qv
