// Floor strips of rectangles (with the benches cut out), ovals, circles and the
// free shape. The diamond layouts are in bandes_diamant.cpp.
#include <algorithm>
#include <cmath>

#include "arrondis.hpp"
#include "bandes.hpp"
#include "bandes_interne.hpp"
#include "nombres.hpp"

namespace qv {

// Chooses how the floor is covered and returns the direction, strip lengths, material and formula
// text. Rectangles, ovals and circles are laid out both ways and the one using less material is
// kept, unless a flag forces or flips the choice; a free shape gets an area estimate with no
// strips. A rectangle is always planned plainly first, then either replaced by the diamond layout
// or corrected for its benches, not both. Lengths along the pool use the developed length, and
// material is counted at full roll width.
double pasLes(double laize, double rec) { return std::max(0.05, laize - rec); }

namespace bandes {

std::string f2(double v, const std::string& loc) { return formatNombre(v, loc, 2); }
std::string f0(double v, const std::string& loc) { return formatNombre(v, loc, 0); }

int compteLes(double q, const std::string& loc, std::vector<std::string>& warns) {
  double n = plafondCompte(q, 1);
  // Compared as a double before the cast, because converting a value beyond the range of int is
  // undefined. The cap also bounds the callers' loops and lists.
  if (n > kMaxLes) {
    warns.push_back("Trop de lés à découper (" + f0(n, loc) + ") : vérifiez les dimensions du bassin ; seuls les " +
                    f0(kMaxLes, loc) + " premiers sont comptés.");
    return kMaxLes;
  }
  return static_cast<int>(n);
}

std::string listeLongueurs(const std::vector<double>& les, const std::string& loc) {
  std::string s;
  for (size_t i = 0; i < les.size(); ++i) {
    if (i) s += " + ";
    s += f2(les[i], loc);
  }
  return s;
}

}  // namespace bandes

using bandes::f0;
using bandes::f2;

namespace {

// The plain layout of a rectangle in both directions and the one kept.
struct Rectangle {
  bool long_ = true;
  int nL = 1, nT = 1;
  // Suffix L is the layout with strips along the pool, T the one across it; AL and AT are their
  // material areas.
  double lenL = 0, lenT = 0, AL = 0, AT = 0;
  int n() const { return long_ ? nL : nT; }
  double len() const { return long_ ? lenL : lenT; }
};

Rectangle rectangle(const EntreesFond& e, const std::string& loc, std::vector<std::string>& warns) {
  Rectangle r;
  double A = pasLes(e.Wf, e.rec), Dv = e.prof.Dv;
  // Strips along the pool stack across its width, and strips across it stack along Dv. With l = 4,
  // Dv = 8.2, Wf = 1.65, rec = 0.05, deb = 0.1, that is 3 strips of 8.4 against 6 of 4.2: 41.58 m²
  // both ways, and a tie goes lengthwise.
  r.nL = bandes::compteLes((e.prof.l - e.rec) / A, loc, warns);
  r.lenL = std::max(0.0, Dv + 2 * e.deb);
  r.AL = r.nL * e.Wf * r.lenL;
  r.nT = bandes::compteLes((Dv - e.rec) / A, loc, warns);
  r.lenT = std::max(0.0, e.prof.l + 2 * e.deb);
  r.AT = r.nT * e.Wf * r.lenT;
  if (e.motifImpose) {
    r.long_ = true;
  } else {
    r.long_ = r.AL <= r.AT;
    // Inversion flips whichever direction was cheaper, so it does not stand for a fixed direction.
    // An imposed pattern has already settled the matter above.
    if (e.fondInv && !e.inversionRefusee) r.long_ = !r.long_;
  }
  return r;
}

// A bench footprint in the frame of the strips: along their run, across their stacking.
struct Cadre {
  double R = 0, E = 0;  // full run, stacking extent
  struct Rect {
    double r0, r1, s0, s1;
  };
  std::vector<Rect> fps;

  // Usable run of a strip covering [s0, s1] of the stacking axis: footprints
  // covering the whole interval eat into it from either end.
  std::pair<double, double> utile(double s0, double s1) const {
    const double eps = 1e-9;
    double debut = 0, fin = R;
    // One bench can expose another: with 2 to 3 listed before 0 to 2, the start reaches 2 in the
    // first pass and 3 in the second. Each footprint can move each end at most once, which bounds
    // the passes.
    for (size_t tour = 0; tour <= 2 * fps.size() + 1; ++tour) {
      bool change = false;
      for (const auto& f : fps) {
        // A footprint covering only part of the strip's width is ignored, since the rest still
        // needs the full run. One that touches neither end is not deducted either.
        if (f.s0 > s0 + eps || f.s1 < s1 - eps) continue;
        if (f.r0 <= debut + eps && f.r1 > debut + eps) debut = f.r1, change = true;
        if (f.r1 >= fin - eps && f.r0 < fin - eps) fin = f.r0, change = true;
      }
      if (!change) break;
    }
    return {debut, fin};
  }
  double longueur(double s0, double s1) const {
    auto [debut, fin] = utile(s0, s1);
    // Negative when footprints swallow the whole run, because the two ends cross; callers compare
    // against a small positive threshold.
    return fin - debut;
  }
};

void deduireBanquettes(const EntreesFond& e, const Rectangle& plan, ResultatFond& r, const std::string& loc,
                       std::vector<std::string>& warns) {
  Cadre k;
  double Dv = e.prof.Dv;
  k.R = plan.long_ ? Dv : e.prof.l;
  k.E = plan.long_ ? e.prof.l : Dv;
  for (const auto& f : e.banquettes) {
    if (plan.long_) k.fps.push_back({f.x0, f.x1, f.y0, f.y1});
    else k.fps.push_back({f.y0, f.y1, f.x0, f.x1});
  }
  if (k.fps.empty() || !(k.E > 0)) return;
  // Bench edges slice the stacking axis so that the covering footprints do not change within a
  // slice, and one test settles each. For a width of 4 and a full-length bench from 0 to 0.5,
  // laying starts at C = 0.5 and ends at K = 4.
  std::vector<double> coupes{0, k.E};
  for (const auto& f : k.fps) {
    coupes.push_back(std::clamp(f.s0, 0.0, k.E));
    coupes.push_back(std::clamp(f.s1, 0.0, k.E));
  }
  std::sort(coupes.begin(), coupes.end());
  double C = 0, K = 0;
  bool trouve = false;
  for (size_t i = 0; i + 1 < coupes.size(); ++i) {
    double p = coupes[i], q = coupes[i + 1];
    if (q - p <= 1e-9 || k.longueur(p, q) <= 0.005) continue;
    if (!trouve) C = p;
    K = q;
    trouve = true;
  }
  if (!trouve) return;  // nothing left to lay beside the benches: keep the plain strips
  double A = pasLes(e.Wf, e.rec);
  int n = bandes::compteLes((K - C - e.rec) / A, loc, warns);
  std::vector<LeBanquette> les;
  bool marque = false;
  double nouveau = 0;
  for (int i = 0; i < n; ++i) {
    LeBanquette le;
    // Starting at least 1 cm before K keeps the strip's width positive.
    le.debut = std::min(C + i * A, K - 0.01);
    le.w = std::min(e.Wf, K - le.debut);
    auto [d0, d1] = k.utile(le.debut, le.debut + le.w);
    // A strip with no usable run left keeps the full run rather than a crossed, negative one.
    bool pose = d1 - d0 > 0.005;
    le.d0 = pose ? d0 : 0;
    le.d1 = pose ? d1 : k.R;
    double course = le.d1 - le.d0;
    le.lg = std::max(0.0, course + 2 * e.deb);
    le.deduite = course < k.R - 0.005;
    marque = marque || le.deduite;
    nouveau += le.lg;
    les.push_back(le);
  }
  // Same count and nothing shortened: the plain result stands and no bench strips are recorded.
  if (n == plan.n() && !marque) return;
  double ancien = plan.n() * plan.len();
  r.banquettes = les;
  r.nLes = n;
  // U, les and formule keep describing the plain plan; the difference goes on its own line,
  // negative when benches save material. From 25.2 to 23.2 m at Wf = 1.65 gives -3.3 m². Folding
  // it into U as well would count it twice.
  if (std::fabs(nouveau - ancien) > 1e-9) {
    r.ligneBanquettes = true;
    r.m2Banquettes = e.Wf * (nouveau - ancien);
    r.formuleBanquettes = f0(n, loc) + " lés : " + f2(e.Wf, loc) + " × (" + f2(nouveau, loc) + " − " + f2(ancien, loc) + ")";
  }
}

ResultatFond fondRectangle(const EntreesFond& e, const std::string& loc, std::vector<std::string>& warns) {
  ResultatFond r;
  Rectangle plan = rectangle(e, loc, warns);
  r.sens = plan.long_ ? "long" : "larg";
  r.les.assign(static_cast<size_t>(plan.n()), plan.len());
  r.nLes = plan.n();
  r.U = plan.long_ ? plan.AL : plan.AT;
  r.seams = plan.long_ ? (plan.nL - 1) * e.prof.Dv : (plan.nT - 1) * e.prof.l;
  r.formule = f0(plan.n(), loc) + " lés × " + f2(e.Wf, loc) + " × " + f2(plan.len(), loc) +
              (plan.long_ ? " (sens longueur)" : " (sens largeur)");
  // The diamond layout divides by Wf - rec directly, without the minimum of pasLes, so the last
  // test must stay. If any test fails, the plain plan is kept and benches can be deducted.
  if (e.diamant && e.dia.d > 0 && e.dia.p > 0 && e.Wf > e.rec) {
    bandes::diamantRectangle(e, r, loc, warns);
    return r;
  }
  if (!e.banquettes.empty()) deduireBanquettes(e, plan, r, loc, warns);
  return r;
}

// Strips across an extent E of an ellipse, each cut to the longest chord inside it.
struct JeuCorde {
  int n = 0;
  double aire = 0;
  std::vector<double> les;
};

JeuCorde jeuCorde(double E, double F, double etirement, const EntreesFond& e, const std::string& loc,
                  std::vector<std::string>& warns) {
  JeuCorde j;
  double A = pasLes(e.Wf, e.rec);
  j.n = bandes::compteLes((E - e.rec) / A, loc, warns);
  for (int i = 0; i < j.n; ++i) {
    double s0 = -E / 2 + i * A;
    double s1 = std::min(s0 + e.Wf, E / 2);
    // Distance from the centre to the strip's nearest point, where the chord is longest; zero if
    // the strip straddles the centre. For E = 4, F = 8 and a strip from 1.2 to 2, q = 0.6 and the
    // chord is 8 × 0.8 = 6.4.
    double u = (s0 <= 0 && s1 >= 0) ? 0 : std::min(std::fabs(s0), std::fabs(s1));
    double q = u > 0 && E > 0 ? 2 * u / E : 0;
    double lg = std::max(0.0, F * std::sqrt(std::max(0.0, 1 - q * q)) * etirement + 2 * e.deb);
    j.les.push_back(lg);
    j.aire += e.Wf * lg;
  }
  return j;
}

ResultatFond fondOvale(const EntreesFond& e, const std::string& loc, std::vector<std::string>& warns) {
  ResultatFond r;
  double L = e.prof.L;
  // The depth field is required because the fallback in the diamond code describes a rectangle. A
  // circle never takes this path.
  if (e.diamant && e.shape == "ovale" && e.Wf > e.rec && e.profondeur) {
    bandes::diamantOvale(e, r, loc, warns);
    return r;
  }
  // Average stretch due to the floor's slope: L = 8 and Dv = 8.4 give 1.05. It lengthens strips
  // laid along the pool, but for strips across it widens the extent they must cover.
  double y = L != 0 ? e.prof.Dv / L : 1;
  JeuCorde le = jeuCorde(e.prof.l, L, y, e, loc, warns);
  JeuCorde lt = jeuCorde(L * y, e.prof.l, 1, e, loc, warns);
  bool long_ = le.aire <= lt.aire;
  if (e.fondInv) long_ = !long_;
  const JeuCorde& j = long_ ? le : lt;
  r.sens = long_ ? "long" : "larg";
  r.les = j.les;
  r.nLes = j.n;
  r.U = j.aire;
  // Area over roll width estimates the total strip length, and one run is removed because n strips
  // have n - 1 joints: 40 m² at 2 m with L = 8 gives 12 m.
  r.seams = e.Wf > 0 ? std::max(0.0, e.aireFond / e.Wf - (long_ ? L : e.prof.l)) : 0;
  r.formule = f0(j.n, loc) + (long_ ? " lés coupés à la corde (sens longueur)" : " lés coupés à la corde (en travers)");
  return r;
}

ResultatFond fondLibre(const EntreesFond& e, const std::string& loc) {
  ResultatFond r;
  double A = pasLes(e.Wf, e.rec);
  // Overlaps inflate the area by Wf / A, and the overhang follows the measured perimeter: 40 ×
  // 1.65 / 1.6 + 26 × 0.1 = 43.85 m². The strip count stays 0.
  r.U = e.aireFond * e.Wf / A + e.P * e.deb;
  r.seams = e.Wf > 0 ? std::max(0.0, e.aireFond / e.Wf - e.prof.L) : 0;
  r.formule = f2(e.aireFond, loc) + " × " + f2(e.Wf, loc) + "/(" + f2(e.Wf, loc) + " − " + f2(e.rec, loc) + ") + débord";
  return r;
}

}  // namespace

ResultatFond calculerFond(const EntreesFond& e, const std::string& loc, std::vector<std::string>& warns) {
  if (e.shape == "libre") return fondLibre(e, loc);
  if (e.shape == "ovale" || e.shape == "rond") return fondOvale(e, loc, warns);
  // Any other shape name is treated as a rectangle.
  return fondRectangle(e, loc, warns);
}

}  // namespace qv
