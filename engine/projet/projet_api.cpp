// Engine entries of the project record.
#include "projet_api.hpp"

#include "projet.hpp"

namespace qv {

namespace {

// Unpacks the JSON arguments of the calls on the project record and packs their answers. A missing
// key, or arguments that are not an object, read as one shared null, so the entries can pass what
// they got straight on to the record functions. The language falls back to "fr" in the same way,
// and the warnings go out only when "details" is exactly true.
const Json& champ(const Json& args, const char* k) {
  static const Json nul;
  return args.is_object() && args.contains(k) ? args[k] : nul;
}

std::string langue(const Json& args) {
  const Json& l = champ(args, "lang");
  return l.is_string() ? l.get<std::string>() : "fr";
}

Json avecAvis(const Json& args, Json projet, const std::vector<std::string>& warns) {
  if (champ(args, "details") != true) return projet;
  return Json{{"projet", std::move(projet)}, {"warns", warns}};
}

}  // namespace

Json entreeRecord(const Json& args) {
  std::vector<std::string> warns;
  // Unreadable arguments reach reparerProjet as null, which it takes silently for an absent
  // record, so the warning is raised here.
  if (args.is_discarded()) warns.push_back("Projet enregistré illisible : le projet par défaut est repris.");
  Json p = reparerProjet(champ(args, "projet"), langue(args), &warns);
  return avecAvis(args, std::move(p), warns);
}

Json entreeProjetReset(const Json& args) {
  const Json& mode = champ(args, "mode");
  if (mode == "exemple") return revenirExemple(champ(args, "projet"), langue(args));
  if (mode == "zero") return toutRemettreAZero(champ(args, "projet"), langue(args));
  return Json{{"erreur", "remise à zéro inconnue"}};
}

Json entreeProjetEffet(const Json& args) {
  std::vector<std::string> warns;
  Json p = effetProjet(champ(args, "projet"), champ(args, "changement"), &warns);
  return avecAvis(args, std::move(p), warns);
}

Json entreeProjetElement(const Json& args) {
  const Json& type = champ(args, "type");
  if (type.is_null()) return Json{{"types", typesElements()}};
  // A type that is not text becomes "", which has no template, so it ends in the error below.
  Json e = modeleElement(type.is_string() ? type.get<std::string>() : "", champ(args, "projet"));
  if (e.is_null()) return Json{{"erreur", "type d’élément inconnu"}};
  return e;
}

Json entreeProjetTarifs(const Json&) {
  Json lignes = Json::array();
  for (const auto& l : lignesTarifs())
    lignes.push_back(Json{{"code", l.code}, {"lib", l.lib}, {"unite", l.unite}, {"pro", jumeauPro(l.code)}});
  return Json{{"lignes", std::move(lignes)}};
}

}  // namespace qv
