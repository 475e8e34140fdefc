// Engine entry "dessins": the cross-section and the 3D scene of a record.
#include "calcul.hpp"
#include "dessin.hpp"
#include "entrees_calcul.hpp"

namespace qv {

Json entreeDessins(const Json& args) {
  OptionsCalcul o;
  o.lang = texte(args, "lang", "fr");
  o.loc = texte(args, "loc", "fr-FR");
  // The drawings read the record as the calculation works on it.
  Json projet = projetDeTravail(champ(args, "projet"), o);
  Json calcul = calculer(projet, o);
  std::string quoi = texte(args, "quoi");
  Json out = Json::object();
  if (quoi.empty() || quoi == "coupe") out["coupe"] = coupeLongitudinale(projet, calcul, o.loc);
  if (quoi.empty() || quoi == "scene") out["scene"] = scene3d(projet, calcul);
  return out;
}

}  // namespace qv
