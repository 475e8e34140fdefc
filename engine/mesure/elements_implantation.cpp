// Step geometry, bench layout, automatic heights and free sides, and the
// placement and size messages.
#include <algorithm>
#include <cmath>

#include "elements.hpp"
#include "nombres.hpp"

namespace qv {

namespace {

// Start of an element of `taille` along a wall of `lim` from its placement
// dimensions, or nullopt when it has none.
std::optional<double> parCotes(const Element& el, double lim, double taille) {
  // Gives `ca` priority when both dimensions are typed. `cb` is measured from the far end, so with
  // `lim` 8, `taille` 2 and `cb` 1 the start is 8 − 2 − 1 = 5.
  bool ca = el.ca.donnee(), cb = el.cb.donnee();
  if (!ca && !cb) return std::nullopt;
  double v = ca ? el.ca.v : lim - taille - el.cb.v;
  // The start is held between 0 and `lim - taille`. An element longer than the wall starts at 0,
  // because the upper bound is never below zero.
  return borner(v, 0, std::max(0.0, lim - taille));
}

bool estPlageLongue(const Plage& b) { return !b.larg; }

}  // namespace

std::string typeElement(const Json& el) { return texte(el, "type"); }

// The type is read first because the default for a field depends on it.
double champElement(const Json& el, const char* cle) {
  return lireFigure(el, cle, defautElement(typeDe(typeElement(el)), cle)).v;
}

// A straight step may have 0 treads, the other types at least 1. The count is clamped while still
// a double, so an oversized entry cannot overflow the int.
int nombreMarches(const Json& el, const std::string& type) {
  const TypeElement t = typeDe(type);
  double n = compte(el, "n", defautElement(t, "n"));
  double bas = t == TypeElement::droit ? 0 : 1;
  return static_cast<int>(borner(n, bas, kMarchesMax));
}

// Gives 0 when `items` is not an array. Elements past `kElementsMax` are ignored, and so are types
// whose traits do not set `parMarche`.
int marchesPosees(const Json& items) {
  if (!items.is_array()) return 0;
  int total = 0;
  const size_t nb = std::min(items.size(), static_cast<size_t>(kElementsMax));
  for (size_t i = 0; i < nb; ++i) {
    const std::string t = typeElement(items[i]);
    if (traits(typeDe(t)).parMarche) total += nombreMarches(items[i], t);
  }
  return total;
}

Marches geometrieMarches(const Json& el, const std::string& type, int n, double H) {
  return geometrieMarches(lireElement(el), typeDe(type), n, H);
}

// ---- Bench layout ----------------------------------------------------------

Implantation implanter(const std::vector<Element>& items, size_t nb, const Profil& pr) {
  // Lists the benches, ties the elements to them, then positions everything bench by bench. The
  // order of the numbered steps matters: 2 fixes the bench start, 3 its end, 4, 5 and 7 place
  // steps from those ends, 6 reads starts set by 2 or 5, and 8 cuts the bench by the spans from 4.
  Implantation im;
  im.placements.assign(nb, Placement{});
  std::vector<int> indices;  // bench position -> element index
  for (size_t i = 0; i < nb; ++i) {
    const Element& el = items[i];
    if (!el.est(TypeElement::plage)) continue;
    Plage b;
    b.element = static_cast<int>(i);
    const std::string& cote = el.cote;
    // Any side other than the two long walls counts as the width wall.
    b.paroi = (cote == "long" || cote == "longg") ? cote : "larg";
    b.larg = b.paroi == "larg";
    b.gauche = b.paroi == "longg";
    b.lim = b.larg ? pr.l : pr.L;
    b.la = el.la.v;
    b.lb = el.lb.v;
    b.p = el.p.v;
    im.plages.push_back(b);
    indices.push_back(static_cast<int>(i));
  }
  const int nPlages = static_cast<int>(im.plages.size());
  // Without a bench every placement stays unattached with `plage` at −1, so callers must test
  // `attache` before indexing `plages`.
  if (nPlages == 0) return im;

  // Which element is tied to which bench, on which side.
  for (size_t i = 0; i < nb; ++i) {
    const Element& el = items[i];
    const std::string &pos = el.pos, &sens = el.sens;
    // Corner steps are tied to a bench as soon as one exists. Straight steps are tied only when
    // their position names the bench.
    bool droit = el.est(TypeElement::droit) && (pos == "dans" || pos == "bout" || pos == "face");
    if (!el.est(TypeElement::angle) && !droit) continue;
    Placement& pl = im.placements[i];
    pl.attache = true;
    // The typed bench number is clamped to a valid index: with two benches, 5 becomes 1.
    pl.plage = static_cast<int>(borner(el.banq.compte(), 0, nPlages - 1));
    // The default side differs. A step set into the bench is on the wall side unless `sens` is
    // "libre"; the others are on the free side unless it is "paroi".
    if (el.est(TypeElement::droit) && pos == "dans") pl.cote = sens == "libre" ? "libre" : "paroi";
    else pl.cote = sens == "paroi" ? "paroi" : "libre";
    Plage& b = im.plages[pl.plage];
    b.elements.push_back(static_cast<int>(i));
    int n = nombreMarches(el);
    if (el.est(TypeElement::angle)) {
      pl.taille = n * el.g.v;
    } else {
      // In line with a long-wall bench, the step runs along the wall, so its span there is `S(n)`
      // and not its width `w`. The height passed is 0 since only `S(n)` is read.
      pl.enLigne = pos == "bout" && el.orientationBout == "axe" && !b.larg;
      pl.taille = pl.enLigne ? geometrieMarches(el, el.type, n, 0).S(n) : el.w.v;
    }
  }
  // For other shapes the ties and sizes are kept, but nothing is positioned and `implantee` stays
  // false.
  if (pr.forme != "rect") return im;

  for (Plage& b : im.plages) {
    const Element& elb = items[b.element];
    auto estType = [&](int i, TypeElement t) { return items[i].est(t); };
    auto posDe = [&](int i) -> const std::string& { return items[i].pos; };
    // 1. Corner steps: from the end of the wall backwards on the free side,
    // from its start otherwise; on the bench top or on the floor against it.
    bool angleLibre = false;
    for (int i : b.elements) {
      if (!estType(i, TypeElement::angle)) continue;
      Placement& pl = im.placements[i];
      pl.positionne = true;
      pl.prof = items[i].surB == "dessus" ? 0 : b.lb;
      // Only the free side gets its start here. Wall-side corner steps receive theirs in step 2,
      // which does not filter them out.
      if (pl.cote == "libre") {
        pl.debut = b.lim - pl.taille;
        pl.dir = -1;
        angleLibre = true;
      } else {
        pl.dir = 1;
      }
    }
    // 2. Steps on the wall side, one after another from the wall's start; the
    // bench begins after them.
    double pos = 0;
    std::vector<int> coteParoi;
    for (int i : b.elements) {
      Placement& pl = im.placements[i];
      if (pl.cote != "paroi") continue;
      // Steps set into the bench or against its front take no length before it, so they are left
      // to steps 4 and 7.
      if (estType(i, TypeElement::droit) && (posDe(i) == "dans" || posDe(i) == "face")) continue;
      pl.positionne = true;
      pl.debut = pos;
      pos += pl.taille;
      coteParoi.push_back(i);
    }
    b.bs = pos;
    // A corner step on the free side draws the bench to the far end of the wall. With `lim` 8,
    // `la` 3 and 1 m of wall-side steps, `bs` goes from 1 to 5.
    if (angleLibre) b.bs = std::max(b.bs, b.lim - b.la);
    b.bs = std::min(b.bs, b.lim);
    // Typed dimensions override the computed start. The wall-side steps move by the same offset
    // and so keep their place relative to the bench: if `bs` goes from 1 to 2, a step at 0 moves
    // to 1.
    if (auto c = parCotes(elb, b.lim, b.la)) {
      double decalage = *c - b.bs;
      for (int i : coteParoi) im.placements[i].debut += decalage;
      b.bs = *c;
    }
    // 3.
    b.be = std::min(b.bs + b.la, b.lim);
    // 4. Steps set into the bench.
    double suite = b.bs;
    std::vector<int> dansLibre;
    for (int i : b.elements) {
      if (!estType(i, TypeElement::droit) || posDe(i) != "dans") continue;
      Placement& pl = im.placements[i];
      pl.positionne = true;
      // Typed dimensions win. Otherwise wall-side steps fill forwards from the bench start, and
      // free-side ones wait for the backward pass below.
      if (auto c = parCotes(items[i], b.lim, pl.taille)) {
        pl.debut = *c;
      } else if (pl.cote == "paroi") {
        pl.debut = suite;
        suite += pl.taille;
      } else {
        dansLibre.push_back(i);
      }
    }
    double recul = b.be;
    // Walking the list backwards puts the last step against the bench end and keeps list order
    // along the wall. With `be` 6 and steps of 1 then 2, the second starts at 4 and the first at
    // 3. No start goes below `bs`.
    for (auto it = dansLibre.rbegin(); it != dansLibre.rend(); ++it) {
      Placement& pl = im.placements[*it];
      pl.debut = std::max(b.bs, recul - pl.taille);
      recul = pl.debut;
    }
    // 5. Other straight steps on the free side, one after another from the
    // bench end while they fit.
    double apres = b.be;
    for (int i : b.elements) {
      Placement& pl = im.placements[i];
      if (!estType(i, TypeElement::droit) || pl.cote != "libre" || posDe(i) == "dans" || posDe(i) == "face") continue;
      pl.positionne = true;
      // The tolerance lets a step that exactly fills the wall pass despite rounding. One that does
      // not fit goes to the wall's start and leaves `apres` unchanged, so a shorter one after it
      // can still fit.
      if (apres + pl.taille <= b.lim + 1e-6) {
        pl.debut = apres;
        apres += pl.taille;
      } else {
        pl.debut = 0;
      }
    }
    // 6. In-line steps leave from a bench end, in its axis.
    for (int i : b.elements) {
      Placement& pl = im.placements[i];
      if (!pl.enLigne) continue;
      // A wall-side step stands before the bench and leaves from its own far end, a free-side one
      // from its start. A 1.2 m wall-side step starting at 0 has `depart` 1.2 and runs back to 0.
      pl.dir = pl.cote == "paroi" ? -1 : 1;
      pl.depart = pl.dir < 0 ? pl.debut + pl.taille : pl.debut;
    }
    // 7. Straight steps against the bench front.
    for (int i : b.elements) {
      if (!estType(i, TypeElement::droit) || posDe(i) != "face") continue;
      Placement& pl = im.placements[i];
      pl.positionne = true;
      pl.prof = b.lb;
      double w = pl.taille;
      double d;
      // Without typed dimensions, `sens` aligns the step with the bench start or end, and any
      // other value centres it: on a bench from 2 to 6, a 1 m step starts at 3.5.
      if (auto c = parCotes(items[i], b.lim, w)) d = *c;
      else {
        const std::string& sens = items[i].sens;
        if (sens == "paroi") d = b.bs;
        else if (sens == "libre") d = b.be - w;
        else d = (b.bs + b.be) / 2 - w / 2;
      }
      pl.debut = borner(d, 0, std::max(0.0, b.lim - w));
    }
    // 8. Stretches of the bench left free by the steps set into it.
    std::vector<std::pair<double, double>> trous;
    for (int i : b.elements)
      if (estType(i, TypeElement::droit) && posDe(i) == "dans")
        trous.emplace_back(im.placements[i].debut, im.placements[i].debut + im.placements[i].taille);
    // The sweep below needs the gaps in order of their start.
    std::sort(trous.begin(), trous.end());
    double cur = b.bs;
    for (const auto& t : trous) {
      double fin = std::min(t.first, b.be);
      if (fin - cur > 0.001) b.morceaux.emplace_back(cur, fin);
      // Taking the larger end copes with overlapping steps. On a bench from 0 to 4, steps at 1–2
      // and 1.5–2.5 leave 0–1 and 2.5–4. Stretches of 1 mm or less are dropped.
      cur = std::max(cur, t.second);
    }
    if (b.be - cur > 0.001) b.morceaux.emplace_back(cur, b.be);
    b.implantee = true;
  }
  return im;
}

// ---- Automatic heights -----------------------------------------------------

std::vector<std::optional<double>> hauteursAuto(const std::vector<Element>& items, size_t nb, const Profil& pr,
                                                const Implantation& im) {
  // An entry stays empty unless a branch below fills it: corner steps always get a height,
  // straight steps only when positioned on a bench.
  std::vector<std::optional<double>> h(nb);
  for (size_t i = 0; i < nb; ++i) {
    const Element& el = items[i];
    const Placement& pl = im.placements[i];
    const Plage* b = pl.attache ? &im.plages[pl.plage] : nullptr;
    int n = nombreMarches(el);
    // A height referred to the bench is the local wall height less the bench's `p`, never below 0:
    // 1.5 with `p` 0.5 gives 1. For any other reference, or with no bench, it is the local height
    // itself.
    auto deduction = [&](double v, const std::string& hRef) {
      return (b && hRef == "banq") ? std::max(0.0, v - b->p) : v;
    };
    if (el.est(TypeElement::angle)) {
      if (b && el.surB == "dessus") {
        h[i] = b->p;
        continue;
      }
      double x = n * el.g.v / 2;
      // `x` runs along the pool's length, the axis of the slope. That is the offset from the wall
      // for a width-wall bench, and the position along the wall for a long-wall one. The height is
      // read at the middle of the step.
      if (b && pl.positionne) x = b->larg ? pl.prof + pl.taille / 2 : pl.debut + pl.taille / 2;
      h[i] = deduction(pr.hpBorne(x), el.hRef);
    } else if (el.est(TypeElement::droit) && b && pl.positionne) {
      // An in-line step takes its height at the end away from the bench, less `p` whatever `hRef`
      // says. With `depart` 3, `dir` −1 and `taille` 1.2, it is read at 1.8.
      if (pl.enLigne) {
        double fin = pl.depart + pl.dir * pl.taille;
        h[i] = pr.hpBorne(fin) - b->p;
        continue;
      }
      // From a width-wall bench the step descends along the slope, so the height is read at its
      // foot, `n * g` past `prof`. On a long wall it is read at the middle of its span.
      double x = b->larg ? pl.prof + n * el.g.v : pl.debut + pl.taille / 2;
      h[i] = deduction(pr.hpBorne(x), el.hRef);
    }
  }
  return h;
}

// ---- Automatic free sides --------------------------------------------------

namespace {

// Answers whether the ends of a span touch a neighbour. It holds references, so `items` and `im`
// must outlive it and belong to the same layout.
struct Couverture {
  const std::vector<Element>& items;
  const Implantation& im;

  bool dansSpan(const Placement& pl, double x) const {
    return pl.debut - 1e-6 <= x && x <= pl.debut + pl.taille + 1e-6;
  }
  bool estDans(int i) const {
    return items[i].est(TypeElement::droit) && items[i].pos == "dans";
  }
  // Is the point at `x` along `paroi`, `prof` from the wall, against something?
  // `banc` is the bench being checked (or −1), `soi` the element itself.
  bool couvert(const std::string& paroi, double x, double prof, int banc, int soi) const {
    // Benches are tried first. One covers the point only if it is laid out on the same wall,
    // projects beyond `prof` and is not cut there by a step set into it; in that case the second
    // loop decides from the step itself.
    for (size_t k = 0; k < im.plages.size(); ++k) {
      const Plage& b = im.plages[k];
      if (static_cast<int>(k) == banc || b.paroi != paroi || !b.implantee) continue;
      // A bench stands from the wall out to its projection.
      if (prof > b.lb - 1e-6) continue;
      if (x < b.bs - 1e-6 || x > b.be + 1e-6) continue;
      bool coupe = false;
      for (int i : b.elements)
        if (estDans(i) && dansSpan(im.placements[i], x)) coupe = true;
      if (!coupe) return true;
    }
    for (size_t i = 0; i < im.placements.size(); ++i) {
      const Placement& pl = im.placements[i];
      if (static_cast<int>(i) == soi || !pl.attache || !pl.positionne) continue;
      if (!items[i].est(TypeElement::droit)) continue;
      if (im.plages[pl.plage].paroi != paroi) continue;
      // Only straight steps at the same offset from the wall count as neighbours. Corner steps
      // were skipped just above.
      if (std::fabs(pl.prof - prof) > 1e-6) continue;
      if (!dansSpan(pl, x)) continue;
      // A step set into the bench being checked does not close that bench's own ends.
      if (banc >= 0 && pl.plage == banc && estDans(static_cast<int>(i)) && pl.prof == 0) continue;
      return true;
    }
    return false;
  }
  // Counts the free ends of the span `a`–`b`, probing 1 cm beyond each. An end within 5 mm of a
  // wall end is closed by the pool itself. On an 8 m wall with no neighbour, a span 2–6 gives 2
  // and a span 0–4 gives 1.
  int libres(const std::string& paroi, double lim, double a, double b, double prof, int banc, int soi) const {
    auto auBout = [&](double x) { return std::fabs(x) < 0.005 || std::fabs(lim - x) < 0.005; };
    int j = 0;
    if (!auBout(a) && !couvert(paroi, a - 0.01, prof, banc, soi)) ++j;
    if (!auBout(b) && !couvert(paroi, b + 0.01, prof, banc, soi)) ++j;
    return j;
  }
};

}  // namespace

std::vector<std::optional<double>> jouesAuto(const std::vector<Element>& items, size_t nb, const Profil& pr,
                                             const Implantation& im) {
  std::vector<std::optional<double>> j(nb);
  if (pr.forme != "rect") return j;
  Couverture cv{items, im};
  for (size_t i = 0; i < nb; ++i) {
    const Element& el = items[i];
    const Placement& pl = im.placements[i];
    int soi = static_cast<int>(i);
    if (el.est(TypeElement::plage)) {
      int banc = -1;
      // Finds the bench's position from its element index. `implanter` makes one bench per element
      // of this type, so the search succeeds provided `im` was built from the same `items` and
      // `nb`.
      for (size_t k = 0; k < im.plages.size(); ++k)
        if (im.plages[k].element == soi) banc = static_cast<int>(k);
      const Plage& b = im.plages[banc];
      j[i] = b.implantee ? cv.libres(b.paroi, b.lim, b.bs, b.be, 0, banc, soi) : 2;
    } else if (el.est(TypeElement::droit)) {
      double w = el.w.v;
      const std::string& sens = el.sens;
      if (pl.enLigne) {
        // An in-line step has one free side, or none when it is as wide as the pool.
        j[i] = w >= pr.l - 0.005 ? 0 : 1;
      } else if (pl.attache && pl.positionne) {
        const Plage& b = im.plages[pl.plage];
        // Passing −1 as the bench lets the step's own bench count as a neighbour, so a step set
        // into the middle of a bench has no free side.
        j[i] = cv.libres(b.paroi, b.lim, pl.debut, pl.debut + pl.taille, pl.prof, -1, soi);
      } else if (sens == "ld" || sens == "lg") {
        // `dist` is clamped as for drawing against the end wall. With `L` 8, `w` 2 and `dist` 7
        // the start is 6, which leaves only the shallow-end side free.
        double debut = borner(el.dist.v, 0, std::max(0.0, pr.L - w));
        j[i] = (debut > 0.005 ? 1 : 0) + (debut + w < pr.L - 0.005 ? 1 : 0);
      } else {
        // Against a width wall, a step as wide as the pool has no free side, a centred one has
        // two, and any other has one.
        j[i] = w >= pr.l - 0.005 ? 0 : (sens == "c" ? 2 : 1);
      }
    }
  }
  return j;
}

// ---- Placement and size messages ---------------------------------------------

namespace {

void cotesAjoutees(Releve& rel, const std::string& libelle, const Figure& fa, const Figure& fb, double taille,
                   double paroi, bool enLongueur) {
  // With both dimensions typed, the sum must match the wall to within 5 mm: 1 + 2 + 4.5 against 8
  // reports a gap of −0.5. With one, the element only has to fit. With none there is nothing to
  // check.
  bool da = fa.donnee(), db = fb.donnee();
  std::string nomParoi = enLongueur ? "la longueur" : "la largeur";
  std::string c1 = enLongueur ? "cote côté petit bain" : "cote à droite";
  std::string c2 = enLongueur ? "cote côté grand bain" : "cote à gauche";
  if (da && db) {
    double a = fa.v, b = fb.v, total = a + taille + b;
    if (std::fabs(total - paroi) > 0.005)
      rel.avertir("Erreur de cotes : " + libelle + ", " + c1 + " " + rel.f(a) + " + " + rel.f(taille) + " + " + c2 +
                  " " + rel.f(b) + " = " + rel.f(total) + " m, alors que " + nomParoi + " du bassin est de " +
                  rel.f(paroi) + " m (écart " + rel.f(total - paroi) + " m).");
  } else if (da || db) {
    double u = da ? fa.v : fb.v;
    if (u + taille > paroi + 0.005)
      rel.avertir("Erreur de cotes : " + libelle + ", la cote (" + rel.f(u) + " m) plus " + rel.f(taille) +
                  " m dépassent " + nomParoi + " du bassin (" + rel.f(paroi) + " m) ; il est dessiné contre l’angle.");
  }
}

}  // namespace

void controlerPlacement(const std::vector<Element>& items, size_t nb, const Profil& pr, const Implantation& im,
                        Releve& rel) {
  if (pr.forme != "rect") return;
  bool aPlage = !im.plages.empty();
  if (!aPlage) {
    for (size_t i = 0; i < nb; ++i) {
      const std::string& pos = items[i].pos;
      if (items[i].est(TypeElement::droit) && (pos == "dans" || pos == "bout" || pos == "face")) {
        rel.avertir(
            "Un escalier est placé dans, en bout ou contre la face de banquette, mais aucune banquette n’est saisie : "
            "il est compté contre la paroi.");
        // One message is enough however many steps are concerned.
        break;
      }
    }
  }
  for (size_t i = 0; i < nb; ++i) {
    const Element& el = items[i];
    std::string num = rel.n(static_cast<double>(i + 1));
    const Placement& pl = im.placements[i];
    if (el.est(TypeElement::plage)) {
      for (const Plage& b : im.plages)
        if (b.element == static_cast<int>(i))
          cotesAjoutees(rel, "banquette (plage n°" + num + ")", el.ca, el.cb, b.la, b.lim, !b.larg);
    } else if (el.est(TypeElement::droit)) {
      std::string libelle = "escalier droit n°" + num;
      const std::string &pos = el.pos, &sens = el.sens;
      double w = el.w.v;
      // The wall to check against depends on the tie: the bench's wall, the length with `dist` as
      // first dimension, or the width. A step attached at the end of a bench matches no branch,
      // its position being computed.
      if (pl.attache && (pos == "dans" || pos == "face")) {
        const Plage& b = im.plages[pl.plage];
        cotesAjoutees(rel, libelle, el.ca, el.cb, w, b.lim, !b.larg);
      } else if (!pl.attache && (sens == "ld" || sens == "lg")) {
        cotesAjoutees(rel, libelle, el.dist, el.cb, w, pr.L, true);
      } else if (!pl.attache) {
        cotesAjoutees(rel, libelle, el.ca, el.cb, w, pr.l, false);
      }
      if (pl.attache && pos == "dans") {
        const Plage& b = im.plages[pl.plage];
        if (pl.debut < b.bs - 0.005 || pl.debut + pl.taille > b.be + 0.005)
          rel.avertir("Escalier droit n°" + num +
                      " : intégré à la banquette mais placé en dehors de sa longueur ; vérifiez les cotes.");
      }
    } else if (el.est(TypeElement::roman) && el.angle.v >= 135) {
      std::string libelle = "escalier roman n°" + num;
      const std::string& sens = el.sens;
      double taille = 2 * el.R.v;
      if (el.pos == "face" && aPlage) {
        // These steps get no placement from `implanter`, so the bench is chosen again here with
        // the same clamp.
        int k = static_cast<int>(borner(el.banq.compte(), 0, static_cast<double>(im.plages.size()) - 1));
        const Plage& b = im.plages[k];
        cotesAjoutees(rel, libelle, el.ca, el.cb, taille, b.lim, !b.larg);
      } else if (sens == "ld" || sens == "lg") {
        cotesAjoutees(rel, libelle, el.ca, el.cb, taille, pr.L, true);
      } else {
        cotesAjoutees(rel, libelle, el.ca, el.cb, taille, pr.l, false);
      }
    }
  }
}

void controlerTailles(const std::vector<Element>& items, size_t nb, const Profil& pr, const Implantation& im,
                      Releve& rel) {
  for (size_t i = 0; i < nb; ++i) {
    const Element& el = items[i];
    const TypeElement type = el.type;
    std::string num = rel.n(static_cast<double>(i + 1));
    const Placement& pl = im.placements[i];
    std::string titre;
    double taille = 0;
    bool enLongueur = false;
    if (type == TypeElement::droit) {
      titre = "Escalier droit";
      taille = el.w.v;
      const std::string& sens = el.sens;
      bool surLongueur = !pl.attache && (sens == "ld" || sens == "lg");
      bool plageLongue = pl.attache && estPlageLongue(im.plages[pl.plage]);
      enLongueur = surLongueur || plageLongue;
      if (surLongueur) {
        double dist = el.dist.v;
        // A step longer than the pool is left to the general width message at the end of the loop.
        if (dist + taille > pr.L + 0.005 && taille <= pr.L)
          rel.avertir("Escalier droit n°" + num + " : à " + rel.f(dist) + " m de la paroi du petit bain, ses " +
                      rel.f(taille) + " m de large dépassent la longueur du bassin (" + rel.f(pr.L) +
                      " m) ; il est dessiné contre la paroi du grand bain.");
      }
    } else if (type == TypeElement::angle) {
      titre = "Escalier d’angle";
      // Computed again because `pl.taille` is filled only when a bench exists.
      taille = nombreMarches(el) * el.g.v;
    } else if (type == TypeElement::roman) {
      titre = "Escalier roman inversé";
      double R = el.R.v;
      taille = el.angle.v >= 135 ? 2 * R : R;
    } else if (el.traits().exterieur) {
      titre = type == TypeElement::romanExt ? "Escalier roman extérieur" : "Escalier droit extérieur";
      taille = type == TypeElement::romanExt ? 2 * el.R.v : el.w.v;
      // Tests that `place` begins with "long", which selects the pool's length as the reference
      // wall.
      enLongueur = el.place.rfind("long", 0) == 0;
      if (pr.forme == "rect") {
        double paroi = enLongueur ? pr.L : pr.l;
        bool dg = el.cg.donnee(), dd = el.cd.donnee();
        if (dg && dd) {
          double cg = el.cg.v, cd = el.cd.v, total = cg + taille + cd;
          if (std::fabs(total - paroi) > 0.005) {
            if (enLongueur)
              rel.avertir("Erreur de cotes : escalier extérieur n°" + num + ", cote côté petit bain " + rel.f(cg) +
                          " + largeur " + rel.f(taille) + " + cote côté grand bain " + rel.f(cd) + " = " +
                          rel.f(total) + " m, alors que la longueur du bassin est de " + rel.f(pr.L) + " m (écart " +
                          rel.f(total - paroi) + " m).");
            else
              rel.avertir("Erreur de cotes : escalier extérieur n°" + num + ", cote à gauche " + rel.f(cg) +
                          " + largeur " + rel.f(taille) + " + cote à droite " + rel.f(cd) + " = " + rel.f(total) +
                          " m, alors que la largeur du bassin est de " + rel.f(pr.l) + " m (écart " +
                          rel.f(total - paroi) + " m).");
          }
        } else if (dg || dd) {
          double c = dg ? el.cg.v : el.cd.v;
          if (c + taille > paroi + 0.005)
            rel.avertir("Erreur de cotes : escalier extérieur n°" + num + ", la cote (" + rel.f(c) +
                        " m) plus la largeur de l’escalier (" + rel.f(taille) + " m) dépassent la paroi (" +
                        rel.f(paroi) + " m) ; il est dessiné contre l’angle.");
        }
      }
    } else {
      continue;
    }
    double paroi = enLongueur ? pr.L : pr.l;
    if (taille > paroi + 0.005)
      rel.avertir(titre + " n°" + num + " : sa largeur (" + rel.f(taille) + " m) dépasse " +
                  (enLongueur ? "la longueur" : "la largeur") + " du bassin (" + rel.f(paroi) + " m).");
  }
}

// ---- The layout as data -----------------------------------------------------

Json plagesJson(const Implantation& im) {
  Json out = Json::array();
  for (const Plage& b : im.plages) {
    Json m = Json::array();
    for (const auto& mc : b.morceaux) m.push_back(Json::array({mc.first, mc.second}));
    Json e = Json::array();
    for (int i : b.elements) e.push_back(i);
    out.push_back(Json{{"i", b.element}, {"paroi", b.paroi}, {"lim", b.lim}, {"implantee", b.implantee},
                       {"bs", b.bs},     {"be", b.be},       {"la", b.la},   {"lb", b.lb},
                       {"p", b.p},       {"morceaux", m},    {"elements", e}});
  }
  return out;
}

// Unattached elements give null, so positions in the array match the element list. The span is
// written only when positioned, and `dir` only for in-line steps, although corner steps carry one
// too.
Json placementsJson(const Implantation& im) {
  Json out = Json::array();
  for (const Placement& pl : im.placements) {
    if (!pl.attache) {
      out.push_back(nullptr);
      continue;
    }
    Json o{{"plage", pl.plage}, {"cote", pl.cote}, {"positionne", pl.positionne}};
    if (pl.positionne) {
      o["debut"] = pl.debut;
      o["taille"] = pl.taille;
      o["prof"] = pl.prof;
    }
    if (pl.enLigne) {
      o["enLigne"] = true;
      o["dir"] = pl.dir;
      o["depart"] = pl.depart;
    }
    out.push_back(o);
  }
  return out;
}

}  // namespace qv
