/*
 * Turns a pool and its elements into plan polygons, with the pool centred on the origin, L along x
 * and l along y. A view gathers the basin outline, the element list and the offset of a box at the
 * pb end; wall placements are then computed from it in coordinates along and across a wall. Those
 * placements feed two results: the outline with its outside extensions spliced in, and one list of
 * footprint polygons per element. The view only points at the elements, so their vector must
 * outlive it. Footprints come out in element order, and that order matters because stairs with no
 * fixed side alternate between the two sides.
 */
#include "maths.hpp"
#include "plan_geo.hpp"

#include <algorithm>
#include <cmath>

#include "arrondis.hpp"
#include "champs.hpp"
#include "figure.hpp"
#include "elements.hpp"
#include "nombres.hpp"
#include "projet_lu.hpp"

namespace qv {

namespace {

const double kPi = 3.14159265358979323846;

// Shoelace sum over the closed ring, the last point joining back to the first. Positive means
// counter-clockwise with y upwards, which contourPlan uses to settle the winding. An empty polygon
// gives 0.
double aireSignee(const Polygone& p) {
  double s = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point& a = p[i];
    const Point& b = p[(i + 1) % p.size()];
    s += a.x * b.y - b.x * a.y;
  }
  return s / 2;
}

// Rectangle between t0 and t1 along the wall and a0 and a1 across it. Negative a values lie inside
// the pool, positive ones outside. t0 may exceed t1, as it does for benches across the shallow
// end, so callers can't count on one winding.
Polygone rectangleParoi(const std::string& paroi, double L, double l, double t0, double t1, double a0, double a1) {
  return {pointParoi(paroi, L, l, t0, a0), pointParoi(paroi, L, l, t1, a0), pointParoi(paroi, L, l, t1, a1),
          pointParoi(paroi, L, l, t0, a1)};
}

Point versPoint(double x, double y) { return Point{x, y}; }

// The ring is written open, as [x, y] pairs: the first point is not repeated at the end, so a
// reader has to close it.
Json polygoneJson(const Polygone& p) {
  Json a = Json::array();
  for (const Point& q : p) a.push_back(Json::array({q.x, q.y}));
  return a;
}

}  // namespace

// Maps wall coordinates to the plan: t is the signed position from the middle of the wall, a the
// distance outwards. With L = 8, ("pb", t = 1, a = 0.5) gives (-4.5, 1), and a = -0.5 gives (-3.5,
// 1), inside the pool. Any name other than pb, gb or g is taken as d.
Point pointParoi(const std::string& paroi, double L, double l, double t, double a) {
  if (paroi == "pb") return {-L / 2 - a, t};
  if (paroi == "gb") return {L / 2 + a, t};
  if (paroi == "g") return {t, -l / 2 - a};
  return {t, l / 2 + a};
}

Point PlacementParoi::point(double t, double a) const { return pointParoi(paroi, L, l, t, a); }

Contour2D contourPlan(const Bassin& b) {
  Contour2D c;
  // A round pool uses its diameter D for both dimensions, so the ellipse formula below serves both
  // shapes.
  if (b.forme == FormeBassin::ovale || b.forme == FormeBassin::rond) {
    double L = b.forme == FormeBassin::rond ? b.D.v : b.L.v;
    double l = b.forme == FormeBassin::rond ? L : b.l.v;
    c.L = L;
    c.l = l;
    for (int k = 0; k < 120; ++k) {
      double t = 2 * kPi * k / 120;
      c.points.push_back({L / 2 * qv::cosinus(t), l / 2 * qv::sinus(t)});
    }
    return c;
  }
  if (b.forme == FormeBassin::libre) {
    double L = b.L.v, S = b.S.v;
    // A free shape has a length and an area but no width, so the width is taken from the ellipse
    // of the same area, 4S / (pi L), widened by 1.12. With L = 8 and S = 25 that is about 4.46.
    // Without a positive length it is 3.
    double w = L > 0 ? 4 * S / (kPi * L) * 1.12 : 3;
    // The upper limit of 0.9 L is applied first and the floor of 1 last, so for a very short pool
    // the floor wins.
    w = L > 0 ? std::max(1.0, std::min(w, 0.9 * L)) : 3;
    c.L = L;
    c.l = w;
    for (int k = 0; k < 140; ++k) {
      double t = 2 * kPi * k / 140;
      double y = w / 2 * qv::sinus(t) * (1 + 0.16 * qv::cosinus(t));
      // Only the upper half is dented: a bell-shaped dip centred on t = pi/2, at most 0.3 w deep,
      // gives the outline its hollow side.
      if (qv::sinus(t) > 0) {
        double u = (t - kPi / 2) / 0.55;
        y -= 0.3 * w * qv::exponentielle(-u * u);
      }
      c.points.push_back({L / 2 * qv::cosinus(t), y});
    }
    return c;
  }
  double L = b.L.v, l = b.l.v;
  c.L = L;
  c.l = l;
  double A = L / 2, B = l / 2;
  const std::string& angles = b.angles;
  // The corner cut can't exceed half of either side, otherwise neighbouring corners would cross. A
  // zero or negative value falls through to plain corners.
  double k = (angles == "arrondi" || angles == "pan") ? std::min({b.r.v, A, B}) : 0;
  const Point coins[4] = {{A, B}, {-A, B}, {-A, -B}, {A, -B}};
  for (int i = 0; i < 4; ++i) {
    double x = coins[i].x, y = coins[i].y;
    double sx = x >= 0 ? 1 : -1, sy = y >= 0 ? 1 : -1;
    if (k <= 0) {
      c.points.push_back({x, y});
    } else if (angles == "pan") {
      Point p1{x - sx * k, y}, p2{x, y - sy * k};
      // The corners run counter-clockwise, so the edge on which the outline arrives alternates
      // between vertical and horizontal. Swapping the two points on every other corner keeps the
      // ring from crossing itself: corner 0 goes from (A, B - k) to (A - k, B), corner 1 from (-A
      // + k, B) to (-A, B - k).
      if (i % 2 == 0) {
        c.points.push_back(p2);
        c.points.push_back(p1);
      } else {
        c.points.push_back(p1);
        c.points.push_back(p2);
      }
    } else {
      // The corner's diagonal direction less 45 degrees is where its quarter circle starts. Corner
      // 0 runs from 0 to 90 degrees and corner 1 from 90 to 180, in eight steps of pi/16, so the
      // arcs follow the outline's direction.
      double cx = x - sx * k, cy = y - sy * k, a0 = qv::arctangente2(sy, sx) - kPi / 4;
      for (int j = 0; j < 9; ++j) {
        double a = a0 + j * kPi / 16;
        c.points.push_back({cx + k * qv::cosinus(a), cy + k * qv::sinus(a)});
      }
    }
  }
  if (aireSignee(c.points) < 0) std::reverse(c.points.begin(), c.points.end());
  return c;
}

Contour2D contourPlan(const Json& projet) { return contourPlan(lireBassin(projet)); }

// Cuts each edge into equal parts no longer than `pas`, keeping the original vertices. The end of
// an edge is left to the next one, so no vertex appears twice. If maxPoints doesn't exceed the
// number of vertices, the vertices come back alone.
Polygone reechantillonner(const Polygone& pts, double pas, size_t maxPoints) {
  Polygone out;
  size_t n = pts.size();
  if (n == 0) return out;
  double perimetre = 0;
  std::vector<double> longueurs(n);
  for (size_t i = 0; i < n; ++i) {
    const Point &a = pts[i], &b = pts[(i + 1) % n];
    longueurs[i] = qv::hypotenuse(b.x - a.x, b.y - a.y);
    // A non-finite length would spoil the perimeter and the cast to int further down, so such an
    // edge counts as zero and gives just its start point.
    if (!std::isfinite(longueurs[i])) longueurs[i] = 0;
    perimetre += longueurs[i];
  }
  // Rounding up adds less than one point per edge, so n points are set aside for it. For a 10 by 5
  // rectangle with pas = 0.1 and maxPoints = 64, the budget is 60 and 30 / 0.1 = 300 is too many:
  // the step becomes 30 / 60 = 0.5 and 60 points come out.
  double budget = maxPoints > n ? static_cast<double>(maxPoints - n) : 1;
  // Written as a negated test so that a NaN step is replaced too, along with zero and negative
  // ones.
  if (!(pas > 0) || perimetre / pas > budget) pas = perimetre > 0 ? perimetre / budget : 1;
  for (size_t i = 0; i < n; ++i) {
    const Point &a = pts[i], &b = pts[(i + 1) % n];
    int parts = std::max(1, static_cast<int>(std::ceil(longueurs[i] / pas)));
    for (int k = 0; k < parts; ++k) {
      double t = static_cast<double>(k) / parts;
      out.push_back({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t});
    }
  }
  return out;
}

// Gives the wall, the centre along it, the half-width and the outward depth of an element placed
// outside a rectangular pool. Planters can sit on any of the four walls; the other elements go on
// g, d or, by default, pb.
PlacementParoi placementParoi(const Element& el, double L, double l) {
  PlacementParoi pl;
  pl.L = L;
  pl.l = l;
  const std::string& place = el.place;
  if (el.est(TypeElement::bac)) {
    pl.paroi = place == "long_g" ? "g" : place == "long_d" ? "d" : place == "larg_pb" ? "pb" : "gb";
    double cote = (pl.paroi == "g" || pl.paroi == "d") ? L : l;
    // A planter longer than its wall is shortened to it, so the alignment offsets below never
    // become negative for a positive side.
    pl.demi = std::min(el.lbac.v, cote) / 2;
    pl.prof = el.epaisseurBac() + el.lb.v;
    const std::string& ali = el.ali;
    pl.centre = ali == "a" ? -(cote / 2 - pl.demi) : ali == "b" ? (cote / 2 - pl.demi) : 0;
  } else {
    bool rond = el.est(TypeElement::romanExt);
    int n = std::max(1, nombreMarches(el));
    pl.demi = rond ? el.R.v : el.w.v / 2;
    pl.prof = rond ? el.R.v : n * el.g.v;
    pl.paroi = place == "long_g" ? "g" : place == "long_d" ? "d" : "pb";
    bool longue = pl.paroi != "pb";
    double cote = longue ? L : l;
    // Room left on the wall once the element is on it. `decalage` is the gap before the element,
    // counted from the low-coordinate end; cg gives it directly and takes precedence over cd,
    // which is measured from the other end.
    double libre = cote - 2 * pl.demi;
    double decalage;
    if (el.cg.donnee()) decalage = el.cg.v;
    else if (el.cd.donnee()) decalage = libre - el.cd.v;
    // An empty distance along a long wall counts as the template's.
    else if (longue) decalage = (el.dist.donnee() ? el.dist.v : 2) - pl.demi;
    else if (place == "larg_g") decalage = 0;
    else if (place == "larg_d") decalage = libre;
    else decalage = libre / 2;
    // Keeps the element on its wall. One wider than the wall has no room, so it starts at the low
    // end and runs past the other. Example: L = 8, half-width 1, no distance typed on a long wall:
    // the gap is 2 - 1 = 1 and the centre -4 + 1 + 1 = -2.
    decalage = borner(decalage, 0, std::max(0.0, libre));
    pl.centre = -cote / 2 + decalage + pl.demi;
  }
  if (pl.paroi == "pb") pl.normale = {-1, 0};
  else if (pl.paroi == "gb") pl.normale = {1, 0};
  else if (pl.paroi == "g") pl.normale = {0, -1};
  else pl.normale = {0, 1};
  return pl;
}

// Stores the address of `elements`, so never pass a temporary vector. `nb` caps the elements
// handled, and everything that walks the view must stop there rather than at the vector's size.
VuePlan vuePlan(const Bassin& bassin, const std::vector<Element>& elements, bool liste) {
  VuePlan v;
  v.liste = liste;
  v.contour = contourPlan(bassin);
  v.rect = bassin.forme == FormeBassin::rect;
  v.elements = &elements;
  v.nb = std::min(elements.size(), static_cast<size_t>(kElementsMax));
  // With several boxes on pb, the last one in the list sets the offset.
  for (size_t i = 0; i < v.nb; ++i)
    if (elements[i].est(TypeElement::coffre) && elements[i].cote == "pb") v.boite = 0.55 + elements[i].e.v;
  return v;
}

// `liste` records whether the record's "items" is really an array; when it isn't,
// contourAvecExtensions returns the bare outline.
VuePlan vuePlan(const Projet& projet) {
  return vuePlan(projet.bassin, projet.elements.liste, champ(projet.json(), "items").is_array());
}

// Span of step k along the pool's length, measured from the pb end. Against pb, or in a corner, it
// starts at the setback; on a long wall it spreads both ways from the centre. With L = 8, centre =
// -2, R = 1.5 and n = 3, step 2 has radius 1 and covers 1 to 3.
std::pair<double, double> PlacementRond::travee(int k, double L) const {
  double r = n > 0 ? k * R / n : 0;
  if (paroi == "pb" || !demi) return {recul, recul + r};
  double u = centre + L / 2;
  return {u - r, u + r};
}

// Tries, in order: a corner, a bench face, a long wall, then the pb wall. `H` matters only for the
// step height of a poly element, which is why empreintes can pass 0.
PlacementRond placementRond(const Element& el, const VuePlan& vue, const Implantation& im, double H) {
  PlacementRond pr;
  const double L = vue.contour.L, l = vue.contour.l;
  bool poly = el.est(TypeElement::poly);
  pr.n = poly ? std::max(1, nombreMarches(el, TypeElement::poly)) : nombreMarches(el, TypeElement::roman);
  pr.R = poly ? el.w.v / 2 : el.R.v;
  pr.hc = poly ? H / (pr.n + 1) : el.hc.v;
  // An opening of 135 degrees or more is treated as a half-disc; anything smaller becomes a
  // quarter-disc in one of the two corners at pb.
  pr.demi = poly || el.angle.v >= 135;
  pr.paroi = "pb";
  pr.recul = vue.boite;
  const std::string& sens = el.sens;
  if (!pr.demi) {
    pr.coin = sens == "g" ? "g" : "d";
    return pr;
  }
  if (poly || !vue.rect) return pr;
  const double taille = 2 * pr.R;
  // The start along a wall of `lim` from the wall dimensions, as the
  // placement messages read them; nothing typed gives `defaut`.
  auto debut = [&](double lim, double defaut) {
    // ca is measured from the start of the wall and wins over cb, measured from its end. With lim
    // = 8, a diameter of 3 and cb = 1, the start is 8 - 3 - 1 = 4.
    double v = defaut;
    if (el.ca.donnee()) v = el.ca.v;
    else if (el.cb.donnee()) v = lim - taille - el.cb.v;
    return borner(v, 0, std::max(0.0, lim - taille));
  };
  const std::vector<Plage>& plages = im.plages;
  if (el.pos == "face" && !plages.empty()) {
    // An out-of-range bench number is brought back to the nearest valid one; the test for an empty
    // list above is what makes that range valid.
    int k = static_cast<int>(borner(el.banq.compte(), 0, static_cast<double>(plages.size()) - 1));
    const Plage& b = plages[static_cast<size_t>(k)];
    // A bench that isn't laid out gives no face to stand on, so control falls through to the wall
    // placements below.
    if (b.implantee) {
      const std::string& paroi = b.paroi;
      // With no wall dimension, the stair is centred on the bench: the middle of bs and be, less
      // the radius, gives its start.
      double d = debut(b.lim, (b.bs + b.be) / 2 - pr.R);
      pr.paroi = paroi == "long" ? "d" : paroi == "longg" ? "g" : "pb";
      // Across the shallow end, positions run from the right-hand corner.
      pr.centre = paroi == "larg" ? l / 2 - (d + pr.R) : -L / 2 + d + pr.R;
      pr.recul = std::max(0.0, b.lb);
      pr.dessus = std::max(0.0, b.p);
      return pr;
    }
  }
  if (sens == "ld" || sens == "lg") {
    pr.paroi = sens == "ld" ? "d" : "g";
    pr.centre = -L / 2 + debut(L, 0) + pr.R;
    pr.recul = 0;
    return pr;
  }
  // Without a typed dimension the stair is centred on the pb wall. With one, the start is counted
  // from the right-hand corner, hence the subtraction from l / 2.
  bool cote = el.ca.donnee() || el.cb.donnee();
  pr.centre = cote ? l / 2 - (debut(l, 0) + pr.R) : 0;
  return pr;
}

// ---- Outline with extensions ---------------------------------------------------

namespace {

// An element that bulges out of the outline, with the function that draws it. `forme` must give
// its points in the direction of travel, beginning and ending on the wall, because they are
// inserted between two outline points.
struct Extension {
  std::string paroi;
  double t0, t1;  // span along the wall
  Polygone (*forme)(const PlacementParoi&, int sens);
  PlacementParoi pl;
};

// Points of an extension in the direction of travel along its wall (sens ±1).
Polygone pointsRectangle(const PlacementParoi& pl, int sens) {
  // Swapping the ends when the wall is travelled backwards makes the path leave the wall at the
  // end met first.
  double a = pl.centre - pl.demi, b = pl.centre + pl.demi;
  if (sens < 0) std::swap(a, b);
  return {pl.point(a, 0), pl.point(a, pl.prof), pl.point(b, pl.prof), pl.point(b, 0)};
}

// Half circle in 24 segments. At phi = 0 the point is centre - sens * demi, the end met first, so
// the arc needs no reversal for either direction.
Polygone pointsDemiDisque(const PlacementParoi& pl, int sens) {
  Polygone out;
  for (int k = 0; k <= 24; ++k) {
    double phi = kPi * k / 24;
    out.push_back(pl.point(pl.centre - sens * pl.demi * qv::cosinus(phi), pl.demi * qv::sinus(phi)));
  }
  return out;
}

double coordParoi(const std::string& paroi, const Point& p) { return (paroi == "pb" || paroi == "gb") ? p.y : p.x; }

// The tolerance grows with the pool's size, since the outline's coordinates carry rounding errors
// in proportion to it.
bool surParoi(const std::string& paroi, const Point& p, double L, double l) {
  const double e = 1e-9 * std::max(1.0, std::max(std::fabs(L), std::fabs(l)));
  if (paroi == "pb") return std::fabs(p.x + L / 2) < e;
  if (paroi == "gb") return std::fabs(p.x - L / 2) < e;
  if (paroi == "g") return std::fabs(p.y + l / 2) < e;
  return std::fabs(p.y - l / 2) < e;
}

// Drops repeated points and points in the middle of a straight run, never going below three. The
// search restarts after each removal because the neighbours have changed.
Polygone simplifier(Polygone p) {
  bool change = true;
  while (change && p.size() > 3) {
    change = false;
    for (size_t i = 0; i < p.size() && p.size() > 3; ++i) {
      const Point& a = p[(i + p.size() - 1) % p.size()];
      const Point& b = p[i];
      const Point& c = p[(i + 1) % p.size()];
      double ab = qv::hypotenuse(b.x - a.x, b.y - a.y), bc = qv::hypotenuse(c.x - b.x, c.y - b.y);
      double cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
      double dot = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y);
      bool doublon = ab < 1e-9;
      // The cross product alone would also accept a path that turns back on itself; dot >= 0 keeps
      // the tip of such a fold.
      bool aligne = std::fabs(cross) <= 1e-12 * std::max(1.0, ab * bc) && dot >= 0;
      if (doublon || aligne) {
        p.erase(p.begin() + static_cast<long>(i));
        change = true;
        break;
      }
    }
  }
  return p;
}

}  // namespace

// Walks the outline and, on each edge lying along a wall, splices in the extensions that wall
// carries. Shapes other than a rectangle return their outline untouched.
Polygone contourAvecExtensions(const VuePlan& vue, bool avecBacs) {
  const Contour2D& c = vue.contour;
  if (!vue.rect || !vue.liste) return c.points;
  std::vector<Extension> ext;
  for (size_t i = 0; i < vue.nb; ++i) {
    const Element& el = vue.element(i);
    bool bac = el.est(TypeElement::bac) && avecBacs && el.lb.v > 0 && el.lbac.v > 0;
    if (!el.traits().exterieur && !bac) continue;
    PlacementParoi pl = placementParoi(el, c.L, c.l);
    ext.push_back({pl.paroi, pl.centre - pl.demi, pl.centre + pl.demi,
                   el.est(TypeElement::romanExt) ? pointsDemiDisque : pointsRectangle, pl});
  }
  Polygone out;
  const Polygone& pts = c.points;
  for (size_t i = 0; i < pts.size(); ++i) {
    const Point &a = pts[i], &b = pts[(i + 1) % pts.size()];
    out.push_back(a);
    for (const char* paroi : {"pb", "gb", "g", "d"}) {
      // Both ends must be on the same wall. Cut or rounded corners fail this test and so never
      // receive an extension.
      if (!surParoi(paroi, a, c.L, c.l) || !surParoi(paroi, b, c.L, c.l)) continue;
      double ta = coordParoi(paroi, a), tb = coordParoi(paroi, b);
      int sens = tb >= ta ? 1 : -1;
      double lo = std::min(ta, tb) - 1e-9, hi = std::max(ta, tb) + 1e-9;
      std::vector<const Extension*> ici;
      // An extension counts only if it fits wholly within the straight part of the wall. With L =
      // 8 and corner radius 1 that part is -3 to 3, so one spanning -3.5 to -1.5 is left out.
      for (const Extension& e : ext)
        if (e.paroi == paroi && e.t0 >= lo && e.t1 <= hi) ici.push_back(&e);
      // Several extensions on one wall must be met in the direction of travel, or the outline
      // would double back between them.
      std::sort(ici.begin(), ici.end(),
                [sens](const Extension* x, const Extension* y) { return sens > 0 ? x->t0 < y->t0 : x->t1 > y->t1; });
      for (const Extension* e : ici)
        for (const Point& q : e->forme(e->pl, sens)) out.push_back(q);
    }
  }
  // An extension that starts right at a corner repeats that corner's point; the clean-up removes
  // such repeats.
  return simplifier(out);
}

// ---- Footprints ------------------------------------------------------------------

namespace {

// Samples n points from a0 to a1, both included, so n must be at least 2. With the centre added
// first, the ring closes as a pie slice; without it, as a segment along the chord.
Polygone arc(Point centre, double r, double a0, double a1, int n, bool avecCentre) {
  Polygone p;
  if (avecCentre) p.push_back(centre);
  for (int k = 0; k < n; ++k) {
    double a = a0 + (a1 - a0) * k / (n - 1);
    p.push_back({centre.x + r * qv::cosinus(a), centre.y + r * qv::sinus(a)});
  }
  return p;
}

// Position along a bench wall (0 at its start corner) as a plan coordinate.
std::string paroiPlage(const std::string& p) { return p == "long" ? "d" : p == "longg" ? "g" : "pb"; }
// Bench positions run from 0 at a corner, plan coordinates from the middle of the wall. With l =
// 4, position 1 on "larg" gives 2 - 1 = 1; with L = 8, position 1 on a long side gives -4 + 1 =
// -3.
double tPlage(const std::string& paroi, double pos, double L, double l) {
  // Across the shallow end, positions start from the right-hand corner.
  return paroi == "larg" ? l / 2 - pos : -L / 2 + pos;
}

}  // namespace

// The result has one entry per element handled, at the same index, and an entry stays empty when
// nothing can be drawn.
std::vector<std::vector<Polygone>> empreintes(const VuePlan& vue, const Implantation& im) {
  std::vector<std::vector<Polygone>> out;
  const size_t nb = vue.nb;
  out.resize(nb);
  const Contour2D& c = vue.contour;
  const double L = c.L, l = c.l;
  const bool rect = vue.rect;
  const std::vector<Plage>& plages = im.plages;
  // Shallow-end box: stairs against the shallow end start after it.
  const double boite = vue.boite;
  // Side for the next stair that states none. It is shared by the lambdas below and changes as
  // elements are drawn, so reordering the loop moves stairs.
  std::string prochain = "d";

  auto placementDe = [&](size_t i) -> const Placement* {
    return i < im.placements.size() && im.placements[i].attache ? &im.placements[i] : nullptr;
  };
  auto plageDe = [&](const Placement* pl) -> const Plage* {
    if (!pl) return nullptr;
    // The bench index is checked here, so a placement pointing at no bench falls back to the
    // drawing without one.
    int k = pl->plage;
    return k >= 0 && k < static_cast<int>(plages.size()) ? &plages[static_cast<size_t>(k)] : nullptr;
  };
  // A straight stair of n treads against the shallow end or a long side.
  auto escalierDroit = [&](std::vector<Polygone>& polys, int n, double w, double g, std::string cote,
                           const std::string& sens, double dist) {
    // Along a long side the treads are strips stacked from the wall inwards; against pb they
    // advance along x from behind the box, with the width limited to l.
    if (sens == "ld" || sens == "lg") {
      std::string paroi = sens == "ld" ? "d" : "g";
      double d0 = borner(dist, 0, std::max(0.0, L - w));
      for (int k = 1; k <= n; ++k)
        polys.push_back(rectangleParoi(paroi, L, l, -L / 2 + d0, -L / 2 + d0 + w, -(k - 1) * g, -k * g));
      return;
    }
    double y0 = cote == "g" ? -l / 2 : l / 2 - std::min(w, l);
    double y1 = y0 + std::min(w, l);
    for (int k = 1; k <= n; ++k)
      polys.push_back({versPoint(-L / 2 + boite + (k - 1) * g, y0), versPoint(-L / 2 + boite + k * g, y0),
                       versPoint(-L / 2 + boite + k * g, y1), versPoint(-L / 2 + boite + (k - 1) * g, y1)});
  };
  // Even an explicit side updates `prochain`: after a stair on d, the next undecided one goes to
  // g.
  auto coteAuto = [&](const std::string& sens) {
    std::string cote = (sens == "d" || sens == "c") ? "d" : sens == "g" ? "g" : prochain;
    prochain = cote == "d" ? "g" : "d";
    return cote;
  };
  auto escalierAngle = [&](std::vector<Polygone>& polys, int n, double g, const std::string& sens) {
    double sy = sens == "g" ? 1 : -1;  // legs run across, away from the corner's side
    Point coin{-L / 2 + boite, sens == "g" ? -l / 2 : l / 2};
    // Each triangle contains the smaller ones, so they are listed from largest to smallest;
    // painting in that order leaves every step visible.
    for (int k = n; k >= 1; --k)
      polys.push_back({coin, versPoint(coin.x + k * g, coin.y), versPoint(coin.x, coin.y + sy * k * g)});
    if (sens != "g") prochain = "g";
  };
  auto escalierRond = [&](std::vector<Polygone>& polys, const PlacementRond& pr) {
    // The disc opens into the pool, square to its wall.
    double face = pr.paroi == "g" ? kPi / 2 : pr.paroi == "d" ? -kPi / 2 : 0;
    Point centre = pointParoi(pr.paroi, L, l, pr.centre, -pr.recul);
    for (int k = pr.n; k >= 1; --k) {
      double r = k * pr.R / pr.n;
      if (pr.demi) polys.push_back(arc(centre, r, face - kPi / 2, face + kPi / 2, 25, false));
      else if (pr.coin == "g") polys.push_back(arc({-L / 2 + pr.recul, -l / 2}, r, 0, kPi / 2, 25, true));
      else polys.push_back(arc({-L / 2 + pr.recul, l / 2}, r, -kPi / 2, 0, 25, true));
    }
  };

  for (size_t i = 0; i < nb; ++i) {
    const Element& el = vue.element(i);
    const std::string& sens = el.sens;
    std::vector<Polygone>& polys = out[i];
    const Placement* pl = placementDe(i);
    const Plage* b = plageDe(pl);
    // The exact placement is used only for a rectangle with a positioned element on an existing
    // bench; otherwise the stair is drawn from its own side settings.
    bool place = rect && pl && pl->positionne && b;
    if (el.est(TypeElement::plage)) {
      if (rect) {
        // Benches refer back to their element by index. A bench may be cut into several pieces,
        // and each gives its own strip reaching lb into the pool.
        for (const Plage& bj : plages) {
          if (bj.element != static_cast<int>(i)) continue;
          const std::string& paroi = bj.paroi;
          double lb = bj.lb;
          for (const auto& m : bj.morceaux) {
            double t0 = tPlage(paroi, m.first, L, l), t1 = tPlage(paroi, m.second, L, l);
            polys.push_back(rectangleParoi(paroiPlage(paroi), L, l, t0, t1, 0, -lb));
          }
        }
      } else {
        // Without straight walls to follow, the bench is shown as a plain rectangle on the lower
        // side, starting at a tenth of the length.
        double la = el.la.v, lb = el.lb.v, x0 = -L / 2 + 0.1 * L;
        polys.push_back({versPoint(x0, -l / 2), versPoint(x0 + la, -l / 2), versPoint(x0 + la, -l / 2 + lb),
                         versPoint(x0, -l / 2 + lb)});
      }
    } else if (el.est(TypeElement::droit)) {
      int n = nombreMarches(el);
      double w = el.w.v, g = el.g.v;
      if (place) {
        const std::string& paroi = b->paroi;
        const std::string pp = paroiPlage(paroi);
        Marches m = geometrieMarches(el, el.type, n, 0);
        // In line, the steps follow one another along the wall and w reaches into the pool.
        // Otherwise w lies along the wall and the steps advance inwards from depth `prof`.
        if (pl->enLigne) {
          double d0 = pl->depart, dir = pl->dir;
          for (int k = 1; k <= n; ++k)
            polys.push_back(rectangleParoi(pp, L, l, tPlage(paroi, d0 + dir * m.S(k - 1), L, l),
                                           tPlage(paroi, d0 + dir * m.S(k), L, l), 0, -w));
        } else {
          double d0 = pl->debut, pr0 = pl->prof;
          for (int k = 1; k <= n; ++k)
            polys.push_back(rectangleParoi(pp, L, l, tPlage(paroi, d0, L, l), tPlage(paroi, d0 + w, L, l),
                                           -(pr0 + m.S(k - 1)), -(pr0 + m.S(k))));
        }
      } else {
        // A long side is passed through without calling coteAuto, so it doesn't affect the
        // alternation.
        std::string cote = (sens == "ld" || sens == "lg") ? sens : coteAuto(sens);
        escalierDroit(polys, n, w, g, cote, sens, el.dist.v);
      }
    } else if (el.est(TypeElement::angle)) {
      int n = nombreMarches(el);
      double g = el.g.v;
      if (place) {
        const std::string& paroi = b->paroi;
        const std::string pp = paroiPlage(paroi);
        double d0 = pl->debut, taille = pl->taille, pr0 = pl->prof;
        bool libre = pl->cote == "libre";
        // On the "libre" side the right angle sits at the far end and the legs run back. With d0 =
        // 1 and taille = 1.5, the corner is at 2.5 and step k reaches 2.5 - k * g.
        double coinPos = libre ? d0 + taille : d0, dir = libre ? -1 : 1;
        for (int k = n; k >= 1; --k)
          polys.push_back({pointParoi(pp, L, l, tPlage(paroi, coinPos, L, l), -pr0),
                           pointParoi(pp, L, l, tPlage(paroi, coinPos + dir * k * g, L, l), -pr0),
                           pointParoi(pp, L, l, tPlage(paroi, coinPos, L, l), -(pr0 + k * g))});
      } else {
        escalierAngle(polys, n, g, sens);
      }
    } else if (el.est(TypeElement::roman)) {
      escalierRond(polys, placementRond(el, vue, im, 0));
    } else if (el.est(TypeElement::poly)) {
      int n = nombreMarches(el);
      double w = el.w.v, p = el.p.v;
      const std::string& forme = el.forme;
      if (forme == "droit") escalierDroit(polys, n, w, p / n, coteAuto(sens), sens, 0);
      else if (forme == "angle") escalierAngle(polys, n, std::max(w, p) / n, sens);
      else escalierRond(polys, placementRond(el, vue, im, 0));
    } else if (el.est(TypeElement::coffre)) {
      double e = el.e.v, lm = std::min(el.lm.v, l);
      bool pb = el.cote == "pb";
      // The same 0.55 gap is used in vuePlan, where the offset is 0.55 plus e, so stairs against
      // pb begin exactly at the box's inner face.
      double x0 = pb ? -L / 2 + 0.55 : L / 2 - 0.55 - e;
      polys.push_back({versPoint(x0, -lm / 2), versPoint(x0 + e, -lm / 2), versPoint(x0 + e, lm / 2),
                       versPoint(x0, lm / 2)});
    } else if (rect && el.traits().exterieur) {
      PlacementParoi pp = placementParoi(el, L, l);
      int n = std::max(1, nombreMarches(el));
      if (el.est(TypeElement::droitExt)) {
        double g = el.g.v;
        for (int k = 1; k <= n; ++k)
          polys.push_back(rectangleParoi(pp.paroi, L, l, pp.centre - pp.demi, pp.centre + pp.demi, (k - 1) * g, k * g));
      } else {
        double R = pp.demi;
        bool droites = el.droites;
        for (int k = 1; k <= n; ++k) {
          Polygone poly;
          // Straight treads cut the disc by chords parallel to the wall; otherwise the steps are
          // concentric half-discs. With R = 1.5 and n = 3, step 2 starts at a chord 0.5 from the
          // wall in the first case and has radius 1 in the second. Step 1 is the whole half-disc
          // in both.
          if (droites) {
            // The outer half-disc beyond the chord of step k.
            double a = (k - 1) * R / n, phi0 = qv::arcsinus(borner(R > 0 ? a / R : 0, -1, 1));
            for (int s = 0; s <= 24; ++s) {
              double phi = phi0 + (kPi - 2 * phi0) * s / 24;
              poly.push_back(pp.point(pp.centre + R * qv::cosinus(phi), R * qv::sinus(phi)));
            }
          } else {
            double r = R - (k - 1) * R / n;
            for (int s = 0; s <= 24; ++s) {
              double phi = kPi * s / 24;
              poly.push_back(pp.point(pp.centre + r * qv::cosinus(phi), r * qv::sinus(phi)));
            }
          }
          polys.push_back(poly);
        }
      }
    } else if (rect && el.est(TypeElement::bac) && el.lb.v > 0 && el.lbac.v > 0) {
      PlacementParoi pp = placementParoi(el, L, l);
      double es = el.epaisseurBac();
      // The strip next to the wall is the planter's own thickness, the second its width lb, since
      // `prof` is the sum of the two.
      polys.push_back(rectangleParoi(pp.paroi, L, l, pp.centre - pp.demi, pp.centre + pp.demi, 0, es));
      polys.push_back(rectangleParoi(pp.paroi, L, l, pp.centre - pp.demi, pp.centre + pp.demi, es, pp.prof));
    }
  }
  return out;
}

VuePlan vuePlanSaisie(const Projet& projet) {
  VuePlan v = vuePlan(projet);
  // The record's own `shape` text decides what is a rectangle here, as the
  // laid area and the cutting plan have always read it (the drawings take a
  // shape the engine does not know for a rectangle, as the measurement does).
  v.rect = texte(projet.json(), "shape", "rect") == "rect";
  return v;
}

// Rebuilds the layout with its figures passed through figureRelue or fini. Benches and placements
// keep their order, since placements refer to benches by index and are themselves looked up by
// element index.
Implantation implantationRelue(const Implantation& im) {
  Implantation r;
  r.plages.reserve(im.plages.size());
  for (const Plage& b : im.plages) {
    Plage c;
    c.element = b.element;
    c.paroi = b.paroi;
    // These two flags are derived again from `paroi` rather than copied, so they can't disagree
    // with it.
    c.larg = c.paroi == "larg";
    c.gauche = c.paroi == "longg";
    c.lim = figureRelue(b.lim);
    c.bs = figureRelue(b.bs);
    c.be = figureRelue(b.be);
    c.la = figureRelue(b.la);
    c.lb = figureRelue(b.lb);
    c.p = figureRelue(b.p);
    c.implantee = b.implantee;
    c.morceaux.reserve(b.morceaux.size());
    for (const auto& mc : b.morceaux) c.morceaux.emplace_back(fini(mc.first), fini(mc.second));
    r.plages.push_back(std::move(c));
  }
  r.placements.reserve(im.placements.size());
  for (const Placement& p0 : im.placements) {
    Placement pl;
    // An unattached placement is still pushed, with default values, to keep later indices aligned.
    // Likewise, position figures are carried over only when the element is positioned, and
    // `depart` only when it is in line.
    if (p0.attache) {
      pl.attache = true;
      pl.plage = p0.plage;
      pl.cote = p0.cote;
      pl.positionne = p0.positionne;
      if (p0.positionne) {
        pl.debut = figureRelue(p0.debut);
        pl.taille = figureRelue(p0.taille);
        pl.prof = figureRelue(p0.prof);
      }
      pl.dir = 1;
      if (p0.enLigne) {
        pl.enLigne = true;
        pl.dir = p0.dir;
        pl.depart = figureRelue(p0.depart);
      }
    }
    r.placements.push_back(std::move(pl));
  }
  return r;
}

// Gathers the plan for the caller as JSON. The outline is given three ways: bare, with the outside
// stairs, and with the planters as well; for a shape other than a rectangle all three are the
// same.
Json geometriePlan(const VuePlan& vue, const Implantation& im) {
  const Contour2D& c = vue.contour;
  Json emp = Json::array();
  for (const auto& polys : empreintes(vue, im)) {
    Json e = Json::array();
    for (const auto& p : polys) e.push_back(polygoneJson(p));
    emp.push_back(std::move(e));
  }
  return Json{{"contour", polygoneJson(c.points)},
              {"L", c.L},
              {"l", c.l},
              {"contourExt", polygoneJson(contourAvecExtensions(vue, false))},
              {"contourExtBacs", polygoneJson(contourAvecExtensions(vue, true))},
              {"empreintes", std::move(emp)}};
}

}  // namespace qv
