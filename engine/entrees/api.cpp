/*
 * Routes a call by entry name: the JSON text is parsed, handed to the matching function, and its
 * answer written back as text. `appeler` searches the table of this file, then the one of the
 * articles module, and `entrees` lists the names of both in that same order. Calls that bring a
 * file's bytes go through `appelerOctets`, which has its own short list of names and does not use
 * the tables. Both turn an exception into an {"erreur"} answer, so an entry may throw.
 */
#include "api.hpp"

#include <cmath>
#include <utility>

#include "calcul.hpp"
#include "calcul_ecran.hpp"
#include "devis.hpp"
#include "plan_geo.hpp"
#include "dessin.hpp"
#include "calepinage_entree.hpp"
#include "entrees_calcul.hpp"
#include "nombres.hpp"
#include "pose.hpp"
#include "texte.hpp"
#include "catalogue_api.hpp"
#include "projet_api.hpp"
#include "pdf_montants.hpp"
#include "fiche_client.hpp"
#include "tableur_api.hpp"
#include "cadre.hpp"
#include "articles/entrees.hpp"

namespace qv {

namespace {

// Strict on type: a number or null under the key gives the default, not its text. `contains` has
// to come first, because operator[] on a const Json must not be given an absent key.
std::string texteDe(const Json& args, const char* cle, const std::string& defaut = "") {
  if (args.is_object() && args.contains(cle) && args[cle].is_string()) return args[cle].get<std::string>();
  return defaut;
}

Json entreeVersion(const Json&) { return Json{{"version", kVersionMoteur}}; }

// The small shared helpers, one call for each, so the page and the tests can
// reach them: {"op": "lire"|"format"|"js"|"plier"|"cyrb53"|"id"|"plafond"|"centime", ...}.
Json entreeOutils(const Json& args) {
  std::string op = texteDe(args, "op");
  Json v = args.is_object() && args.contains("v") ? args["v"] : Json();
  if (op == "lire") return Json{{"r", lireNombre(v)}};
  if (op == "format") {
    // The default of 2 applies only when the key is absent; a value that is present goes through
    // lireNombre, and the cast then drops its fraction.
    int d = args.is_object() && args.contains("decimales") ? static_cast<int>(lireNombre(args["decimales"])) : 2;
    return Json{{"r", formatNombre(lireNombre(v), texteDe(args, "loc", "fr-FR"), d)}};
  }
  // A JSON number is written from its own double; anything else is read by lireNombre first.
  if (op == "js") return Json{{"r", nombreJs(v.is_number() ? v.get<double>() : lireNombre(v))}};
  if (op == "plier") return Json{{"r", plier(v.is_string() ? v.get<std::string>() : "")}};
  if (op == "cyrb53") return Json{{"r", cyrb53Base36(v.is_string() ? v.get<std::string>() : "")}};
  if (op == "plafond") return Json{{"r", plafondQuotient(lireNombre(v))}};
  if (op == "centime") return Json{{"r", arrondiCentime(lireNombre(v))}};
  if (op == "id") {
    // Slots without a matching element of "hasard" stay 0, and elements after the fourth are
    // ignored.
    std::array<double, 4> h{0, 0, 0, 0};
    if (args.is_object() && args.contains("hasard") && args["hasard"].is_array())
      for (size_t i = 0; i < 4 && i < args["hasard"].size(); ++i) h[i] = lireNombre(args["hasard"][i]);
    double t = args.is_object() && args.contains("t") ? lireNombre(args["t"]) : 0;
    return Json{{"r", identifiant(t, h)}};
  }
  return Json{{"erreur", "opération inconnue"}};
}

// With "calepinage": true the cutting plan is consulted too (see calculerAvecCalepinage).
Json entreeCalc(const Json& args) {
  // The plain entry receives the arguments whole, while the other path passes on only the record,
  // the language and the locale: a further option must be copied into `o` to have an effect there.
  if (champ(args, "calepinage") != true) return entreeCalcul(args);
  OptionsCalcul o;
  o.lang = texte(args, "lang", "fr");
  o.loc = texte(args, "loc", "fr-FR");
  return calculerAvecCalepinage(champ(args, "projet"), o);
}

using Entree = Json (*)(const Json&);
// Entries of the engine. Each takes the parsed argument object (null when the
// text was not JSON) and returns its answer.
const std::pair<const char*, Entree> kEntrees[] = {
    {"version", entreeVersion},
    {"outils", entreeOutils},
    {"calc", entreeCalc},
    {"ecran", entreeEcran},
    {"devis-sections", entreeDevisSections},
    {"pose-textes", entreeTextesPose},
    {"plan-geo", entreePlanGeo},
    {"plan", entreePlan},
    {"dessins", entreeDessins},
    {"catalogue", entreeCatalogue},
    {"membrane", entreeMembrane},
    {"record", entreeRecord},
    {"projet-reset", entreeProjetReset},
    {"projet-effet", entreeProjetEffet},
    {"projet-element", entreeProjetElement},
    {"projet-tarifs", entreeProjetTarifs},
    {"pdf-montants", entreePdfMontants},
    {"fiche-client", entreeFicheClient},
    {"classeur-lire", entreeClasseurLire},
    {"classeur-ecrire", entreeClasseurEcrire},
    {"csv-ecrire", entreeCsvEcrire},
    {"csv-champs", entreeCsvChamps},
    {"decimal", entreeDecimal},
    {"texte-lire", entreeTexteLire},
    {"cadre", entreeCadre},
    {"pieces", entreePieces},
};

}  // namespace

std::string ecrireJson(const Json& v, int indent) {
  if (indent < 0) return texteJson(v);
  return v.dump(indent, ' ', false, Json::error_handler_t::replace);
}

// A new entry that reads bytes needs its own test here, since a row in the table does not make it
// reachable by this way. The text is parsed before the name is compared, and an unknown name still
// gets an answer.
std::string appelerOctets(const std::string& nom, const std::string& entree, std::string_view octets) {
  try {
    Json args = parseJson(entree);
    // Name of the file, handed only to the workbook reader; empty when the arguments have none.
    std::string fichier = args.is_object() && args.contains("nom") && args["nom"].is_string() ? args["nom"].get<std::string>() : "";
    if (nom == "classeur-lire") return ecrireJson(lireClasseurOctets(octets, fichier));
    if (nom == "texte-lire") return ecrireJson(lireTexteOctets(octets));
    if (nom == "articles-importer") return ecrireJson(articles::importerOctets(args, octets));
    return ecrireJson(Json{{"erreur", "entrée inconnue : " + nom}});
  } catch (const std::exception& ex) {
    return ecrireJson(Json{{"erreur", std::string("erreur interne : ") + ex.what()}});
  } catch (...) {
    // Catches what does not derive from std::exception, which has no message to pass on.
    return ecrireJson(Json{{"erreur", "erreur interne"}});
  }
}

std::vector<std::string> entrees() {
  std::vector<std::string> n;
  for (const auto& e : kEntrees) n.emplace_back(e.first);
  // `entreesArticles` writes the number of rows into `na` and returns the first row, so it must be
  // called before the loop.
  std::size_t na = 0;
  const articles::Entree* a = articles::entreesArticles(na);
  for (std::size_t i = 0; i < na; ++i) n.emplace_back(a[i].nom);
  return n;
}

// The first match wins: a name present in both tables is answered by the one of this file. The
// text is parsed only once a name has matched, so an unknown name gives its error whatever the
// text holds.
std::string appeler(const std::string& nom, const std::string& entree) {
  try {
    for (const auto& e : kEntrees) {
      if (nom == e.first) return ecrireJson(e.second(parseJson(entree)));
    }
    std::size_t na = 0;
    const articles::Entree* a = articles::entreesArticles(na);
    for (std::size_t i = 0; i < na; ++i)
      if (nom == a[i].nom) return ecrireJson(a[i].f(parseJson(entree)));
    return ecrireJson(Json{{"erreur", "entrée inconnue : " + nom}});
  } catch (const std::exception& ex) {
    return ecrireJson(Json{{"erreur", std::string("erreur interne : ") + ex.what()}});
  } catch (...) {
    return ecrireJson(Json{{"erreur", "erreur interne"}});
  }
}

}  // namespace qv
