// Engine entries of the membrane catalogue.
#include "catalogue_api.hpp"

#include <cmath>

#include "catalogue.hpp"
#include "nombres.hpp"
#include "projet.hpp"

namespace qv {

namespace {

// Returns a reference into `args`, valid only as long as `args` is, or to a shared null. That null
// is static so that the reference outlives the call, and callers can test its type without
// checking for absence.
const Json& champ(const Json& args, const char* k) {
  static const Json nul;
  if (!args.is_object()) return nul;
  auto it = args.find(k);
  return it == args.end() ? nul : *it;
}

// Numbers are accepted as text, so a colour code sent as 12 reads "12"; other types give the
// default.
std::string texte(const Json& args, const char* k, const std::string& defaut = "") {
  const Json& v = champ(args, k);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return nombreJs(v.get<double>());
  return defaut;
}

}  // namespace

// Without an "op", or with arguments that are not an object, the answer is the whole catalogue
// data; only an unrecognised "op" gives an error.
Json entreeCatalogue(const Json& args, const Catalogue& cat) {
  std::string op = texte(args, "op", "donnees");
  if (op == "donnees") return cat.donnees();
  if (op == "fiche") return Json{{"r", fiche(texte(args, "gamme"), texte(args, "coloris"))}};
  if (op == "ficheAd") return Json{{"r", ficheAd(texte(args, "fab"), texte(args, "coloris"))}};
  if (op == "gammeAd") return Json{{"r", gammeAd(texte(args, "fab"))}};
  if (op == "cleAd") return Json{{"r", cleAd(texte(args, "fab"))}};
  if (op == "code") return Json{{"r", codeArticleDefaut(texte(args, "cle"))}};
  if (op == "motif") return Json{{"r", motifJson(motifDe(texte(args, "g"), texte(args, "c")))}};
  if (op == "premiereGamme") {
    std::string g = premiereGamme(texte(args, "fab"));
    double rl = rouleauDe(g);
    // A whole length goes out as a JSON integer (25.0 as 25), 1.65 stays a double. The bound is
    // tested before the cast, so a huge value never reaches long long.
    return Json{{"r", g}, {"rl", rl < 1e15 && rl == std::floor(rl) ? Json(static_cast<long long>(rl)) : Json(rl)}};
  }
  if (op == "sens") {
    ChoixZone z{texte(args, "g"), texte(args, "c"), texte(args, "cl"), "", ""};
    std::string s = sensCoupe::statut(z);
    return Json{{"statut", s},
                {"libelle", sensCoupe::libelle(s)},
                {"rotationAutorisee", sensCoupe::decision(z, champ(args, "motifImpose") == true)}};
  }
  if (op == "cles") {
    std::string g = texte(args, "g"), c = texte(args, "c"), lz = texte(args, "lz");
    // The article code is derived from this same key, so the two always agree within one answer.
    std::string cle = cleColoris(g, c, lz);
    return Json{{"gamme", cleGamme(g)},
                {"coloris", cle},
                {"code", codeArticleDefaut(cle)},
                {"libelleArticle", libelleArticleGamme(g)}};
  }
  return Json{{"erreur", "opération inconnue"}};
}

Json entreeMembrane(const Json& args) {
  // The membranes of the record as the page works on it: merged over the
  // defaults and repaired, whatever was handed over (object, its text, or else).
  std::vector<std::string> avis;
  // Unparsable text arrives as a discarded value, from which `champ` gives null to the repair. The
  // notice is added beforehand, so it comes first in the list.
  if (args.is_discarded()) avis.push_back("Projet enregistré illisible : le projet par défaut est repris.");
  Json projet = reparerProjet(champ(args, "projet"), texte(args, "lang", "fr"), &avis);
  Json r = membraneProjet(projet, texte(args, "loc", "fr-FR"));
  // Set last: it replaces any "warns" already in the result.
  r["warns"] = avis;
  return r;
}

}  // namespace qv
