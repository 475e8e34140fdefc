/*
 * Turns a project into the complete JSON answer of the calculator. The measuring step runs first
 * and its typed result is kept in the ResultatCalcul; the answer is then built from it with
 * neutral values for strips, rolls and quote, which calculSuite overwrites. Two guards surround
 * this: a failure in the second half keeps the measured surfaces, while a failure before that
 * leaves only an empty answer with a warning. Non-finite numbers are replaced last, so both paths
 * are covered.
 */
#include "calcul.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "calcul_ecran.hpp"
#include "catalogue.hpp"
#include "elements.hpp"
#include "forme.hpp"
#include "nombres.hpp"
#include "profil.hpp"
#include "profil_diamant.hpp"
#include "projet_lu.hpp"

namespace qv {

// ---- The run ---------------------------------------------------------------

namespace {

// Numbers that are not finite anywhere in the answer become 0.
bool assainir(Json& v) {
  bool change = false;
  if (v.is_number_float()) {
    if (!std::isfinite(v.get<double>())) {
      v = 0;
      change = true;
    }
  } else if (v.is_structured()) {
    // The recursive call stands on the left of the || on purpose: the other way round, the first
    // replacement would stop the remaining elements from being visited.
    for (auto& e : v) change = assainir(e) || change;
  }
  return change;
}

// Only the first two letters count, in any case: "EN-us" gives "en". An empty or unsupported
// language falls back to "fr".
std::string langue(const std::string& l) {
  std::string c = l.substr(0, 2);
  for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return (c == "en" || c == "de" || c == "es" || c == "it") ? c : "fr";
}

Json calculerSansGarde(const Projet& pj, const OptionsCalcul& opts, ResultatCalcul& r) {
  Releve rel;
  rel.lang = langue(opts.lang);
  rel.loc = opts.loc;
  // The measure is stored in `r` before anything reads it, and the references below point into it;
  // it must not be reset or replaced while this function runs.
  const ResultatMesure& rm = r.mesure.emplace(mesurer(pj, rel));
  const Profil& pr = rm.pr;
  const Diamant& dm = rm.dm;
  const MarcheSecu& ms = rm.ms;
  const Implantation& im = rm.im;
  const std::vector<Element>& liste = pj.elements.liste;
  const size_t nb = pj.elements.calcules;
  const auto& hAuto = rm.hAuto;
  const auto& jAuto = rm.jAuto;

  // 6. The measured part of the result, with the places of what the second half writes.
  double net = 0, adNet = 0;
  for (const auto& l : rm.lignes) {
    net += l.m2;
    if (l.ad) adNet += l.m2;
  }
  Json hA = Json::array(), jA = Json::array(), calepItems = Json::array();
  for (size_t i = 0; i < liste.size(); ++i) {
    // The automatic values are read only below nb. Elements beyond it still get an entry, null in
    // both lists, so that the indexes match those of the items.
    bool dedans = i < nb;
    hA.push_back(dedans && hAuto[i] ? Json(*hAuto[i]) : Json(nullptr));
    jA.push_back(dedans && jAuto[i] ? Json(*jAuto[i]) : Json(nullptr));
    // The source is copied before the automatic height and sides are written over it, which leaves
    // the project itself unchanged.
    calepItems.push_back(*liste[i].source);
    Json& el = calepItems.back();
    if (el.is_object() && dedans) {
      if (hAuto[i]) el["H"] = *hAuto[i];
      if (jAuto[i]) el["joues"] = *jAuto[i];
    }
  }
  // Three possible outcomes: false when not asked for, "ovale" for an oval pool, true for other
  // shapes.
  Json diamant = dm.demande ? (pr.forme == "ovale" ? Json("ovale") : Json(true)) : Json(false);

  Json c = Json::object();
  c["lines"] = lignesJson(rm.lignes);
  c["net"] = net;
  c["adNet"] = adNet;
  c["P"] = rm.P;
  c["nAngles"] = rm.nAngles;
  // The warnings are moved out, so rel.warns must not be read after this; later messages are added
  // to c["warns"].
  c["warns"] = std::move(rel.warns);
  c["prof"] = profJson(pj.bassin, pr, dm, ms);
  c["W"] = rm.W;
  // From here on, neutral values hold the place of the second half's results, so the keys exist
  // even if calculSuite fails.
  c["mat"] = Json::array();
  c["fondSeams"] = 0;
  c["matLisse"] = 0;
  c["matAD"] = 0;
  c["matMurs"] = 0;
  c["matFond"] = 0;
  c["sameMemb"] = pj.membranes.meme;
  c["rollsInfo"] = Json::array();
  c["rolls"] = 0;
  c["rollsN"] = 0;
  c["rollM2"] = 0;
  c["accRows"] = Json::array();
  c["calep"] = Json{{"reglesSensCoupe", Json::object()},
                    {"fondLes", Json::array()},
                    {"fondDet", Json::array()},
                    {"fondSens", "long"},
                    {"pans", pansJson(rm.pans)},
                    {"W", rm.W},
                    {"Wf", rm.Wf},
                    {"rec", rm.rec},
                    {"pied", rm.pied},
                    {"acc", rm.acc},
                    {"deb", rm.deb},
                    {"diamant", diamant},
                    {"items", std::move(calepItems)}};
  c["devis"] = Json::array();
  c["baseM2"] = 0;
  c["totalHT"] = 0;
  c["total"] = 0;
  c["tva"] = 0;
  c["ttc"] = 0;
  c["nEsc"] = compterEscaliers(liste, nb);
  c["hAuto"] = std::move(hA);
  c["jAuto"] = std::move(jA);
  c["decoupes"] = decoupesJson(rm.decoupes);
  c["plages"] = plagesJson(im);
  c["placement"] = placementsJson(im);
  c["auto"] = valeursAuto(pr, dm, ms);
  c["marches"] = marchesSaisies(liste, nb, hAuto);
  c["positionsExt"] = positionsExterieures(liste, nb, pr);

  // 7. Strips, material, rolls, supplies and the quote, from the typed results.
  try {
    calculSuite(pj, rm, c, opts, &r.bandes);
  } catch (...) {
    // The failed step may have left c half written, so the type is checked again before a message
    // is added.
    if (!c["warns"].is_array()) c["warns"] = Json::array();
    c["warns"].push_back(
        "Erreur interne dans le calcul des lés, des rouleaux ou du devis : seules les surfaces mesurées sont "
        "fiables.");
  }
  return c;
}

}  // namespace

// Notices are appended to what `avis` already holds; a null pointer means the caller does not want
// them.
Json projetDeTravail(const Json& projet, const OptionsCalcul& opts, std::vector<std::string>* avis) {
  Projet p = lireProjet(projet, opts.loc);
  if (avis)
    for (const auto& w : p.avis) avis->push_back(w);
  return p.json();
}

namespace {

// The run behind its guard: a failure gives the measured nothing, figures
// out of scale are brought back to 0.
template <class F>
ResultatCalcul garder(F calcul) {
  ResultatCalcul r;
  Json& c = r.json;
  try {
    c = calcul(r);
  } catch (...) {
    // Whatever was stored before the failure is dropped, so that typed results never accompany the
    // empty answer.
    r.mesure.reset();
    r.bandes.reset();
    c = Json{{"lines", Json::array()}, {"net", 0}, {"adNet", 0}, {"P", 0}, {"nAngles", 0},
             {"warns", Json::array({"Erreur interne du calcul : vérifiez les cotes du projet."})}};
  }
  // Only the JSON is corrected; the typed results in `r` keep their values.
  if (assainir(c)) {
    if (!c["warns"].is_array()) c["warns"] = Json::array();
    c["warns"].push_back("Valeurs hors d’échelle : certains résultats sont ramenés à 0 ; vérifiez les cotes.");
  }
  return r;
}

}  // namespace

ResultatCalcul calculerResultat(const Projet& projet, const OptionsCalcul& opts) {
  return garder([&](ResultatCalcul& r) { return calculerSansGarde(projet, opts, r); });
}

Json calculer(const Projet& projet, const OptionsCalcul& opts) { return std::move(calculerResultat(projet, opts).json); }

// The project is read inside the guarded call, so an exception from lireProjet also ends in the
// fallback answer instead of reaching the caller.
Json calculer(const Json& projet, const OptionsCalcul& opts) {
  return std::move(
      garder([&](ResultatCalcul& r) { return calculerSansGarde(lireProjet(projet, opts.loc), opts, r); }).json);
}

Json entreeCalcul(const Json& args) {
  OptionsCalcul o;
  o.lang = texte(args, "lang", "fr");
  o.loc = texte(args, "loc", "fr-FR");
  const Json& p = champ(args, "projet");
  return calculer(p, o);
}

}  // namespace qv
