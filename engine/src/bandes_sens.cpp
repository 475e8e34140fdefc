// Which sides of a rectangular pool carry elements, and what that allows the
// strips: a print with a direction must run along the pool when something
// stands on a long side, and cannot be turned when something stands across.
#include <algorithm>
#include <cmath>
#include <vector>

#include "arrondis.hpp"
#include "bandes.hpp"
#include "devis_saisie.hpp"
#include "nombres.hpp"

namespace qv {

namespace {

// Both spellings, "long" and "longg", name a long side; other text counts as a width side.
bool surLongueur(const std::string& cote) { return cote == "long" || cote == "longg"; }
bool versLongueur(const std::string& sens) { return sens == "ld" || sens == "lg"; }

}  // namespace

// Anything but a rectangle returns at once with the default flags. After that the flags are only
// ever switched on, so the order of the items does not change the result.
CotesOccupes cotesOccupes(const Json& projet, const MarcheSecu& msec) {
  CotesOccupes r;
  if (saisie::texte(projet, "shape", "rect") != "rect") return r;
  // Benches are gathered in a pass of their own because a stair may name one that comes later in
  // the list.
  std::vector<const Json*> banquettes;
  const Json* items = saisie::champ(projet, "items");
  if (items && items->is_array()) {
    for (const auto& it : *items)
      if (saisie::texte(it, "type") == "plage") banquettes.push_back(&it);
  }
  auto occuper = [&r](bool longueur) { (longueur ? r.longueur : r.largeur) = true; };
  auto cote = [&](const Json& it) {
    double n = arrondiJs(saisie::nombre(it, "banq"));
    // An index out of range falls on the nearest bench: with three benches, 7 reads as 2 and -1 as
    // 0. The list must not be empty, or the upper bound would drop below the lower one.
    double k = std::clamp(n, 0.0, static_cast<double>(banquettes.size()) - 1);
    return saisie::texte(*banquettes[static_cast<size_t>(k)], "cote", "larg");
  };
  if (items && items->is_array()) {
    for (const auto& it : *items) {
      std::string type = saisie::texte(it, "type");
      if (type == "plage") {
        occuper(surLongueur(saisie::texte(it, "cote", "larg")));
      } else if (type == "droitExt" || type == "romanExt") {
        occuper(saisie::texte(it, "place", "larg_c").rfind("long", 0) == 0);
      } else if (type == "droit" || type == "angle") {
        std::string pos = saisie::texte(it, "pos", "paroi");
        // An angle stair follows its bench whenever there is one, a straight stair only in these
        // three positions. Otherwise the stair's own direction decides.
        bool attache = !banquettes.empty() && (type == "angle" || pos == "dans" || pos == "bout" || pos == "face");
        if (attache) occuper(surLongueur(cote(it)));
        else occuper(versLongueur(saisie::texte(it, "sens")));
      } else if (type == "roman") {
        occuper(versLongueur(saisie::texte(it, "sens")));
      } else if (type == "poly") {
        occuper(false);
      }
    }
  }
  // The safety step stands on the sides where it has a width.
  if (msec.active) {
    if (msec.mb > 0) r.largeur = true;
    if (msec.mg > 0 || msec.md > 0) r.longueur = true;
  }
  return r;
}

ReglesSens reglesSens(const std::string& statutMurs, const std::string& statutFond, const std::string& statutAd,
                      const CotesOccupes& cotes) {
  ReglesSens r;
  r.murs = {statutMurs, statutMurs == "libre", false};
  // The imposed direction needs a "fixe" floor, so it never goes together with an allowed
  // rotation, which needs "libre".
  bool motif = statutFond == "fixe" && cotes.longueur;
  r.fond = {statutFond, !motif && statutFond == "libre", motif};
  r.ad = {statutAd, statutAd == "libre", false};
  r.inversionRefusee = statutFond == "fixe" && cotes.largeur;
  return r;
}

// inversionRefusee is not written to the JSON; a caller needing it must read the struct.
Json reglesSensJson(const ReglesSens& r) {
  auto un = [](const RegleSens& z) {
    return Json{{"statut", z.statut}, {"rotationAutorisee", z.rotationAutorisee}, {"motifImpose", z.motifImpose}};
  };
  return Json{{"murs", un(r.murs)}, {"fond", un(r.fond)}, {"ad", un(r.ad)}};
}

}  // namespace qv
