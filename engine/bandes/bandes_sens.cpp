// Which sides of a rectangular pool carry elements, and what that allows the
// strips: a print with a direction must run along the pool when something
// stands on a long side, and cannot be turned when something stands across.
#include <string>

#include "bandes.hpp"
#include "devis_saisie.hpp"

namespace qv {

namespace {

bool surLongueur(const std::string& cote) { return cote == "long" || cote == "longg"; }
bool versLongueur(const std::string& sens) { return sens == "ld" || sens == "lg"; }

}  // namespace

// Flags are only switched on, so the order of the items does not matter and one element on a side
// is enough. A shape other than "rect" returns the default result before any item is read. The
// overload below applies the same rules to typed input; a change to one has to be made in both.
CotesOccupes cotesOccupes(const Json& projet, const MarcheSecu& msec, const Json& placement, const Json& plages) {
  CotesOccupes r;
  if (saisie::texte(projet, "shape", "rect") != "rect") return r;
  // The conditional yields the member itself, not a copy, so the assignment sets one of the two
  // flags.
  auto occuper = [&r](bool longueur) { (longueur ? r.longueur : r.largeur) = true; };
  // The wall of the bench a step is tied to, "" when it is not tied to one.
  auto paroiDuBanc = [&](size_t i) -> std::string {
    if (!placement.is_array() || i >= placement.size() || !placement[i].is_object()) return "";
    double k = saisie::nombre(placement[i], "plage", -1);
    // The range is checked on the double, before the cast: writing !(k >= 0) also turns away NaN,
    // which k < 0 would let through.
    if (!plages.is_array() || !(k >= 0) || k >= static_cast<double>(plages.size())) return "";
    return saisie::texte(plages[static_cast<size_t>(k)], "paroi", "larg");
  };
  const Json* items = saisie::champ(projet, "items");
  if (items && items->is_array()) {
    for (size_t i = 0; i < items->size(); ++i) {
      const Json& it = (*items)[i];
      std::string type = saisie::texte(it, "type");
      if (type == "plage") {
        occuper(surLongueur(saisie::texte(it, "cote", "larg")));
      } else if (type == "droitExt" || type == "romanExt") {
        // Prefix test: a place that starts with "long" stands on a long side, while the default
        // "larg_c" counts as a short one.
        occuper(saisie::texte(it, "place", "larg_c").rfind("long", 0) == 0);
      } else if (type == "droit" || type == "angle") {
        // Item and placement share the index i, so both lists must keep the same order. When the
        // step is tied to a bench, the bench's wall decides and the step's own "sens" is ignored.
        std::string paroi = paroiDuBanc(i);
        occuper(paroi.empty() ? versLongueur(saisie::texte(it, "sens")) : surLongueur(paroi));
      } else if (type == "roman") {
        occuper(versLongueur(saisie::texte(it, "sens")));
      } else if (type == "poly") {
        occuper(false);
      }
    }
  }
  // The safety step stands on the sides where it has a width.
  if (msec.active) {
    // mb stands across the pool and marks the width; either mg or md is enough to mark the length.
    if (msec.mb > 0) r.largeur = true;
    if (msec.mg > 0 || msec.md > 0) r.longueur = true;
  }
  return r;
}

CotesOccupes cotesOccupes(const Profil& pr, const std::vector<Element>& elements, const MarcheSecu& msec,
                          const Implantation& im) {
  CotesOccupes r;
  if (pr.forme != "rect") return r;
  auto occuper = [&r](bool longueur) { (longueur ? r.longueur : r.largeur) = true; };
  // The pointer refers to a string inside `im` and is null when the step is tied to no valid
  // bench; an empty wall is treated the same way below.
  auto paroiDuBanc = [&](size_t i) -> const std::string* {
    if (i >= im.placements.size() || !im.placements[i].attache) return nullptr;
    const int k = im.placements[i].plage;
    if (k < 0 || static_cast<size_t>(k) >= im.plages.size()) return nullptr;
    return &im.plages[static_cast<size_t>(k)].paroi;
  };
  for (size_t i = 0; i < elements.size(); ++i) {
    const Element& el = elements[i];
    switch (el.type) {
      // An empty side counts as "larg", the default the JSON overload uses for a missing one.
      case TypeElement::plage: occuper(surLongueur(el.cote.empty() ? "larg" : el.cote)); break;
      case TypeElement::droitExt:
      case TypeElement::romanExt: occuper(el.place.rfind("long", 0) == 0); break;
      case TypeElement::droit:
      case TypeElement::angle: {
        const std::string* paroi = paroiDuBanc(i);
        occuper(!paroi || paroi->empty() ? versLongueur(el.sens) : surLongueur(*paroi));
        break;
      }
      case TypeElement::roman: occuper(versLongueur(el.sens)); break;
      case TypeElement::poly: occuper(false); break;
      default: break;
    }
  }
  if (msec.active) {
    if (msec.mb > 0) r.largeur = true;
    if (msec.mg > 0 || msec.md > 0) r.longueur = true;
  }
  return r;
}

// Only the floor depends on the occupied sides; walls and anti-slip follow their status alone.
// With a "fixe" floor, an occupied long side gives motifImpose and an occupied short side gives
// inversionRefusee, and both can hold at once. With a "libre" floor neither is set and rotation
// stays allowed whatever the sides carry.
ReglesSens reglesSens(const std::string& statutMurs, const std::string& statutFond, const std::string& statutAd,
                      const CotesOccupes& cotes) {
  ReglesSens r;
  r.murs = {statutMurs, statutMurs == "libre", false};
  bool motif = statutFond == "fixe" && cotes.longueur;
  r.fond = {statutFond, !motif && statutFond == "libre", motif};
  r.ad = {statutAd, statutAd == "libre", false};
  r.inversionRefusee = statutFond == "fixe" && cotes.largeur;
  return r;
}

// The refusal to reverse is added to "fond" alone, so "murs" and "ad" come out without that key.
Json reglesSensJson(const ReglesSens& r) {
  auto un = [](const RegleSens& z) {
    return Json{{"statut", z.statut}, {"rotationAutorisee", z.rotationAutorisee}, {"motifImpose", z.motifImpose}};
  };
  Json fond = un(r.fond);
  // The screen refuses the floor reversal while this holds.
  fond["inversionRefusee"] = r.inversionRefusee;
  return Json{{"murs", un(r.murs)}, {"fond", std::move(fond)}, {"ad", un(r.ad)}};
}

}  // namespace qv
