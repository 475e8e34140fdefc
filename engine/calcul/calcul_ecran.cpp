/*
 * Answers one edit of the screen: the entry applies the change if there is one, reads the
 * resulting record once, runs the calculation on it and can draw the cross-section from that same
 * run. The functions before it turn figures already resolved into display values; they share no
 * state and do not call one another. The two that walk the element list return one entry per
 * element, null where nothing applies, so a result is matched to its element by index.
 */
#include "calcul_ecran.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "calcul.hpp"
#include "calepinage_entree.hpp"
#include "dessin.hpp"
#include "elements.hpp"
#include "plan_geo.hpp"
#include "projet.hpp"
#include "projet_lu.hpp"

namespace qv {

Json valeursAuto(const Profil& pr, const Diamant& dm, const MarcheSecu& ms) {
  Json a = Json::object();
  a["cIn"] = nullptr;
  a["dPg"] = nullptr;
  a["dPd"] = nullptr;
  a["dR"] = nullptr;
  if (pr.fond == "zones") {
    // The flat deep end that makes the floor's own length check hold.
    double c = pr.L - pr.a - pr.b - ms.mb - (dm.demande ? dm.fa + dm.r : 0);
    // With L 10, a 3, b 2, mb 0.5 and no diamond this gives 4.5; parts longer than the pool give
    // 0, not a negative length.
    a["cIn"] = std::max(0.0, c);
  }
  if (dm.demande) {
    a["dR"] = dm.r;
    if (pr.forme == "rect") {
      a["dPg"] = dm.g;
      a["dPd"] = dm.gd;
    }
  }
  return a;
}

Json marchesSaisies(const std::vector<Element>& items, size_t nb, const std::vector<std::optional<double>>& hAuto) {
  Json out = Json::array();
  for (size_t i = 0; i < items.size(); ++i) {
    const Element& el = items[i];
    if (i >= nb || !el.traits().parMarche) {
      out.push_back(nullptr);
      continue;
    }
    int n = qv::marchesSaisies(el);
    double H = i < hAuto.size() && hAuto[i] ? *hAuto[i] : el.H.v;
    // Same step count and height twice: d, built with the last argument false, supplies the
    // defaults listed, while m supplies the total that is checked.
    Marches d = geometrieMarches(el, el.type, n, H, false);
    Marches m = geometrieMarches(el, el.type, n, H);
    Json gis = Json::array(), hcs = Json::array();
    for (double g : d.girons) gis.push_back(g);
    for (double h : d.contre) hcs.push_back(h);
    double somme = m.total();
    // A droit must reach H within 5 mm either way; the other kinds only must not exceed it. With H
    // 1.20 and a total of 1.10, a droit fails and the others pass.
    bool ok = el.est(TypeElement::droit) ? std::fabs(somme - H) <= 0.005 : somme <= H + 0.005;
    out.push_back(Json{{"defauts", Json{{"gis", std::move(gis)}, {"hcs", std::move(hcs)}}},
                       {"somme", somme},
                       {"H", H},
                       {"ok", ok}});
  }
  return out;
}

Json positionsExterieures(const std::vector<Element>& items, size_t nb, const Profil& pr) {
  Json out = Json::array();
  for (size_t i = 0; i < items.size(); ++i) {
    const Element& el = items[i];
    if (i >= nb || pr.forme != "rect" || !el.traits().exterieur) {
      out.push_back(nullptr);
      continue;
    }
    PlacementParoi pl = placementParoi(el, pr.L, pr.l);
    double cote = pl.paroi == "pb" ? pr.l : pr.L;
    double taille = 2 * pl.demi;
    // The centre counts from the middle of the wall: on a wall of 8 with demi 1 and centre -2, cg
    // is 1 and cd is 5.
    double cg = pl.centre + cote / 2 - pl.demi;
    out.push_back(Json{{"cg", std::max(0.0, cg)}, {"cd", std::max(0.0, cote - taille - cg)}});
  }
  return out;
}

Json entreeEcran(const Json& args) {
  OptionsCalcul o;
  o.lang = texte(args, "lang", "fr");
  o.loc = texte(args, "loc", "fr-FR");
  Json out = Json::object();
  const Json& changement = champ(args, "changement");
  Json projet;
  if (!changement.is_null()) {
    std::vector<std::string> avis;
    projet = effetProjet(champ(args, "projet"), changement, &avis);
    out["projet"] = projet;
    out["avis"] = avis;
  } else {
    projet = champ(args, "projet");
  }
  // The record is read once, for the calculation and the cross-section.
  const Projet pj = lireProjet(projet, o.loc);
  // The plan reads `projet` itself while the final run uses `pj`, so both must be the record after
  // the change.
  ResultatCalcul calcul =
      champ(args, "calepinage") == true ? calculerAvecCalepinage(projet, pj, o) : calculerResultat(pj, o);
  if (champ(args, "coupe") == true)
    out["coupe"] = coupeLongitudinale(pj, calcul.mesure ? mesureDessin(*calcul.mesure) : MesureDessin{}, o.loc);
  out["calcul"] = std::move(calcul.json);
  return out;
}

}  // namespace qv
