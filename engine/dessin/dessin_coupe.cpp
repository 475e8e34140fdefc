// The longitudinal cross-section, laid out in drawing units.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dessin.hpp"
#include "dessin_interne.hpp"
#include "nombres.hpp"
#include "plan_geo.hpp"

namespace qv {

namespace {

using dessin::fini;

// Drawing units keep two decimals: finer is invisible and only bloats the answer.
double r2(double x) { return std::round(fini(x) * 100) / 100; }

// Counts characters of a UTF-8 text by skipping continuation bytes (10xxxxxx): "remontée 1,00" is
// 14 bytes but 13 characters. `coteJson` estimates text widths from this count, so bytes would
// make accented labels look too wide.
size_t nbCaracteres(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Something standing in the pool, in section coordinates (u along the length
// from the shallow-end wall, d depth below the coping).
struct Forme {
  double u0 = 0, u1 = 0;  // extent
  double haut = 0;        // shallowest depth (label under it)
  std::vector<std::pair<double, double>> points;  // closed outline (u, d)
  std::string etiquette;
  double marge = 0;  // room the label may take beyond the extent
  // Sends the outline to the "tirets" list instead of "elements".
  bool tirets = false;
};

// A horizontal dimension in section metres. The ends may come in either order, as for what lies
// beyond the shallow end; they are sorted once in drawing units.
struct CoteH {
  double u0 = 0, u1 = 0;
  std::string t;
};

struct CoteV {
  double u = 0, d0 = 0, d1 = 0;
  std::string t;
  int cote = 1;     // text on the right (+1) or on the left (−1) of the line
  double dx = 0;    // offset of the line from u, in units
};

// A tank beyond an end wall: `w0` is the wall's position, `sg` the direction away from the pool
// (+1 deep end, −1 shallow end), `e` the wall thickness, `lb` the inner width, `hB` the bottom's
// depth and `hE` the height of the outer side above that bottom.
struct Bac {
  double w0 = 0, sg = 1, e = 0, lb = 0, hB = 0, hE = 0;
};

// Builds one section and serves once: the private steps append to the member lists. `X` and `Y`
// depend on the extents, the depth range and `top_`, so they may be used only after `dessiner` has
// settled all of these. The measurement is held by reference and must outlive the object.
class Coupe {
 public:
  Coupe(const Projet& projet, const MesureDessin& mesure, const std::string& loc)
      : mesure_(mesure), loc_(loc), vue_(vuePlan(projet)) {
    pr_ = mesure.pr;
    pr_.L = std::max(0.0, fini(pr_.L));
    dm_ = mesure.dm;
    ms_ = mesure.ms;
    rect_ = vue_.rect;
    nb_ = vue_.nb;
  }

  Json dessiner();

 private:
  std::string f(double x) const { return formatNombre(fini(x), loc_, 2); }
  // The axis is mirrored so that the shallow end lies on the right: `u0_` falls on 348 and `u1_`
  // on 52. For a section from 0 to 10 m, u = 5 gives 200. The 52 units left on each side hold the
  // texts placed outside.
  double X(double u) const { return 348 - (u - u0_) / (u1_ - u0_) * 296; }
  // Depths always fill 130 units whatever the pool, so the vertical scale differs from the
  // horizontal one. With depths from 0 to 2 m and `top_` at 45, d = 1 gives 110.
  double Y(double d) const { return top_ + (d - dmin_) / (D_ - dmin_) * 130; }
  Json pointJ(double u, double d) const { return Json::array({r2(X(u)), r2(Y(d))}); }
  // Appends a point unless it repeats the last one.
  void suite(Json& pts, double u, double d) const {
    // Compared as numbers: the JSON comparison of two float arrays has not
    // given the same answer in both builds.
    double x = r2(X(u)), y = r2(Y(d));
    // The comparison is made on rounded values, so points closer than the drawing's precision
    // merge too.
    if (!pts.empty()) {
      const Json& b = pts.back();
      if (b.size() == 2 && b[0].get<double>() == x && b[1].get<double>() == y) return;
    }
    pts.push_back(Json::array({x, y}));
  }

  void extensions();
  void elements();
  void ajouterMarches(const std::vector<std::pair<double, double>>& spans, const std::vector<double>& hauts,
                      const std::string& etiquette);
  void cotesBasses();
  Json coteJson(double xa, double xb, double y, const std::string& t, const std::vector<std::pair<double, double>>& rang);
  Json coteVJson(const CoteV& c);

  const MesureDessin& mesure_;
  std::string loc_;
  VuePlan vue_;
  Profil pr_;
  Diamant dm_;
  MarcheSecu ms_;
  bool rect_ = true;
  size_t nb_ = 0;

  double u0_ = 0, u1_ = 0, dmin_ = 0, D_ = 0, top_ = 30;
  // The exterior stair at the shallow end: whether there is one, whether it is straight, its total
  // run, riser height and number of steps. It is part of the membrane outline, not one of the
  // shapes.
  bool rom_ = false, romDroit_ = false;
  double romR_ = 0, romHc_ = 0;
  int romN_ = 0;
  std::vector<Bac> bacs_;
  std::vector<Forme> formes_;
  // Upper dimensions are collected flat and sorted into rows later, whereas each entry of
  // `basses_` is already a finished row, top to bottom.
  std::vector<CoteH> hautes_;
  std::vector<std::vector<CoteH>> basses_;
  std::vector<CoteV> verticales_;
};

// Finds how far the section reaches beyond the pool, before anything is scaled. Only what stands
// outside the two end walls widens it; exterior stairs and tanks on the long sides become dashed
// outlines within the length.
void Coupe::extensions() {
  u0_ = 0;
  u1_ = pr_.L;
  if (!rect_) return;
  const double L = pr_.L, l = pr_.l;
  for (size_t i = 0; i < nb_; ++i) {
    const Element& el = vue_.element(i);
    if (el.traits().exterieur) {
      PlacementParoi pl = placementParoi(el, L, l);
      int n = std::max(1, nombreMarches(el));
      double hc = el.hc.v;
      if (pl.paroi == "pb") {
        if (rom_) continue;  // one stair opens the shallow end in the section
        rom_ = true;
        romDroit_ = el.est(TypeElement::droitExt);
        romN_ = n;
        romHc_ = fini(hc);
        // A straight stair's run is its treads added up, for instance 4 × 0.30 = 1.20 m; any other
        // exterior stair takes its radius.
        romR_ = fini(romDroit_ ? n * el.g.v : el.R.v);
        // 0.15 m of room is kept past the stair: a run of 1.20 m moves the start to −1.35.
        u0_ = std::min(u0_, -(romR_ + 0.15));
      } else {
        Forme fm;
        // Wall placements are measured from the middle of the pool, the section from the shallow
        // end, hence the shift by half the length. With L = 10, a centre at −2 and a half-width of
        // 1 give 2 to 4 m.
        fm.u0 = pl.centre - pl.demi + L / 2;
        fm.u1 = pl.centre + pl.demi + L / 2;
        fm.haut = 0;
        double d = fini(n * hc);
        fm.points = {{fm.u0, 0}, {fm.u1, 0}, {fm.u1, d}, {fm.u0, d}};
        fm.etiquette = "escalier";
        fm.tirets = true;
        formes_.push_back(fm);
        hautes_.push_back({fm.u0, fm.u1, "escalier " + f(fm.u1 - fm.u0)});
      }
    } else if (el.est(TypeElement::bac) && el.lb.v > 0 && el.lbac.v > 0) {
      PlacementParoi pl = placementParoi(el, L, l);
      double es = fini(el.epaisseurBac());
      double hB = fini(el.hB.v), hE = fini(el.hE.v);
      if (pl.paroi == "pb" || pl.paroi == "gb") {
        Bac b;
        b.sg = pl.paroi == "gb" ? 1 : -1;
        b.w0 = pl.paroi == "gb" ? L : 0;
        b.e = es;
        b.lb = fini(el.lb.v);
        b.hB = hB;
        b.hE = hE;
        // Outer end of the tank plus 0.25 m of room. At the deep end with L = 10, e = 0.2 and lb =
        // 0.6 this is 11.05, and only `u1_` moves; a tank at the shallow end moves `u0_`.
        double bout = b.w0 + b.sg * (b.e + b.lb + 0.25);
        u0_ = std::min(u0_, bout);
        u1_ = std::max(u1_, bout);
        // Negative when the outer side rises above the coping; the vertical scale then starts at
        // that height.
        dmin_ = std::min(dmin_, hB - hE);
        bacs_.push_back(b);
      } else {
        Forme fm;
        fm.u0 = pl.centre - pl.demi + L / 2;
        fm.u1 = pl.centre + pl.demi + L / 2;
        fm.points = {{fm.u0, 0}, {fm.u1, 0}, {fm.u1, hB}, {fm.u0, hB}};
        fm.tirets = true;
        formes_.push_back(fm);
        hautes_.push_back({fm.u0, fm.u1, "bac " + f(fm.u1 - fm.u0)});
      }
    }
  }
}

// One box per step, from its top to below the floor (the profile clips it).
void Coupe::ajouterMarches(const std::vector<std::pair<double, double>>& spans, const std::vector<double>& hauts,
                           const std::string& etiquette) {
  if (spans.empty()) return;
  Forme fm;
  fm.u0 = 1e300;
  fm.u1 = -1e300;
  fm.haut = 1e300;
  // One metre below the deepest point, so each box surely crosses the floor line. `D_` must
  // therefore be final before this runs.
  double bas = D_ + 1;
  for (size_t k = 0; k < spans.size(); ++k) {
    // Spans come reversed when a stair runs towards the shallow end, so each is put in order
    // before it serves as an extent.
    double a = std::min(spans[k].first, spans[k].second), b = std::max(spans[k].first, spans[k].second);
    Forme boite;
    boite.u0 = a;
    boite.u1 = b;
    boite.haut = hauts[k];
    boite.points = {{a, hauts[k]}, {b, hauts[k]}, {b, bas}, {a, bas}};
    // The box of a single step carries no label, otherwise each step would try to write one.
    formes_.push_back(boite);
    fm.u0 = std::min(fm.u0, a);
    fm.u1 = std::max(fm.u1, b);
    fm.haut = std::min(fm.haut, hauts[k]);
  }
  // The label and the dimension go with the whole element, carried by an
  // outline-less record.
  fm.etiquette = etiquette;
  formes_.push_back(fm);
  hautes_.push_back({fm.u0, fm.u1, etiquette + " " + f(fm.u1 - fm.u0)});
}

// Turns each element into outlines, labels and dimensions in section metres. Every branch first
// looks for a placement on a bench and otherwise falls back on the element's own side and
// position. Nothing is converted to drawing units here.
void Coupe::elements() {
  const double L = pr_.L;
  const std::vector<Plage>& plages = mesure_.im.plages;
  const std::vector<Placement>& placements = mesure_.im.placements;
  const double boite = vue_.boite;
  const double bas = D_ + 1;

  // Null unless the element is attached to a bench, which also covers an index past the end of the
  // placements.
  auto placementDe = [&](size_t i) -> const Placement* {
    return i < placements.size() && placements[i].attache ? &placements[i] : nullptr;
  };
  auto plageDe = [&](const Placement* pl) -> const Plage* {
    if (!pl) return nullptr;
    int k = pl->plage;
    return k >= 0 && k < static_cast<int>(plages.size()) ? &plages[static_cast<size_t>(k)] : nullptr;
  };
  // A corner stair: tread k (k = 1 at the top) spans `spans[k-1]` at depth z(k).
  auto angle = [&](const std::vector<std::pair<double, double>>& spans, const std::vector<double>& z, double fond) {
    // Draws the whole corner stair as one outline: down the corner line, along each tread and
    // riser, and back at `fond`. The first span starts at the corner, and the treads may run
    // either way from it.
    if (spans.empty()) return;
    Forme fm;
    bool versPlus = spans.back().second >= spans.front().first;
    double coin = spans.front().first;
    fm.points.push_back({coin, fond});
    for (size_t k = 0; k < spans.size(); ++k) {
      fm.points.push_back({spans[k].first, z[k]});
      fm.points.push_back({spans[k].second, z[k]});
    }
    fm.points.push_back({spans.back().second, fond});
    fm.u0 = versPlus ? coin : spans.back().second;
    fm.u1 = versPlus ? spans.back().second : coin;
    fm.haut = *std::min_element(z.begin(), z.end());
    fm.etiquette = "escalier";
    formes_.push_back(fm);
    hautes_.push_back({fm.u0, fm.u1, "escalier " + f(fm.u1 - fm.u0)});
  };
  auto zAngle = [](int n, double H, double hc) {
    std::vector<double> z;
    // Depths are counted up from the foot of the stair. With H = 1.2, n = 3 and hc = 0.3 the
    // treads lie at 0.3, 0.6 and 0.9, the last riser reaching 1.2. Risers adding up to more than H
    // stop at the coping.
    for (int k = 1; k <= n; ++k) z.push_back(std::max(0.0, H - (n - k + 1) * hc));
    return z;
  };

  for (size_t i = 0; i < nb_; ++i) {
    const Element& el = vue_.element(i);
    const std::string& sens = el.sens;
    const bool poly = el.est(TypeElement::poly);
    const Placement* pl = placementDe(i);
    const Plage* b = plageDe(pl);
    // All conditions are needed before the placement's figures are read: a rectangular pool, a
    // settled position and an existing bench.
    bool place = rect_ && pl && pl->positionne && b;
    double H = dessin::hauteurDe(el, i, mesure_);
    std::vector<std::pair<double, double>> spans;
    std::vector<double> hauts;

    if (el.est(TypeElement::droit) || (poly && el.forme == "droit")) {
      int n = nombreMarches(el, poly ? TypeElement::poly : TypeElement::droit);
      Marches m = geometrieMarches(el, TypeElement::droit, n, H);
      double w = el.w.v;
      if (poly) {
        int k = std::max(1, n);
        // k treads need k + 1 risers, since the last one goes down to the floor: H = 1.2 with 3
        // treads gives tops at 0.3, 0.6 and 0.9.
        double g = el.p.v / k, hc = H / (k + 1);
        for (int j = 1; j <= k; ++j) {
          spans.push_back({boite + (j - 1) * g, boite + j * g});
          hauts.push_back(j * hc);
        }
      } else if (place) {
        double p = fini(b->p);
        const std::string& paroi = b->paroi;
        for (int k = 1; k <= n; ++k) {
          if (pl->enLigne) {
            double d0 = pl->depart, dir = pl->dir;
            // The stair runs along the wall, `dir` giving its direction, so the spans may be
            // reversed.
            spans.push_back({d0 + dir * m.S(k - 1), d0 + dir * m.S(k)});
          } else if (paroi == "larg") {
            double pr0 = pl->prof;
            spans.push_back({pr0 + m.S(k - 1), pr0 + m.S(k)});
          } else {
            double d0 = pl->debut;
            // Here the stair descends across the pool, square to the section: its treads share one
            // span and differ only in depth.
            spans.push_back({d0, d0 + w});
          }
          // Tread depths are counted from the bench, so the bench's own depth is added.
          hauts.push_back(p + m.Dk(k));
        }
      } else if (sens == "ld" || sens == "lg") {
        // Keeps the stair inside the length: with L = 8 and w = 2, a distance of 7 becomes 6. The
        // inner maximum keeps the range valid when the stair is longer than the pool.
        double d0 = borner(el.dist.v, 0, std::max(0.0, L - w));
        for (int k = 1; k <= n; ++k) {
          spans.push_back({d0, d0 + w});
          hauts.push_back(m.Dk(k));
        }
        // The distance from the shallow end is shown only when it would not read as zero.
        if (d0 > 0.005) hautes_.push_back({0, d0, f(d0)});
      } else {
        for (int k = 1; k <= n; ++k) {
          spans.push_back({boite + m.S(k - 1), boite + m.S(k)});
          hauts.push_back(m.Dk(k));
        }
      }
      ajouterMarches(spans, hauts, "escalier");
    } else if (el.est(TypeElement::angle) || (poly && el.forme == "angle")) {
      int n = poly ? std::max(1, nombreMarches(el, TypeElement::poly)) : nombreMarches(el, TypeElement::angle);
      double g = poly ? std::max(el.w.v, el.p.v) / n : el.g.v;
      double hc = poly ? H / (n + 1) : el.hc.v;
      double fond = bas;
      if (!poly && place) {
        const std::string& paroi = b->paroi;
        double pr0 = pl->prof;
        // A stair starting right at the wall stands on the bench, so its outline closes at the
        // bench's depth; any other goes below the floor and is clipped there.
        if (pr0 <= 1e-9) fond = fini(b->p);
        if (paroi == "larg") {
          for (int k = 1; k <= n; ++k) spans.push_back({pr0 + (k - 1) * g, pr0 + k * g});
        } else {
          // At the "libre" end the corner is the far one and the treads run back from it: a start
          // of 2, a size of 0.9 and treads of 0.3 give 2.9 to 2.6, then 2.6 to 2.3, then 2.3 to
          // 2.0.
          bool libre = pl->cote == "libre";
          double d0 = pl->debut, coin = libre ? d0 + pl->taille : d0, dir = libre ? -1 : 1;
          for (int k = 1; k <= n; ++k) spans.push_back({coin + dir * (k - 1) * g, coin + dir * k * g});
        }
      } else {
        for (int k = 1; k <= n; ++k) spans.push_back({boite + (k - 1) * g, boite + k * g});
      }
      // The outline, the label and the overall dimension are all added by the local helper, so
      // `ajouterMarches` is not called for corner stairs.
      angle(spans, zAngle(n, H, hc), fond);
    } else if (el.est(TypeElement::roman) || poly) {
      // Against the shallow end (or a bench across it) the steps run from
      // the wall; on a long side they stand centred on their position.
      PlacementRond rd = placementRond(el, vue_, mesure_.im, H);
      for (int k = 1; k <= rd.n; ++k) {
        spans.push_back(rd.travee(k, L));
        hauts.push_back(rd.haut(k));
      }
      ajouterMarches(spans, hauts, "escalier");
    } else if (el.est(TypeElement::plage)) {
      std::vector<std::pair<double, double>> morceaux;
      double p = 0, centre = 0;
      if (rect_) {
        for (const Plage& bj : plages) {
          // Benches are matched by the index of the element that made them, as one element may
          // have produced several.
          if (bj.element != static_cast<int>(i)) continue;
          p = fini(bj.p);
          // A bench across the shallow end is a single piece starting at the wall; one along a
          // side may be cut into several pieces, each drawn and dimensioned on its own.
          if (bj.paroi == "larg") {
            morceaux.push_back({0, fini(bj.lb)});
          } else {
            for (const auto& mc : bj.morceaux) morceaux.push_back(mc);
          }
          centre = bj.paroi == "larg" ? fini(bj.lb) / 2 : (fini(bj.bs) + fini(bj.be)) / 2;
        }
      } else {
        p = el.p.v;
        // Outside rectangular pools there is no resolved layout, so the bench gets a conventional
        // place a tenth along the length: L = 10 and a length of 2 give 1 to 3 m.
        double x0 = 0.1 * L, la = el.la.v;
        morceaux.push_back({x0, x0 + la});
        centre = x0 + la / 2;
      }
      if (morceaux.empty()) continue;
      // An outline-less record spanning all the pieces, so that the label is written once for the
      // bench.
      Forme tout;
      tout.u0 = 1e300;
      tout.u1 = -1e300;
      for (const auto& mc : morceaux) {
        Forme fm;
        fm.u0 = mc.first;
        fm.u1 = mc.second;
        fm.haut = p;
        fm.points = {{mc.first, p}, {mc.second, p}, {mc.second, bas}, {mc.first, bas}};
        formes_.push_back(fm);
        tout.u0 = std::min(tout.u0, mc.first);
        tout.u1 = std::max(tout.u1, mc.second);
        hautes_.push_back({mc.first, mc.second, "banquette " + f(mc.second - mc.first)});
      }
      tout.haut = p;
      tout.etiquette = "banquette";
      formes_.push_back(tout);
      if (p > 0.005) verticales_.push_back({centre, 0, p, f(p), 1, 0});
    } else if (el.est(TypeElement::coffre)) {
      double e = el.e.v, hm = el.hm.v;
      bool pb = el.cote == "pb";
      // The box stands 0.55 m from its end wall: at the deep end with L = 10 and e = 0.6 it starts
      // at 8.85.
      double a = pb ? 0.55 : L - 0.55 - e;
      // The top is `hm` above the floor taken at the box's middle, but at least 0.2 m deep: a
      // floor at 1.5 gives 1.0 for hm = 0.5 and 0.2 for hm = 1.4.
      double haut = std::max(0.2, pr_.hpBorne(a + e / 2) - hm);
      Forme fm;
      fm.u0 = a;
      fm.u1 = a + e;
      fm.haut = haut;
      fm.points = {{a, haut}, {a + e, haut}, {a + e, bas}, {a, bas}};
      fm.etiquette = "coffre";
      // The box is often narrower than its label. On a 10 m section 0.6 m is about 18 units, below
      // the 26 a label requires; 0.4 m more on each side makes it about 41.
      fm.marge = 0.4;
      formes_.push_back(fm);
      hautes_.push_back({a, a + e, "coffre " + f(e)});
    }
  }
}

// Dimension text: on the line when it fits, else just outside one end.
Json Coupe::coteJson(double xa, double xb, double y, const std::string& t,
                     const std::vector<std::pair<double, double>>& rang) {
  if (xa > xb) std::swap(xa, xb);
  double lg = xb - xa;
  // A line under 3 units is dropped. The negated test also rejects a length that is not a number,
  // and callers must expect the null result.
  if (!(lg >= 3)) return Json();
  double n = static_cast<double>(nbCaracteres(t));
  Json c{{"x0", r2(xa)}, {"x1", r2(xb)}, {"y", r2(y)}, {"t", t}};
  // Room is estimated per character, for two text sizes. "a 2,50" has 6 characters: from 34.6
  // units it is written at 8.5, from 27.2 at 7, and below that it goes outside the line.
  if (lg >= 5.1 * n + 4 || lg >= 4.2 * n + 2) {
    c["taille"] = lg >= 5.1 * n + 4 ? 8.5 : 7;
    c["tx"] = r2((xa + xb) / 2);
    c["ty"] = r2(y - 2.5);
    c["ancre"] = "middle";
    return c;
  }
  // The text first goes towards the nearer edge of the drawing, away from the middle at 200.
  bool droite = (xa + xb) / 2 > 200;
  bool voisin = false;
  for (const auto& o : rang) {
    if (o.first == xa && o.second == xb) continue;
    // A neighbour on that side of the same row would be written over, so the text changes sides.
    // The dimension itself is recognised by its identical ends and skipped.
    if (droite ? o.first >= xb - 1e-9 : o.second <= xa + 1e-9) voisin = true;
  }
  if (voisin) droite = !droite;
  double largeur = n * 4.5;
  // Staying within the 400 units comes last and wins over avoiding a neighbour.
  if (droite && xb + 3 + largeur > 400) droite = false;
  else if (!droite && xa - 3 - largeur < 0) droite = true;
  c["taille"] = 7.5;
  c["tx"] = r2(droite ? xb + 3 : xa - 3);
  c["ty"] = r2(y + 2.5);
  c["ancre"] = droite ? "start" : "end";
  return c;
}

Json Coupe::coteVJson(const CoteV& c) {
  double x = X(c.u) + c.dx, y0 = Y(c.d0), y1 = Y(c.d1);
  // Like the horizontal ones, a depth under 3 units is not drawn.
  if (!(std::fabs(y1 - y0) >= 3)) return Json();
  return Json{{"x", r2(x)}, {"y0", r2(y0)}, {"y1", r2(y1)}, {"t", c.t}, {"taille", 7.5},
              {"tx", r2(x + 3 * c.cote)}, {"ty", r2((y0 + y1) / 2 + 2.5)}, {"ancre", c.cote > 0 ? "start" : "end"}};
}

void Coupe::cotesBasses() {
  const double L = pr_.L;
  std::vector<CoteH> rang;
  // Set once the first row is split into parts, or other rows follow; a closing row then gives the
  // totals. Otherwise the total length is already the row itself.
  bool coupe = false;
  if (rom_) rang.push_back({-romR_, 0, romDroit_ ? f(romR_) : "R " + f(romR_)});
  if (pr_.fond == "zones") {
    // The safety step is taken out of the deep zone and cannot exceed it: c = 3 with a step of 0.5
    // is shown as "c" 2.50, then 0.50 against the wall.
    double mb = ms_.active ? std::max(0.0, std::min(ms_.mb, pr_.c)) : 0;
    if (pr_.a > 0.005) rang.push_back({0, pr_.a, "a " + f(pr_.a)});
    if (pr_.b > 0.005) rang.push_back({pr_.a, pr_.a + pr_.b, "rampe " + f(pr_.b)});
    if (pr_.c - mb > 0.005) rang.push_back({pr_.a + pr_.b, L - mb, "c " + f(pr_.c - mb)});
    if (mb > 0.005) rang.push_back({L - mb, L, f(mb)});
    coupe = true;
  } else {
    rang.push_back({0, L, "L " + f(L) + " m"});
  }
  for (const Bac& b : bacs_) {
    rang.push_back({b.w0, b.w0 + b.sg * b.e, f(b.e)});
    rang.push_back({b.w0 + b.sg * b.e, b.w0 + b.sg * (b.e + b.lb), "bac " + f(b.lb)});
    coupe = true;
  }
  basses_.push_back(rang);
  if (dm_.actif()) {
    // The pit is measured back from the deep-end wall. Its full length gets one row and its parts
    // the next, leaving out parts that would read as zero.
    double x0 = L - dm_.d;
    basses_.push_back({{x0, L, "diamant " + f(dm_.d)}});
    std::vector<CoteH> parts;
    if (dm_.de > 0.005) parts.push_back({x0, x0 + dm_.de, "descente " + f(dm_.de)});
    if (dm_.fa > 0.005) parts.push_back({x0 + dm_.de, x0 + dm_.de + dm_.fa, "fosse " + f(dm_.fa)});
    if (dm_.r > 0.005) parts.push_back({L - dm_.r, L, "remontée " + f(dm_.r)});
    if (!parts.empty()) basses_.push_back(parts);
    coupe = true;
  }
  if (coupe) {
    std::vector<CoteH> total{{0, L, "L " + f(L) + " m"}};
    for (const Bac& b : bacs_) total.push_back({b.w0, b.w0 + b.sg * (b.e + b.lb), f(b.e + b.lb)});
    basses_.push_back(total);
  }
}

// The order is essential: the extents come first, then the depth range, then the elements that
// rely on it, then the rows of dimensions, whose number fixes `top_`. Only after that may `X` and
// `Y` be used.
Json Coupe::dessiner() {
  const double L = pr_.L;
  extensions();
  // The deeper of the two walls plus the pit, with 0.1 m as a minimum so that an empty profile
  // still has a height.
  D_ = std::max({pr_.h1, pr_.h2, 0.1}) + (dm_.actif() ? dm_.p : 0);
  for (const Bac& b : bacs_) D_ = std::max(D_, b.hB);
  D_ = fini(D_);
  // These two guards keep `X` and `Y` from dividing by zero. Written as negations, they also catch
  // values that are not numbers.
  if (!(u1_ - u0_ > 1e-9)) u1_ = u0_ + 1;
  if (!(D_ - dmin_ > 1e-9)) D_ = dmin_ + 0.1;
  elements();
  cotesBasses();

  // Upper rows: each dimension in the first row where it stays 12 % of the
  // span away from the others; duplicates within 1 mm are dropped.
  std::vector<CoteH> uniques;
  // Equal extents are not enough to drop a dimension: the text must match too, so a stair and a
  // bench of the same extent both keep theirs.
  for (const CoteH& c : hautes_) {
    bool doublon = false;
    for (const CoteH& o : uniques)
      if (std::fabs(o.u0 - c.u0) < 1e-3 && std::fabs(o.u1 - c.u1) < 1e-3 && o.t == c.t) doublon = true;
    if (!doublon) uniques.push_back(c);
  }
  std::vector<std::vector<CoteH>> rangsHauts;
  // On a 10 m section the gap is 1.2 m: a dimension ending at 3 m lets another into its row only
  // from 4.2 m.
  const double marge = 0.12 * (u1_ - u0_);
  for (const CoteH& c : uniques) {
    bool mis = false;
    for (auto& r : rangsHauts) {
      bool libre = true;
      for (const CoteH& o : r)
        if (c.u0 < o.u1 + marge && o.u0 < c.u1 + marge) libre = false;
      if (libre) {
        r.push_back(c);
        mis = true;
        break;
      }
    }
    if (!mis) rangsHauts.push_back({c});
  }
  // Each upper row pushes the section down by 15 units. Two upper and three lower rows give a top
  // of 60 and a total height of 60 + 130 + 10 + 45 = 245.
  top_ = 30 + 15.0 * static_cast<double>(rangsHauts.size());
  double hauteur = top_ + 130 + 10 + 15.0 * static_cast<double>(basses_.size());

  Json out = Json::object();
  out["h"] = r2(hauteur);
  out["largeur"] = 400;

  // Coping, from the deep-end wall to the start of the drawn pool.
  double debut = rom_ ? -romR_ : 0;
  // With the mirrored axis the deep end has the smaller x, so it is the left edge and the width
  // comes out positive.
  double xa = X(L), xb = X(debut), y0 = Y(0);
  out["margelle"] = Json{{"x", r2(xa)}, {"y", r2(y0 - 6)}, {"w", r2(xb - xa)}, {"h", 6},
                         {"tx", r2((xa + xb) / 2)}, {"ty", 12}, {"t", "margelle"}};

  // Membrane: from the top of the shallow-end wall (or the exterior stair's
  // start) to the top of the deep-end wall. The fill closes along the coping
  // line; the stroke stays open so no closing edge is drawn across the pool.
  Json profil = Json::array();
  if (rom_) {
    double pas = romN_ > 0 ? romR_ / romN_ : 0;
    double u = -romR_, d = 0;
    suite(profil, u, d);
    // Each step goes down first, then forward: a run of 1.20 m in 4 steps starts at −1.20 and
    // reaches the wall line after four treads of 0.30.
    for (int k = 0; k < romN_; ++k) {
      d += romHc_;
      suite(profil, u, d);
      u += pas;
      suite(profil, u, d);
    }
  } else {
    suite(profil, 0, 0);
  }
  suite(profil, 0, pr_.h1);
  if (pr_.a > 0) suite(profil, pr_.a, pr_.h1);
  double finFond = L;
  // The floor stops where the safety step begins; on a "plat" floor the step is left out of the
  // outline.
  if (ms_.active && ms_.mb > 0 && pr_.fond != "plat") finFond = std::max(0.0, L - ms_.mb);
  // When some flat deep zone is left, the floor reaches full depth and stays there. Otherwise the
  // step cuts into the slope, and the depth at the cut is read from the profile.
  if (pr_.a + pr_.b < finFond) {
    suite(profil, pr_.a + pr_.b, pr_.h2);
    suite(profil, finFond, pr_.h2);
  } else {
    suite(profil, finFond, pr_.hpBorne(finFond));
  }
  if (finFond < L) {
    // The step's top cannot be shallower than the shallow end's depth. The floor point is then
    // held at or below it, so the riser does not turn downwards.
    double sd = std::max(ms_.s, pr_.h1);
    suite(profil, finFond, std::max(pr_.hpBorne(finFond), sd));
    suite(profil, finFond, sd);
    suite(profil, L, sd);
  }
  suite(profil, L, 0);
  out["profil"] = profil;

  if (dm_.actif()) {
    double x0 = L - dm_.d, bas = pr_.h2 + dm_.p;
    // The pit is a separate path hanging from the `h2` level; the membrane outline above passes
    // over it. The key is present even without a pit, then null.
    out["diamant"] = Json::array({pointJ(x0, pr_.h2), pointJ(x0 + dm_.de, bas), pointJ(L - dm_.r, bas), pointJ(L, pr_.h2)});
  } else {
    out["diamant"] = nullptr;
  }

  Json bacs = Json::array();
  for (const Bac& b : bacs_) {
    double xa2 = X(b.w0), xb2 = X(b.w0 + b.sg * b.e);
    double e1 = b.w0 + b.sg * b.e, e2 = b.w0 + b.sg * (b.e + b.lb);
    // The tank's outline is left open at the top: down the pool side, along the bottom and up the
    // outer side by `hE`.
    bacs.push_back(Json{{"mur", Json{{"x", r2(std::min(xa2, xb2))}, {"y", r2(Y(0))}, {"w", r2(std::fabs(xb2 - xa2))},
                                     {"h", r2(Y(b.hB) - Y(0))}}},
                        {"chemin", Json::array({pointJ(e1, 0), pointJ(e1, b.hB), pointJ(e2, b.hB), pointJ(e2, b.hB - b.hE)})}});
    // These depths join the list here, so this loop must run before the vertical dimensions are
    // written out.
    verticales_.push_back({b.w0 + b.sg * (b.e + b.lb / 2), 0, b.hB, f(b.hB), 1, 0});
    verticales_.push_back({e2, b.hB - b.hE, b.hB, f(b.hE), b.sg > 0 ? -1 : 1, b.sg > 0 ? -6.0 : 6.0});
  }
  out["bacs"] = bacs;

  // Elements, then their labels where there is room.
  Json formes = Json::array(), tirets = Json::array(), etiquettes = Json::array();
  std::vector<std::pair<double, double>> posees;
  for (const Forme& fm : formes_) {
    if (!fm.points.empty()) {
      Json pts = Json::array();
      for (const auto& q : fm.points) pts.push_back(pointJ(q.first, q.second));
      (fm.tirets ? tirets : formes).push_back(pts);
    }
    if (fm.etiquette.empty()) continue;
    // The mirrored axis turns the larger u into the left edge.
    double xl = X(fm.u1 + fm.marge), xr = X(fm.u0 - fm.marge);
    if (std::fabs(xr - xl) < 26) continue;
    double x = (xl + xr) / 2, y = Y(fm.haut) + 11;
    bool pris = false;
    // A label within 40 by 18 units of one already placed is dropped, so earlier elements keep
    // theirs and neighbouring ones do not overprint.
    for (const auto& q : posees)
      if (std::fabs(q.first - x) < 40 && std::fabs(q.second - y) < 18) pris = true;
    if (pris) continue;
    posees.push_back({x, y});
    etiquettes.push_back(Json{{"x", r2(x)}, {"y", r2(y)}, {"t", fm.etiquette}});
  }
  out["elements"] = formes;
  out["tirets"] = tirets;
  out["etiquettes"] = etiquettes;

  // Dimensions: upper rows over the coping, then the lower chains.
  Json cotes = Json::array(), rappels = Json::array();
  // Extension lines stop 7 units above the coping band, itself 6 units thick.
  double basRappel = Y(0) - 6 - 7;
  for (size_t r = 0; r < rangsHauts.size(); ++r) {
    // Rows are 15 units apart, the same step that moved `top_`, so the last one ends up 17 units
    // above the coping line.
    double y = 28 + 15.0 * static_cast<double>(r);
    std::vector<std::pair<double, double>> xs;
    for (const CoteH& c : rangsHauts[r]) xs.push_back({std::min(X(c.u0), X(c.u1)), std::max(X(c.u0), X(c.u1))});
    for (size_t k = 0; k < rangsHauts[r].size(); ++k) {
      // The whole row is passed along so that a text placed outside its line can avoid its
      // neighbours.
      Json c = coteJson(xs[k].first, xs[k].second, y, rangsHauts[r][k].t, xs);
      if (c.is_null()) continue;
      c["rang"] = "haut";
      cotes.push_back(c);
      for (double x : {xs[k].first, xs[k].second})
        rappels.push_back(Json{{"x", r2(x)}, {"y0", r2(y)}, {"y1", r2(basRappel)}});
    }
  }
  for (size_t r = 0; r < basses_.size(); ++r) {
    // The first lower row lies 21 units below the section. The last one ends 4 units above the
    // drawing's total height, so this offset and that height must change together.
    double y = top_ + 140 + 15.0 * static_cast<double>(r) + 11;
    std::vector<std::pair<double, double>> xs;
    for (const CoteH& c : basses_[r]) xs.push_back({std::min(X(c.u0), X(c.u1)), std::max(X(c.u0), X(c.u1))});
    for (size_t k = 0; k < basses_[r].size(); ++k) {
      Json c = coteJson(xs[k].first, xs[k].second, y, basses_[r][k].t, xs);
      if (c.is_null()) continue;
      c["rang"] = "bas";
      cotes.push_back(c);
    }
  }
  out["cotes"] = cotes;
  out["rappels"] = rappels;

  // Depths: the two end walls outside the drawing (inside when a tank or a
  // stair stands beyond them), the pit's total depth.
  bool dehorsPb = !rom_, dehorsGb = true;
  // A tank at either end takes the place outside that wall, so its depth is written on the inner
  // side instead.
  for (const Bac& b : bacs_) (b.sg > 0 ? dehorsGb : dehorsPb) = false;
  std::vector<CoteV> vs;
  // On the mirrored axis a positive offset at the shallow end points out of the pool, and at the
  // deep end into it, hence the opposite signs below.
  vs.push_back({0, 0, pr_.h1, f(pr_.h1), dehorsPb ? 1 : -1, dehorsPb ? 8.0 : -8.0});
  vs.push_back({L, 0, pr_.h2, f(pr_.h2), dehorsGb ? -1 : 1, dehorsGb ? -8.0 : 8.0});
  // The pit's depth is shown at the middle of its flat bottom and counted from the coping, not
  // from the surrounding floor.
  if (dm_.actif()) vs.push_back({L - dm_.r - dm_.fa / 2, 0, pr_.h2 + dm_.p, f(pr_.h2 + dm_.p), 1, 0});
  for (const CoteV& c : verticales_) vs.push_back(c);
  Json cv = Json::array();
  for (const CoteV& c : vs) {
    Json j = coteVJson(c);
    if (!j.is_null()) cv.push_back(j);
  }
  out["cotesV"] = cv;
  out["rangsHauts"] = static_cast<int>(rangsHauts.size());
  out["rangsBas"] = static_cast<int>(basses_.size());
  return out;
}

}  // namespace

Json coupeLongitudinale(const Projet& projet, const MesureDessin& mesure, const std::string& loc) {
  Coupe c(projet, mesure, loc);
  return c.dessiner();
}

}  // namespace qv
