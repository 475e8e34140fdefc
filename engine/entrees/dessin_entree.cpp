// Engine entry "dessins": the cross-section and the 3D scene of a record.
#include "champs.hpp"
#include "dessin.hpp"
#include "entrees_calcul.hpp"
#include "projet_lu.hpp"

namespace qv {

Json entreeDessins(const Json& args) {
  const std::string loc = texte(args, "loc", "fr-FR");
  // The record is read once and measured; the drawings need nothing of the
  // strips, rolls and quote.
  const Projet projet = lireProjet(champ(args, "projet"), loc);
  const MesureDessin mesure = mesureDessin(projet, loc);
  std::string quoi = texte(args, "quoi");
  Json out = Json::object();
  if (quoi.empty() || quoi == "coupe") out["coupe"] = coupeLongitudinale(projet, mesure, loc);
  if (quoi.empty() || quoi == "scene") out["scene"] = scene3d(projet, mesure);
  return out;
}

}  // namespace qv
