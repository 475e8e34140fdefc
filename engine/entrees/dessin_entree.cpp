// Engine entry "dessins": the cross-section and the 3D scene of a record.
#include "calcul.hpp"
#include "dessin.hpp"
#include "entrees_calcul.hpp"
#include "projet_lu.hpp"

namespace qv {

Json entreeDessins(const Json& args) {
  OptionsCalcul o;
  o.lang = texte(args, "lang", "fr");
  o.loc = texte(args, "loc", "fr-FR");
  // The record is read once, for the calculation and the drawings.
  const Projet projet = lireProjet(champ(args, "projet"), o.loc);
  const MesureDessin mesure = mesureDessin(calculer(projet, o));
  std::string quoi = texte(args, "quoi");
  Json out = Json::object();
  if (quoi.empty() || quoi == "coupe") out["coupe"] = coupeLongitudinale(projet, mesure, o.loc);
  if (quoi.empty() || quoi == "scene") out["scene"] = scene3d(projet, mesure);
  return out;
}

}  // namespace qv
