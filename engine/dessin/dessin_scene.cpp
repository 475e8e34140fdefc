// The 3D scene: meshes and solids in plan metres, ready to be handed to the
// renderer as they are.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "catalogue.hpp"
#include "dessin.hpp"
#include "dessin_interne.hpp"
#include "maths.hpp"
#include "nombres.hpp"
#include "plan_geo.hpp"
#include "profil_diamant.hpp"

namespace qv {

namespace {

using dessin::fini;
const double kPi = 3.14159265358979323846;

// A tenth of a millimetre is far below what the preview shows and keeps both
// engine builds writing the same figures.
double r4(double x) { return std::round(fini(x) * 1e4) / 1e4; }
double r3(double x) { return std::round(fini(x) * 1e3) / 1e3; }

Json ptsJson(const Polygone& p) {
  Json a = Json::array();
  for (const Point& q : p) a.push_back(Json::array({r4(q.x), r4(q.y)}));
  return a;
}

double distanceSegment(const Point& p, const Point& a, const Point& b) {
  double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
  double t = l2 > 0 ? borner(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0, 1) : 0;
  return hypotenuse(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double distanceContour(const Polygone& c, const Point& p) {
  double d = 1e300;
  for (size_t i = 0; i < c.size(); ++i) d = std::min(d, distanceSegment(p, c[i], c[(i + 1) % c.size()]));
  return c.empty() ? 0 : d;
}

// Extent of the outline across (y) at x, or along (x) at y.
std::pair<double, double> etendue(const Polygone& c, double v, bool selonX) {
  double lo = 1e300, hi = -1e300;
  for (size_t i = 0; i < c.size(); ++i) {
    const Point &a = c[i], &b = c[(i + 1) % c.size()];
    double av = selonX ? a.x : a.y, bv = selonX ? b.x : b.y;
    double aw = selonX ? a.y : a.x, bw = selonX ? b.y : b.x;
    if ((av <= v && bv >= v) || (bv <= v && av >= v)) {
      if (av == bv) {
        lo = std::min({lo, aw, bw});
        hi = std::max({hi, aw, bw});
      } else {
        double w = aw + (v - av) / (bv - av) * (bw - aw);
        lo = std::min(lo, w);
        hi = std::max(hi, w);
      }
    }
  }
  if (lo > hi) return {0, 0};
  return {lo, hi};
}

Polygone sansDoublons(const Polygone& p) {
  Polygone out;
  for (const Point& q : p)
    if (out.empty() || hypotenuse(q.x - out.back().x, q.y - out.back().y) > 1e-9) out.push_back(q);
  while (out.size() > 1 && hypotenuse(out.front().x - out.back().x, out.front().y - out.back().y) <= 1e-9) out.pop_back();
  return out;
}

// Outline moved by `delta` along its outward normals (counter-clockwise
// outline); at a corner the offset is divided by the cosine of half the turn,
// never by less than 0.35, so sharp corners do not shoot out.
Polygone decaler(const Polygone& c0, double delta) {
  Polygone c = sansDoublons(c0), out;
  size_t n = c.size();
  if (n < 3) return c;
  auto normale = [&](size_t i) {
    const Point &a = c[i], &b = c[(i + 1) % n];
    double dx = b.x - a.x, dy = b.y - a.y, l = hypotenuse(dx, dy);
    return l > 0 ? Point{dy / l, -dx / l} : Point{0, 0};
  };
  for (size_t i = 0; i < n; ++i) {
    Point n1 = normale((i + n - 1) % n), n2 = normale(i);
    Point m{n1.x + n2.x, n1.y + n2.y};
    double lm = hypotenuse(m.x, m.y);
    if (lm < 1e-9) m = n1;
    else m = {m.x / lm, m.y / lm};
    double cs = std::max(0.35, m.x * n1.x + m.y * n1.y);
    out.push_back({c[i].x + delta * m.x / cs, c[i].y + delta * m.y / cs});
  }
  return out;
}

class Scene {
 public:
  Scene(const Projet& projet, const MesureDessin& mesure)
      : projet_(projet), mesure_(mesure), vue_(vuePlan(projet)), contour_(vue_.contour) {
    pr_ = mesure.pr;
    dm_ = mesure.dm;
    ms_ = mesure.ms;
    rect_ = vue_.rect;
    ovale_ = rect_ ? nullptr : champDiamantOvale(pr_, dm_);
    L_ = fini(contour_.L);
    l_ = fini(contour_.l);
    Dt_ = std::max({pr_.h1, pr_.h2, 0.5}) + 0.3;
    nb_ = vue_.nb;
    bool fondAD = projet.membranes.fondAntiderapant;
    girons_ = projet.pose.adGirons && !fondAD ? "ad" : "fond";
    fondAD_ = fondAD;
  }

  Json construire();

 private:
  double profondeur(double x, double y) const {
    double u = x + pr_.L / 2;
    double d = pr_.hpBorne(u);
    if (rect_ && dm_.actif()) d += profondeurDiamantRect(pr_, dm_, borner(u, 0, pr_.L), y);
    else if (ovale_) d += ovale_->profondeur(borner(u, 0, pr_.L), y);
    return fini(d);
  }
  // The deepest floor under a footprint, a little lower so no gap shows.
  double fondSous(const Polygone& p) const {
    double d = 0;
    for (const Point& q : p) d = std::max(d, profondeur(q.x, q.y));
    return d + 0.02;
  }
  std::array<double, 3> teinte(double d, double reduction) const {
    double n = std::min(1.0, std::max(0.0, d) / Dt_);
    double a = (d > 0.12 ? 0.66 : 0.9) * (1 - 0.3 * borner(reduction, 0, 1));
    return {(1 - 0.62 * n) * a, (1 - 0.3 * n) * a, (1 - 0.08 * n) * a};
  }
  Json fond() const;
  Json bande(const Polygone& pts, const std::vector<double>& hauts, const std::vector<double>& bas, int rangs) const;
  Json murs() const;
  void elements();
  void prisme(const Polygone& p, double haut, double bas, const std::string& dessus) {
    if (p.size() < 3 || !(bas > haut)) return;
    prismes_.push_back(Json{{"pts", ptsJson(p)}, {"haut", r4(haut)}, {"bas", r4(bas)}, {"dessus", dessus}});
  }
  Json equipements() const;
  Json abaissement(const Polygone& trou, double x0, double x1, double y0, double y1) const;

  const Projet& projet_;
  const MesureDessin& mesure_;
  VuePlan vue_;
  const Contour2D& contour_;
  Profil pr_;
  Diamant dm_;
  MarcheSecu ms_;
  bool rect_ = true, fondAD_ = false;
  std::shared_ptr<const ChampDiamantOvale> ovale_;
  double L_ = 0, l_ = 0, Dt_ = 1;
  size_t nb_ = 0;
  std::string girons_ = "fond";
  Json prismes_ = Json::array();
  Json parois_ = Json::array();
  Json eaux_ = Json::array();
  std::vector<PlacementParoi> ouvertures_;  // exterior stairs opening a wall
  std::vector<double> ouverturesProf_;
};

Json Scene::fond() const {
  const Polygone& c = contour_.points;
  double xmin = 1e300, xmax = -1e300;
  for (const Point& q : c) {
    xmin = std::min(xmin, q.x);
    xmax = std::max(xmax, q.x);
  }
  if (c.empty()) xmin = xmax = 0;
  std::vector<double> xs;
  for (int k = 0; k <= 100; ++k) xs.push_back(xmin + (xmax - xmin) * k / 100);
  // Break lines: the ends of the ramp and of the pit's parts.
  auto ajout = [&](double u) {
    double x = u - pr_.L / 2;
    if (x > xmin && x < xmax) xs.push_back(x);
  };
  if (pr_.b > 0) {
    ajout(pr_.a);
    ajout(pr_.a + pr_.b);
  }
  if (dm_.actif()) {
    ajout(pr_.L - dm_.d);
    ajout(pr_.L - dm_.d + dm_.de);
    ajout(pr_.L - dm_.r);
  }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end(), [](double a, double b) { return std::fabs(a - b) < 1e-9; }), xs.end());
  int div = ovale_ ? 48 : 16;
  Json pos = Json::array(), col = Json::array();
  for (double x : xs) {
    auto [y0, y1] = etendue(c, x, true);
    for (int j = 0; j <= div; ++j) {
      double y = y0 + (y1 - y0) * j / div;
      double d = profondeur(x, y);
      double dist = distanceContour(c, {x, y});
      auto t = teinte(d, 1 - dist / 0.35);
      pos.push_back(r4(x));
      pos.push_back(r4(y));
      pos.push_back(r4(d));
      for (double v : t) col.push_back(r3(v));
    }
  }
  return Json{{"nx", static_cast<int>(xs.size())}, {"ny", div + 1}, {"pos", pos}, {"col", col}};
}

// A strip of wall along `pts`: for each point a column of `rangs` vertices
// from its top depth down to its bottom depth; `s` the distance along.
Json Scene::bande(const Polygone& pts, const std::vector<double>& hauts, const std::vector<double>& bas,
                  int rangs) const {
  Json pos = Json::array(), col = Json::array(), s = Json::array();
  double cumul = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i > 0) cumul += hypotenuse(pts[i].x - pts[i - 1].x, pts[i].y - pts[i - 1].y);
    s.push_back(r4(cumul));
    for (int r = 0; r < rangs; ++r) {
      double d = hauts[i] + (bas[i] - hauts[i]) * r / (rangs - 1);
      auto t = teinte(d, 1 - (bas[i] - d) / 0.35);
      pos.push_back(r4(pts[i].x));
      pos.push_back(r4(pts[i].y));
      pos.push_back(r4(d));
      for (double v : t) col.push_back(r3(v));
    }
  }
  return Json{{"n", static_cast<int>(pts.size())}, {"rangs", rangs}, {"pos", pos}, {"col", col}, {"s", s}};
}

Json Scene::murs() const {
  Polygone pts = reechantillonner(contour_.points, 0.2, 4000);
  if (!pts.empty()) pts.push_back(pts.front());  // closed: the texture runs on across the seam
  std::vector<double> hauts, bas;
  const double e = 1e-6;
  for (const Point& q : pts) {
    double h = 0;
    for (size_t k = 0; k < ouvertures_.size(); ++k) {
      const PlacementParoi& pl = ouvertures_[k];
      bool sur = (pl.paroi == "pb" && std::fabs(q.x + L_ / 2) < e) || (pl.paroi == "gb" && std::fabs(q.x - L_ / 2) < e) ||
                 (pl.paroi == "g" && std::fabs(q.y + l_ / 2) < e) || (pl.paroi == "d" && std::fabs(q.y - l_ / 2) < e);
      double t = (pl.paroi == "pb" || pl.paroi == "gb") ? q.y : q.x;
      if (sur && t >= pl.centre - pl.demi - e && t <= pl.centre + pl.demi + e) h = std::max(h, ouverturesProf_[k]);
    }
    double d = profondeur(q.x, q.y);
    hauts.push_back(std::min(h, d));
    bas.push_back(d);
  }
  return bande(pts, hauts, bas, 7);
}

void Scene::elements() {
  const std::vector<Plage>& plages = mesure_.im.plages;
  const std::vector<Placement>& placements = mesure_.im.placements;
  auto emp = empreintes(vue_, mesure_.im);
  auto plageDe = [&](const Placement* pl) -> const Plage* {
    if (!pl) return nullptr;
    int k = pl->plage;
    return k >= 0 && k < static_cast<int>(plages.size()) ? &plages[static_cast<size_t>(k)] : nullptr;
  };
  for (size_t i = 0; i < nb_ && i < emp.size(); ++i) {
    const Element& el = vue_.element(i);
    const auto& polys = emp[i];
    const bool poly = el.est(TypeElement::poly);
    const Placement* pl = i < placements.size() && placements[i].attache ? &placements[i] : nullptr;
    const Plage* b = plageDe(pl);
    bool place = rect_ && pl && pl->positionne && b;
    double H = dessin::hauteurDe(el, i, mesure_);
    double pBanc = place ? fini(b->p) : 0;
    if (el.est(TypeElement::plage)) {
      double p = el.p.v;
      for (const Plage& bj : plages)
        if (bj.element == static_cast<int>(i)) p = fini(bj.p);
      std::string dessus = el.ad && !fondAD_ ? "ad" : girons_;
      for (const Polygone& q : polys) prisme(q, p, fondSous(q), dessus);
    } else if (el.est(TypeElement::droit) || (poly && el.forme == "droit")) {
      int n = static_cast<int>(polys.size());
      Marches m = geometrieMarches(el, TypeElement::droit, n, H);
      for (int k = 1; k <= n; ++k) {
        double haut = poly ? k * H / (n + 1) : (place ? pBanc : 0) + m.Dk(k);
        prisme(polys[k - 1], haut, fondSous(polys[k - 1]), girons_);
      }
    } else if (el.est(TypeElement::angle) || (poly && el.forme == "angle")) {
      int n = static_cast<int>(polys.size());
      double hc = poly ? H / (n + 1) : el.hc.v;
      bool surBanc = !poly && place && pl->prof <= 1e-9;
      // Footprints come largest first: the k-th from the end is tread k.
      for (int j = 0; j < n; ++j) {
        int k = n - j;
        double haut = std::max(0.0, H - (n - k + 1) * hc);
        double bas = surBanc ? pBanc : fondSous(polys[j]);
        prisme(polys[j], haut, bas, girons_);
      }
    } else if (el.est(TypeElement::roman) || poly) {
      PlacementRond rd = placementRond(el, vue_, mesure_.im, H);
      int n = static_cast<int>(polys.size());
      for (int j = 0; j < n; ++j) {
        int k = n - j;  // largest first
        prisme(polys[j], rd.haut(k), fondSous(polys[j]), girons_);
      }
    } else if (el.est(TypeElement::coffre)) {
      for (const Polygone& q : polys) {
        double bas = fondSous(q);
        prisme(q, std::max(0.2, bas - 0.02 - el.hm.v), bas, "mur");
      }
    } else if (rect_ && el.traits().exterieur) {
      PlacementParoi pp = placementParoi(el, L_, l_);
      int n = std::max(1, nombreMarches(el));
      double hc = el.hc.v, fondEsc = n * hc;
      ouvertures_.push_back(pp);
      ouverturesProf_.push_back(fondEsc);
      bool rings = el.est(TypeElement::romanExt) && !el.droites;
      for (int k = 1; k <= n && k <= static_cast<int>(polys.size()); ++k) {
        if (rings) {
          // Ring k between the outer radius of step k and that of step k+1.
          double R = pp.demi, ro = R - (k - 1) * R / n, ri = R - k * R / n;
          Polygone q;
          for (int s = 0; s <= 24; ++s) {
            double phi = kPi * s / 24;
            q.push_back(pp.point(pp.centre + ro * cosinus(phi), ro * sinus(phi)));
          }
          for (int s = 24; s >= 0 && ri > 1e-9; --s) {
            double phi = kPi * s / 24;
            q.push_back(pp.point(pp.centre + ri * cosinus(phi), ri * sinus(phi)));
          }
          prisme(q, k * hc, fondEsc + 0.05, girons_);
        } else {
          prisme(polys[k - 1], (n - k + 1) * hc, fondEsc + 0.05, girons_);
        }
      }
      // The recess walls around the stair, from the coping to its bottom.
      Polygone bord;
      if (el.est(TypeElement::droitExt)) {
        double a = pp.centre - pp.demi, z = pp.centre + pp.demi;
        bord = {pp.point(a, 0), pp.point(a, pp.prof), pp.point(z, pp.prof), pp.point(z, 0)};
      } else {
        for (int s = 0; s <= 24; ++s) {
          double phi = kPi * s / 24;
          bord.push_back(pp.point(pp.centre - pp.demi * cosinus(phi), pp.demi * sinus(phi)));
        }
      }
      parois_.push_back(bande(bord, std::vector<double>(bord.size(), 0), std::vector<double>(bord.size(), fondEsc), 2));
    } else if (rect_ && el.est(TypeElement::bac) && polys.size() >= 2) {
      PlacementParoi pp = placementParoi(el, L_, l_);
      double hB = el.hB.v, hE = el.hE.v;
      double es = fini(el.epaisseurBac()), ep = 0.15;
      double bas = hB + ep + 0.06;
      prisme(polys[0], 0, bas, "mur");
      prisme(polys[1], hB, hB + ep, "fond");
      double a = pp.centre - pp.demi, z = pp.centre + pp.demi;
      auto rectangle = [&](double t0, double t1, double a0, double a1) {
        return Polygone{pp.point(t0, a0), pp.point(t1, a0), pp.point(t1, a1), pp.point(t0, a1)};
      };
      prisme(rectangle(a - ep, z + ep, pp.prof, pp.prof + ep), hB - hE, bas, "mur");
      prisme(rectangle(a - ep, a, es, pp.prof), hB - hE, bas, "mur");
      prisme(rectangle(z, z + ep, es, pp.prof), hB - hE, bas, "mur");
      double niveau = std::min(hB - 0.02, std::max(hB - hE, 0.0) + 0.11);
      eaux_.push_back(Json{{"pts", ptsJson(polys[1])}, {"d", r4(niveau)}});
    }
  }
  // The safety step runs along the walls around the part deeper than it.
  if (rect_ && ms_.active && pr_.fond != "plat" && pr_.h2 > ms_.s + 1e-6) {
    double u0 = ms_.s < pr_.h1 ? 0 : (pr_.b > 0 && pr_.dh > 0 ? pr_.a + (ms_.s - pr_.h1) / pr_.dh * pr_.b : pr_.a + pr_.b);
    double x0 = u0 - L_ / 2, A = L_ / 2, B = l_ / 2;
    auto boite = [&](double xa, double xb, double ya, double yb) {
      Polygone q{{xa, ya}, {xb, ya}, {xb, yb}, {xa, yb}};
      prisme(q, ms_.s, fondSous(q), girons_);
    };
    if (ms_.mg > 0) boite(x0, A, -B, -B + ms_.mg);
    if (ms_.md > 0) boite(x0, A, B - ms_.md, B);
    if (ms_.mb > 0) boite(A - ms_.mb, A, -B, B);
  }
}

// The garden beyond a single overflow tank whose outer wall is lower than its
// pool-side wall: paving, lawn and hedge beyond the line of the tank's outer
// edge sit lower by the difference, so the tank spills towards lower ground.
// Retaining walls run along that line on both sides of the tank and close the
// paving's gap beside it. Every piece is an axis-aligned rectangle in plan
// metres with the depth of the ground it stands on; the garden's sizes are the
// ones the preview draws (lawn of half-side 3 × max(L, l) + 10, hedge 8 m
// beyond the pool). Null when nothing is lowered.
Json Scene::abaissement(const Polygone& trou, double x0, double x1, double y0, double y1) const {
  if (!rect_) return nullptr;
  const Element* bac = nullptr;
  int nBacs = 0;
  for (size_t i = 0; i < nb_; ++i) {
    const Element& el = vue_.element(i);
    if (el.est(TypeElement::bac) && el.lb.v > 0 && el.lbac.v > 0) {
      ++nBacs;
      bac = &el;
    }
  }
  if (nBacs != 1) return nullptr;
  const double delta = fini(bac->hB.v - bac->hE.v);
  if (!(delta > 1e-4)) return nullptr;
  const PlacementParoi pp = placementParoi(*bac, L_, l_);
  const bool enX = pp.paroi == "pb" || pp.paroi == "gb";
  const double sg = enX ? pp.normale.x : pp.normale.y;
  const double mur = enX ? L_ / 2 : l_ / 2;
  const double ep = 0.15;  // the tank's walls
  // The line runs along the outer edge of the paving's gap around the tank,
  // so that the gap stays whole on the upper ground.
  double aC = pp.prof + ep;
  for (const Point& q : trou) aC = std::max(aC, sg * (enX ? q.x : q.y) - mur);
  const double ligne = sg * (mur + aC);  // plan coordinate of the line

  struct Rect {
    double x0, x1, y0, y1;
  };
  auto rectJson = [](const Rect& r, double d) {
    return Json{{"x0", r4(r.x0)}, {"x1", r4(r.x1)}, {"y0", r4(r.y0)}, {"y1", r4(r.y1)}, {"d", r4(d)}};
  };
  // A rectangle spanned by (t, a) along the tank's wall, as plan bounds.
  auto local = [&](double ta, double tb, double aa, double ab) {
    Point p = pp.point(ta, aa), q = pp.point(tb, ab);
    return Rect{std::min(p.x, q.x), std::max(p.x, q.x), std::min(p.y, q.y), std::max(p.y, q.y)};
  };
  // Each rectangle cut by the line: the part before it stays at 0, the part beyond goes down.
  auto couper = [&](const Rect& r, Json& out, bool trouHaut) {
    double lo = enX ? r.x0 : r.y0, hi = enX ? r.x1 : r.y1;
    double bas0 = sg > 0 ? std::max(lo, ligne) : lo, bas1 = sg > 0 ? hi : std::min(hi, ligne);
    double haut0 = sg > 0 ? lo : std::max(lo, ligne), haut1 = sg > 0 ? std::min(hi, ligne) : hi;
    auto avec = [&](double a, double b) {
      Rect q = r;
      (enX ? q.x0 : q.y0) = a;
      (enX ? q.x1 : q.y1) = b;
      return q;
    };
    if (haut1 - haut0 > 1e-6) {
      Json j = rectJson(avec(haut0, haut1), 0);
      if (trouHaut) j["trou"] = true;
      out.push_back(j);
    }
    if (bas1 - bas0 > 1e-6) out.push_back(rectJson(avec(bas0, bas1), delta));
  };

  Json dallage = Json::array(), pelouse = Json::array(), haies = Json::array(), murs = Json::array();
  couper(Rect{x0, x1, y0, y1}, dallage, true);
  // The tank's outer wall meets the lower ground: the paving runs up to it.
  const double t0 = pp.centre - pp.demi, t1 = pp.centre + pp.demi;
  if (aC - (pp.prof + ep) > 1e-6) dallage.push_back(rectJson(local(t0 - ep, t1 + ep, pp.prof + ep, aC), delta));
  const double C = 3 * std::max(L_, l_) + 10;
  for (const Rect& r : {Rect{-C, C, -C, y0}, Rect{-C, C, y1, C}, Rect{-C, x0, y0, y1}, Rect{x1, C, y0, y1}})
    if (r.x1 - r.x0 > 1e-6 && r.y1 - r.y0 > 1e-6) couper(r, pelouse, false);
  const double hx = L_ / 2 + 8, hy = l_ / 2 + 8, eh = 0.6;
  for (const Rect& r : {Rect{-hx - eh, hx + eh, hy - eh, hy + eh}, Rect{-hx - eh, hx + eh, -hy - eh, -hy + eh},
                        Rect{hx - eh, hx + eh, -hy - eh, hy + eh}, Rect{-hx - eh, -hx + eh, -hy - eh, hy + eh}})
    couper(r, haies, false);
  // Retaining walls 0.2 m thick on the lower side of the line, their cap
  // 3 cm above the paving, their foot under the lower ground.
  const double em = 0.2, cap = -0.03, pied = delta + 0.01, jeu = 0.32;
  auto murJson = [&](const Rect& r) {
    if (r.x1 - r.x0 < 1e-6 || r.y1 - r.y0 < 1e-6) return;
    Polygone q{{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    murs.push_back(Json{{"pts", ptsJson(q)}, {"haut", r4(cap)}, {"bas", r4(pied)}});
  };
  murJson(local(-C, t0 - jeu, aC, aC + em));
  murJson(local(t1 + jeu, C, aC, aC + em));
  murJson(local(t0 - jeu, t0 - ep, jeu, aC + em));
  murJson(local(t1 + ep, t1 + jeu, jeu, aC + em));
  return Json{{"d", r4(delta)}, {"paroi", pp.paroi}, {"ligne", r4(ligne)}, {"dallage", dallage},
              {"pelouse", pelouse}, {"haies", haies}, {"murs", murs}};
}

// Return inlets, skimmers, the light and the floor drain: position, depth and
// the direction they face (into the pool).
Json Scene::equipements() const {
  Json out = Json::array();
  const Polygone& c = contour_.points;
  double banqLarg = -1, lbLarg = 0;
  bool banqDroite = false;
  for (const Plage& bj : mesure_.im.plages) {
    const std::string& paroi = bj.paroi;
    if (paroi == "larg") {
      banqLarg = fini(bj.p);
      lbLarg = fini(bj.lb);
    }
    if (paroi == "long" && bj.bs <= L_ / 2 && bj.be >= L_ / 2) banqDroite = true;
  }
  for (double sy : {-1.0, 1.0}) {
    double y = sy * l_ / 6;
    auto [x0, x1] = etendue(c, y, false);
    double xr = x0, dr = 0.3;
    if (banqLarg >= 0 && banqLarg < 0.45) {
      xr = -L_ / 2 + lbLarg;
      dr = banqLarg + 0.25;
    }
    out.push_back(Json{{"type", "refoulement"}, {"x", r4(xr)}, {"y", r4(y)}, {"d", r4(dr)}, {"nx", 1}, {"ny", 0}});
    out.push_back(Json{{"type", "skimmer"}, {"x", r4(x1)}, {"y", r4(y)}, {"d", 0.16}, {"nx", -1}, {"ny", 0}});
  }
  double cote = banqDroite ? -1 : 1;
  auto [y0, y1] = etendue(c, 0, true);
  double yl = cote > 0 ? y1 : y0;
  double dl = std::min(0.6, profondeur(0, yl) / 2);
  out.push_back(Json{{"type", "projecteur"}, {"x", 0}, {"y", r4(yl)}, {"d", r4(dl)}, {"nx", 0}, {"ny", -cote}});
  double xb = L_ / 6;
  out.push_back(Json{{"type", "bonde"}, {"x", r4(xb)}, {"y", 0}, {"d", r4(profondeur(xb, 0))}, {"nx", 0}, {"ny", 0}});
  return out;
}

Json Scene::construire() {
  Json out = Json::object();
  out["L"] = r4(L_);
  out["l"] = r4(l_);
  out["size"] = r4(std::max({L_, l_, 3.0}));
  out["hm"] = r4((pr_.h1 + pr_.h2) / 2);
  out["h1"] = r4(pr_.h1);
  out["h2"] = r4(pr_.h2);
  out["forme"] = pr_.forme;
  elements();  // first: the exterior stairs open the walls
  out["fond"] = fond();
  out["murs"] = murs();
  out["parois"] = parois_;
  Polygone ext = contourAvecExtensions(vue_, false);
  Polygone extBacs = contourAvecExtensions(vue_, true);
  out["contour"] = ptsJson(contour_.points);
  out["eau"] = Json{{"pts", ptsJson(ext)}, {"d", 0.11}};
  out["margelle"] = Json{{"int", ptsJson(decaler(ext, -0.03))}, {"ext", ptsJson(decaler(ext, 0.32))}};
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const Point& q : extBacs) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  if (extBacs.empty()) x0 = x1 = y0 = y1 = 0;
  // The paving stops at the coping, and around the tanks at their outer walls.
  Polygone trou = decaler(extBacs, 0.32);
  out["dallage"] = Json{{"x0", r4(x0 - 2.2)}, {"x1", r4(x1 + 2.2)}, {"y0", r4(y0 - 2.2)}, {"y1", r4(y1 + 2.2)},
                        {"trou", ptsJson(trou)}};
  out["abaisse"] = abaissement(trou, x0 - 2.2, x1 + 2.2, y0 - 2.2, y1 + 2.2);
  out["prismes"] = prismes_;
  out["eaux"] = eaux_;
  out["equipements"] = equipements();
  Json m = membraneProjet(projet_.json());
  Json mat = Json::object();
  for (const char* z : {"murs", "fond", "ad"}) {
    const Json& zj = champ(champ(m, "zones"), z);
    mat[z] = Json{{"teinte", champ(zj, "teinte")}, {"motif", champ(zj, "motif")}};
  }
  out["materiaux"] = mat;
  return out;
}

}  // namespace

Json scene3d(const Projet& projet, const MesureDessin& mesure) {
  Scene s(projet, mesure);
  return s.construire();
}

}  // namespace qv
