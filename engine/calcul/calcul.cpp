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

// Roll widths that cannot give strips.
void controlerLaizes(double W, double Wf, double rec, Releve& rel) {
  auto une = [&](double w, const std::string& zone) {
    if (!(w > 0)) rel.avertir("Laize " + zone + " nulle : indiquez la largeur du rouleau.");
    else if (w <= rec)
      rel.avertir("Laize " + zone + " (" + rel.f(w) + " m) inférieure ou égale au recouvrement (" + rel.f(rec) +
                  " m) : les lés ne peuvent pas se recouvrir.");
  };
  if (W == Wf) une(W, "des murs et du fond");
  else {
    une(W, "des murs");
    une(Wf, "du fond");
  }
}

// Numbers that are not finite anywhere in the answer become 0.
bool assainir(Json& v) {
  bool change = false;
  if (v.is_number_float()) {
    if (!std::isfinite(v.get<double>())) {
      v = 0;
      change = true;
    }
  } else if (v.is_structured()) {
    for (auto& e : v) change = assainir(e) || change;
  }
  return change;
}

std::string langue(const std::string& l) {
  std::string c = l.substr(0, 2);
  for (char& ch : c) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return (c == "en" || c == "de" || c == "es" || c == "it") ? c : "fr";
}

Json calculerSansGarde(const Projet& pj, const OptionsCalcul& opts) {
  Releve rel;
  rel.lang = langue(opts.lang);
  rel.loc = opts.loc;
  for (auto& a : pj.avis) rel.avertir(a);

  // 1. Roll widths and laying allowances, in metres.
  const Membranes& mb = pj.membranes;
  double W = mb.W, Wf = mb.Wf;
  double rec = pj.pose.recouv.v / 100, pied = pj.pose.pied.v / 100;
  double deb = pj.pose.debFond.v / 100, acc = pj.pose.accCm.v / 100;
  bool meme = mb.meme;
  controlerLaizes(W, Wf, rec, rel);

  // 2. Floor profile and dimension checks.
  Profil pr = lireProfil(pj.bassin, pj.fondSaisi, rel);
  Diamant dm = lireDiamant(pj.fondSaisi, pr);
  MarcheSecu ms = lireMarcheSecu(pj.fondSaisi, pr);
  controlerCotes(pj.fondSaisi, pr, dm, ms, rel);

  // 3. Outline surfaces, with the diamond supplement.
  Contour ct = surfacesContour(pj, pr, rel);
  supplementDiamant(pj.fondSaisi, pr, dm, rel);

  // 4. Elements: placement, automatic heights and free sides, surfaces.
  const std::vector<Element>& liste = pj.elements.liste;
  size_t nb = pj.elements.calcules;
  if (liste.size() > nb)
    rel.avertir(rel.n(static_cast<double>(liste.size())) + " éléments : seuls les " + rel.n(kElementsMax) +
                " premiers sont calculés.");
  Implantation im = implanter(liste, nb, pr);
  controlerPlacement(liste, nb, pr, im, rel);
  auto hAuto = hauteursAuto(liste, nb, pr, im);
  auto jAuto = jouesAuto(liste, nb, pr, im);
  bool fondAD = mb.fondAntiderapant;
  ContexteElements cx{pr, im, hAuto, jAuto};
  cx.W = W;
  cx.Wf = Wf;
  cx.rec = rec;
  cx.memeMembrane = meme;
  cx.adGirons = pj.pose.adGirons;
  cx.fondAD = fondAD;
  cx.deduire = pj.pose.deduire;
  ResultatElements re = surfacesElements(liste, nb, cx, rel);

  // 5. Width checks of the steps, then the safety step.
  controlerTailles(liste, nb, pr, im, rel);
  lignesMarcheSecu(pr, ms, cx.adGirons && !fondAD, rel);

  // 6. Totals of the measured part; the second half completes the result.
  double net = 0, adNet = 0;
  for (const auto& l : rel.lines) {
    double m2 = l["m2"].get<double>();
    net += m2;
    if (vrai(l, "ad")) adNet += m2;
  }
  Json hA = Json::array(), jA = Json::array(), calepItems = Json::array();
  for (size_t i = 0; i < liste.size(); ++i) {
    Json el = *liste[i].source;
    bool dedans = i < nb;
    hA.push_back(dedans && hAuto[i] ? Json(*hAuto[i]) : Json(nullptr));
    jA.push_back(dedans && jAuto[i] ? Json(*jAuto[i]) : Json(nullptr));
    if (el.is_object() && dedans) {
      if (hAuto[i]) el["H"] = *hAuto[i];
      if (jAuto[i]) el["joues"] = *jAuto[i];
    }
    calepItems.push_back(std::move(el));
  }
  Json diamant = dm.demande ? (pr.forme == "ovale" ? Json("ovale") : Json(true)) : Json(false);

  Json c = Json::object();
  c["lines"] = std::move(rel.lines);
  c["net"] = net;
  c["adNet"] = adNet;
  c["P"] = ct.P + re.P;
  c["nAngles"] = ct.nAngles + re.nAngles;
  c["warns"] = std::move(rel.warns);
  c["prof"] = profJson(pj.bassin, pr, dm, ms);
  c["W"] = W;
  c["mat"] = Json::array();
  c["fondSeams"] = 0;
  c["matLisse"] = 0;
  c["matAD"] = 0;
  c["matMurs"] = 0;
  c["matFond"] = 0;
  c["sameMemb"] = meme;
  c["rollsInfo"] = Json::array();
  c["rolls"] = 0;
  c["rollsN"] = 0;
  c["rollM2"] = 0;
  c["accRows"] = Json::array();
  c["calep"] = Json{{"reglesSensCoupe", Json::object()},
                    {"fondLes", Json::array()},
                    {"fondDet", Json::array()},
                    {"fondSens", "long"},
                    {"pans", std::move(ct.pans)},
                    {"W", W},
                    {"Wf", Wf},
                    {"rec", rec},
                    {"pied", pied},
                    {"acc", acc},
                    {"deb", deb},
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
  c["decoupes"] = std::move(re.decoupes);
  c["plages"] = plagesJson(im);
  c["placement"] = placementsJson(im);
  c["auto"] = valeursAuto(pr, dm, ms);
  c["marches"] = marchesSaisies(liste, nb, hAuto);
  c["positionsExt"] = positionsExterieures(liste, nb, pr);

  // 7. Strips, material, rolls, supplies and the quote.
  try {
    calculSuite(pj.json(), c, opts);
  } catch (...) {
    if (!c["warns"].is_array()) c["warns"] = Json::array();
    c["warns"].push_back(
        "Erreur interne dans le calcul des lés, des rouleaux ou du devis : seules les surfaces mesurées sont "
        "fiables.");
  }
  return c;
}

}  // namespace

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
Json garder(F calcul) {
  Json c;
  try {
    c = calcul();
  } catch (...) {
    c = Json{{"lines", Json::array()}, {"net", 0}, {"adNet", 0}, {"P", 0}, {"nAngles", 0},
             {"warns", Json::array({"Erreur interne du calcul : vérifiez les cotes du projet."})}};
  }
  if (assainir(c)) {
    if (!c["warns"].is_array()) c["warns"] = Json::array();
    c["warns"].push_back("Valeurs hors d’échelle : certains résultats sont ramenés à 0 ; vérifiez les cotes.");
  }
  return c;
}

}  // namespace

Json calculer(const Projet& projet, const OptionsCalcul& opts) {
  return garder([&] { return calculerSansGarde(projet, opts); });
}

Json calculer(const Json& projet, const OptionsCalcul& opts) {
  return garder([&] { return calculerSansGarde(lireProjet(projet, opts.loc), opts); });
}

Json entreeCalcul(const Json& args) {
  OptionsCalcul o;
  o.lang = texte(args, "lang", "fr");
  o.loc = texte(args, "loc", "fr-FR");
  const Json& p = champ(args, "projet");
  return calculer(p, o);
}

}  // namespace qv
