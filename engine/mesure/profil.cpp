/*
 * Turns typed pool dimensions into a floor profile that runs from the shallow-end wall (x = 0) to
 * the deep-end wall (x = L), and derives heights, slopes, areas and warnings from it. The profile
 * is read first, because the diamond pit and the safety step are clamped against its lengths and
 * heights. The dimension checks then compare typed figures with these corrected ones and only
 * raise messages. The finished values are written to JSON, and a profile read back from it has its
 * derived lengths computed again rather than loaded.
 */
#include "profil.hpp"
#include "figure.hpp"
#include "projet_lu.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

// Piecewise linear and continuous at both ends of the ramp; outside [0, L] it simply extends the
// end heights. With h1 = 1.2, dh = 0.8, a = 3 and b = 4, x = 5 gives 1.2 + 0.8 × 2 / 4 = 1.6.
double Profil::hp(double x) const {
  if (x <= a) return h1;
  if (x <= a + b) return b > 0 ? h1 + dh * (x - a) / b : h1;
  return h2;
}

double Profil::hpBorne(double x) const { return hp(borner(x, 0, std::max(0.0, L))); }

// Slope of the chord between the two ends, so an interval that straddles a ramp joint gets an
// average, not the ramp's own slope.
double Profil::penteSur(double x0, double x1) const {
  if (!(x1 > x0)) return 0;
  return (hp(x1) - hp(x0)) / (x1 - x0);
}

double Profil::developpe(double x0, double x1) const {
  if (!(x1 > x0)) return 0;
  // Flat before the ramp, sloping on it, flat after it.
  double r0 = std::max(x0, a), r1 = std::min(x1, a + b);
  // Only the part of [x0, x1] lying on the ramp is stretched. With a = 3, b = 4 and dh = 3, the
  // interval 1 to 8 has 4 on the ramp and 3 flat, giving 3 + 4 × 1.25 = 8.
  double rampe = r1 > r0 ? (r1 - r0) : 0;
  double plat = (x1 - x0) - rampe;
  double facteur = b > 0 ? std::sqrt(1 + (dh / b) * (dh / b)) : 1;
  return plat + rampe * facteur;
}

Profil lireProfil(const Bassin& bs, const FondSaisi& fs, Releve& rel) {
  Profil pr;
  pr.forme = code(bs.forme);
  if (bs.forme == FormeBassin::rond) {
    pr.L = pr.l = bs.D.v;
  } else {
    pr.L = bs.L.v;
    // A free shape has no typed width: the mean width S / L stands in, so that L × l gives back
    // the surface. 32 m² over 8 m gives 4 m.
    if (bs.forme == FormeBassin::libre) {
      double S = bs.S.v;
      pr.l = pr.L > 0 ? S / pr.L : 0;
    } else {
      pr.l = bs.l.v;
    }
  }
  pr.h1 = fs.h1.v;
  pr.h2 = fs.h2.v;
  pr.fond = code(fs.fond);
  // The flat floor becomes one shallow zone over the full length, and h2 is overwritten so that dh
  // is 0 and the formulas below need no special case.
  if (pr.fond == "plat") {
    pr.a = pr.L;
    pr.b = pr.c = 0;
    pr.h2 = pr.h1;
  } else if (pr.fond == "pente") {
    pr.a = 0;
    pr.b = pr.L;
    pr.c = 0;
  } else {
    pr.a = std::max(0.0, fs.a.v);
    pr.b = std::max(0.0, fs.b.v);
    // The deep end is what remains, not what was typed; controlerCotes compares the typed length
    // later. With L = 8, a = 3 and b = 6, c is −1, so the ramp is cut to 5. If a alone exceeds L,
    // the ramp vanishes and a becomes L.
    pr.c = pr.L - pr.a - pr.b;
    if (pr.c < -1e-9) {
      rel.avertir("Petit bain + rampe dépassent la longueur du bassin : le grand bain est ramené à 0.");
      pr.b = std::max(0.0, pr.L - pr.a);
      if (pr.b == 0) pr.a = pr.L;
      pr.c = 0;
    } else if (pr.c < 0) {
      // A remainder this close to zero is rounding, so it is dropped without a message.
      pr.c = 0;
    }
  }
  pr.dh = pr.h2 - pr.h1;
  pr.j = std::sqrt(pr.b * pr.b + pr.dh * pr.dh);
  pr.Dv = pr.a + pr.j + pr.c;
  // Mean weighted by zone length, the ramp counting at its middle height. Zones 3, 4, 3 with
  // heights 1.2 and 2 give (3.6 + 6.4 + 6) / 10 = 1.6.
  pr.hm = pr.L > 0 ? (pr.a * pr.h1 + pr.b * (pr.h1 + pr.h2) / 2 + pr.c * pr.h2) / pr.L : pr.h1;
  return pr;
}

// Each length is clamped by the one before it, so the order matters: fa stays within d, r within
// the rest. This keeps de + fa + r = d and g + w + gd = the pool width, with no negative part.
Diamant lireDiamant(const FondSaisi& fs, const Profil& pr) {
  Diamant dm;
  dm.demande = fs.diamant && (pr.forme == "rect" || pr.forme == "ovale");
  if (!dm.demande) return dm;
  dm.d = borner(fs.dL.v, 0, std::max(0.0, pr.L));
  dm.fa = borner(fs.dFL.v, 0, dm.d);
  dm.rest = dm.d - dm.fa;
  if (fs.dR.donnee()) {
    double dR = fs.dR.v;
    dm.r = borner(dR, 0, dm.rest);
    // Noted from the typed value, since after clamping the excess can no longer be seen.
    dm.remonteeTropLongue = dR > dm.rest + 1e-9;
  } else {
    dm.r = dm.rest / 2;
  }
  dm.de = dm.rest - dm.r;
  // A typed total depth wins over dD and is converted to a depth below the deep-end floor: 2.5
  // with h2 = 2 gives 0.5. A total shallower than h2 gives 0.
  dm.p = fs.dT.donnee() ? std::max(0.0, fs.dT.v - pr.h2) : fs.dD.v;
  double lp = std::max(0.0, pr.l);
  dm.w = borner(fs.dFW.v, 0, lp);
  double libre = lp - dm.w;
  double g;
  // The left panel wins if typed, then the right one; with neither, the pit is centred. For a
  // width of 4, a pit of 1 and a right panel of 1, g is 3 − 1 = 2.
  if (fs.dPg.donnee()) g = fs.dPg.v;
  else if (fs.dPd.donnee()) g = libre - fs.dPd.v;
  else g = libre / 2;
  dm.g = borner(g, 0, libre);
  dm.gd = libre - dm.g;
  return dm;
}

MarcheSecu lireMarcheSecu(const FondSaisi& fs, const Profil& pr) {
  MarcheSecu ms;
  ms.active = pr.forme == "rect" && !pr.plat() && fs.msec;
  if (!ms.active) return ms;
  double base = fs.msecL.v;
  // A width typed for one side replaces the common width even when it is 0, which is how a single
  // side is left without a step.
  auto largeur = [&](const Figure& f) { return std::max(0.0, f.donnee() ? f.v : base); };
  ms.mg = largeur(fs.msecLg);
  ms.md = largeur(fs.msecLd);
  ms.mb = largeur(fs.msecLb);
  // The step is never higher than the shallow floor: a smaller typed depth is raised to h1.
  ms.s = fs.msecH.donnee() ? std::max(pr.h1, fs.msecH.v) : pr.h1;
  return ms;
}

Profil lireProfil(const Json& projet, Releve& rel) { return lireProfil(lireBassin(projet), lireFondSaisi(projet), rel); }
Diamant lireDiamant(const Json& projet, const Profil& pr) { return lireDiamant(lireFondSaisi(projet), pr); }
MarcheSecu lireMarcheSecu(const Json& projet, const Profil& pr) { return lireMarcheSecu(lireFondSaisi(projet), pr); }

void controlerCotes(const FondSaisi& fs, const Profil& pr, const Diamant& dm, const MarcheSecu& ms, Releve& rel) {
  const double tol = 0.005;
  auto msec = [&](double m) { return m != 0 ? " + marche de sécurité " + rel.f(m) : std::string(); };
  // pr.c is a remainder and would always add up, so the typed cIn is used. With L = 10, a = 3, b =
  // 4, cIn = 2 and no step, the sum is 9 and the message reports a gap of −1.
  if (pr.fond == "zones" && !dm.demande && fs.cIn.donnee()) {
    double cIn = fs.cIn.v;
    double somme = pr.a + pr.b + cIn + ms.mb;
    if (std::fabs(somme - pr.L) > tol)
      rel.avertir("Erreur de cotes : petit bain " + rel.f(pr.a) + " + rampe " + rel.f(pr.b) + " + grand bain " +
                  rel.f(cIn) + msec(ms.mb) + " = " + rel.f(somme) + " m, alors que la longueur est de " + rel.f(pr.L) +
                  " m (écart " + rel.f(somme - pr.L) + " m).");
  }
  if (!dm.demande) return;
  if (pr.forme == "ovale" && pr.L > 0 && pr.l > 0) {
    double A = pr.L / 2, B = pr.l / 2;
    double xa = pr.L - dm.d + dm.de, xb = xa + dm.fa;
    // Tests a pit corner in the ellipse equation. One side is enough, as the pit is centred on the
    // axis here, and the ellipse is convex, so corners inside mean the whole pit is inside. For an
    // 8 × 4 oval and a pit 2 wide, x = 1 gives 0.5625 + 0.25, which is inside.
    auto dehors = [&](double x) {
      double u = (x - A) / A, v = (dm.w / 2) / B;
      return u * u + v * v > 1 + 1e-9;
    };
    if (dehors(xa) || dehors(xb))
      rel.avertir("Erreur de cotes : le carré de fosse (" + rel.f(dm.fa) + " m × " + rel.f(dm.w) +
                  " m) dépasse le contour de l’ovale ; réduisez-le ou la remontée côté grand bain.");
  }
  // The typed values are needed here: those in dm are already clamped and could not exceed their
  // limits.
  double dL = fs.dL.v, dFL = fs.dFL.v, dFW = fs.dFW.v;
  if (dL > pr.L + 1e-9)
    rel.avertir("Erreur de cotes : la zone diamant (" + rel.f(dL) + " m) dépasse la longueur du bassin (" + rel.f(pr.L) +
                " m).");
  if (dFL > dL + 1e-9)
    rel.avertir("Erreur de cotes : le carré de fosse (" + rel.f(dFL) + " m) dépasse la longueur de la zone diamant (" +
                rel.f(dL) + " m).");
  if (pr.fond == "zones") {
    double cIn = fs.cIn.donnee() ? std::max(0.0, fs.cIn.v) : 0;
    double somme = pr.a + pr.b + dm.fa + dm.r + cIn + ms.mb;
    if (std::fabs(somme - pr.L) > tol)
      rel.avertir("Erreur de cotes : petit bain " + rel.f(pr.a) + " + rampe " + rel.f(pr.b) + " + carré de fosse " +
                  rel.f(dm.fa) + " + remontée côté grand bain " + rel.f(dm.r) + " + plat grand bain " + rel.f(cIn) +
                  msec(ms.mb) + " = " + rel.f(somme) + " m, alors que la longueur est de " + rel.f(pr.L) + " m (écart " +
                  rel.f(somme - pr.L) + " m).");
    // The ramp serves as the pit's descent in this layout, so the zone must equal ramp + pit +
    // rise.
    double zone = pr.b + dm.fa + dm.r;
    if (std::fabs(zone - dm.d) > tol)
      rel.avertir("Erreur de cotes : la zone diamant (" + rel.f(dm.d) + " m) devrait être égale à rampe " + rel.f(pr.b) +
                  " + carré de fosse " + rel.f(dm.fa) + " + remontée côté grand bain " + rel.f(dm.r) + " = " +
                  rel.f(zone) + " m (écart " + rel.f(dm.d - zone) + " m).");
  }
  if (dFW > pr.l + 1e-9)
    rel.avertir("Erreur de cotes : le carré de fosse (" + rel.f(dFW) + " m de large) dépasse la largeur du bassin (" +
                rel.f(pr.l) + " m).");
  bool pg = fs.dPg.donnee(), pd = fs.dPd.donnee();
  if (pr.forme == "rect" && (pg || pd)) {
    double vg = pg ? fs.dPg.v : 0, vd = pd ? fs.dPd.v : 0;
    double m = ms.mg + ms.md;
    double total = vg + std::max(0.0, dFW) + vd + m;
    // With both panels typed the widths must match exactly, within the tolerance. With one, the
    // missing panel counts as 0 and can still absorb a shortfall, so only an excess is an error.
    if (pg && pd) {
      if (std::fabs(total - pr.l) > tol)
        rel.avertir("Erreur de cotes : pan de gauche " + rel.f(vg) + " + carré de fosse " + rel.f(std::max(0.0, dFW)) +
                    " + pan de droite " + rel.f(vd) + (m != 0 ? " + marches de sécurité " + rel.f(m) : std::string()) +
                    " = " + rel.f(total) + " m, alors que la largeur est de " + rel.f(pr.l) + " m (écart " +
                    rel.f(total - pr.l) + " m).");
    } else if (total > pr.l + tol) {
      rel.avertir("Erreur de cotes : les pans et le carré de fosse (" + rel.f(total) +
                  " m) dépassent la largeur du bassin (" + rel.f(pr.l) + " m).");
    }
  }
  if (fs.dT.donnee()) {
    double dT = fs.dT.v;
    if (dT < pr.h2 - 1e-9)
      rel.avertir("Erreur de cotes : la profondeur totale au point bas (" + rel.f(dT) +
                  " m) est inférieure à la hauteur du grand bain (" + rel.f(pr.h2) + " m).");
  }
}

namespace {

// Midpoint rule over 200 steps; 0 for an empty interval.
template <class F>
double integrale(F f, double x0, double x1) {
  if (!(x1 > x0)) return 0;
  const int n = 200;
  double h = (x1 - x0) / n, s = 0;
  // Sampling at mid-step is exact wherever f is linear, so only a step containing a ramp joint
  // carries an error.
  for (int i = 0; i < n; ++i) s += f(x0 + (i + 0.5) * h);
  return s * h;
}

}  // namespace

void lignesMarcheSecu(const Profil& pr, const MarcheSecu& ms, bool adDessus, Releve& rel) {
  if (!ms.active) return;
  double mg = ms.mg, md = ms.md, mb = ms.mb, s = ms.s;
  double rw = pr.l - mg - md;
  int ns = (mg != 0) + (md != 0);
  // No lines when no width is set, when the side steps leave nothing between them, or when the
  // deep-end step would reach back to the start of the ramp.
  if (!(mg + md + mb > 0) || !(rw > 0) || !(pr.L > pr.a + mb)) return;
  // The step starts where the floor reaches its level, found by inverting the ramp: a = 3, b = 4,
  // heights 1.2 to 2 and s = 1.6 give 3 + 4 × 0.5 = 5. The cap on the next line keeps the side
  // lengths up to the deep-end step from going negative.
  double xs = pr.h2 > pr.h1 + 1e-9 ? pr.a + pr.b * borner((s - pr.h1) / (pr.h2 - pr.h1), 0, 1) : pr.a;
  xs = std::min(xs, pr.L - mb);
  auto creux = [&](double x) { return std::max(0.0, pr.hp(x) - s); };
  auto facteur = [&](double x) {
    // Central difference over 2 mm; right at a ramp joint it blends the two slopes.
    double d = (pr.hp(x + 0.001) - pr.hp(x - 0.001)) / 0.002;
    return std::sqrt(1 + d * d);
  };
  // The deep-end strip spans only rw, because the side strips already cover the corners.
  double dessus = (mg + md) * (pr.L - xs) + mb * rw;
  // On the pool side the side risers stop at the face of the deep-end step, whereas the hidden
  // walls in the next line run on to L.
  double contre = (mb > 0 ? rw * creux(pr.L - mb) : 0) + ns * integrale(creux, xs, pr.L - mb);
  double paroi = (mb > 0 ? pr.l : mg + md) * creux(pr.L) + ns * integrale(creux, xs, pr.L);
  double fond = mb * rw * facteur(pr.L - mb / 2) + (mg + md) * integrale(facteur, xs, pr.L);

  // With equal widths the formula shown is a shorter form of the same area: 0.3 wide, 5 long, pool
  // width 4 gives 0.3 × (10 + 4 − 0.6) = 4.02, as does 0.6 × 5 + 0.3 × 3.4.
  bool egales = std::fabs(mg - mb) < 1e-9 && std::fabs(md - mb) < 1e-9;
  std::string fDessus = egales ? rel.f(mb) + " × (2 × " + rel.f(pr.L - xs) + " + " + rel.f(pr.l) + " − 2 × " +
                                     rel.f(mb) + "), à " + rel.f(s) + " m sous margelle"
                               : "(" + rel.f(mg) + " + " + rel.f(md) + ") × " + rel.f(pr.L - xs) + " + " + rel.f(mb) +
                                     " × " + rel.f(rw) + ", à " + rel.f(s) + " m sous margelle";
  LigneReleve& l1 = rel.ligne("Bassin", "Marche de sécurité : dessus", fDessus, dessus);
  l1.ad = adDessus;
  l1.aZfond = true;
  l1.zfond = dessus;
  rel.ligne("Bassin", "Marche de sécurité : contremarche (face côté bassin)",
            rel.f(mb > 0 ? rw : 0) + " × hauteur au grand bain + " + rel.n(ns) +
                " × longueurs × hauteur sous le petit bain",
            contre);
  LigneReleve& l3 = rel.ligne("Bassin", "Marche de sécurité : paroi et fond remplacés",
                              "− paroi sous le niveau du petit bain et fond sous la marche", -(paroi + fond));
  // zfond takes only the floor part, although the line's quantity also deducts the wall.
  l3.aZfond = true;
  l3.zfond = -fond;
}

double penteRampe(const Profil& pr) { return pr.b > 0 ? std::fabs(pr.dh) / pr.b : 0; }

double longueurARiveter(const Bassin& bs, const Profil& pr) {
  // One crosswise fold at each end of the ramp that meets a flat zone, plus both long edges of the
  // ramp. A ramp length of 5, two flats and a width of 4 give 10 + 8 = 18.
  int changements = (pr.a > 0) + (pr.c > 0);
  double largeur = pr.l;
  if (pr.forme == "libre") largeur = pr.L != 0 ? bs.S.v / pr.L : 0;
  return 2 * pr.j + changements * largeur;
}

namespace {
// What a profile read back derives from its figures.
void deriver(Profil& pr) {
  // These formulas repeat those at the end of lireProfil and must change with them, or a reread
  // profile would differ from the one first computed.
  pr.dh = pr.h2 - pr.h1;
  pr.j = std::sqrt(pr.b * pr.b + pr.dh * pr.dh);
  pr.Dv = pr.a + pr.j + pr.c;
  pr.hm = pr.L > 0 ? (pr.a * pr.h1 + pr.b * (pr.h1 + pr.h2) / 2 + pr.c * pr.h2) / pr.L : pr.h1;
}
}  // namespace

Json profJson(const Bassin& bs, const Profil& pr, const Diamant& dm, const MarcheSecu& ms) {
  Json o = Json::object();
  o["L"] = pr.L;
  o["h1"] = pr.h1;
  o["h2"] = pr.h2;
  o["a"] = pr.a;
  o["b"] = pr.b;
  o["c"] = pr.c;
  o["l"] = pr.l;
  o["forme"] = pr.forme;
  o["fond"] = pr.fond;
  o["j"] = pr.j;
  o["Dv"] = pr.Dv;
  o["hm"] = pr.hm;
  o["pente"] = penteRampe(pr);
  o["fixLen"] = longueurARiveter(bs, pr);
  // Written whenever a diamond is requested, even with no depth; "actif" then tells readers that
  // there is no pit to draw or measure.
  if (dm.demande) {
    o["diam"] = Json{{"actif", dm.actif()}, {"d", dm.d},   {"fa", dm.fa}, {"r", dm.r},   {"de", dm.de},
                     {"p", dm.p},           {"w", dm.w},   {"g", dm.g},   {"gd", dm.gd}, {"x0", dm.x0(pr)}};
  } else {
    o["diam"] = nullptr;
  }
  if (ms.active) {
    o["msec"] = Json{{"mg", ms.mg}, {"md", ms.md}, {"mb", ms.mb}, {"s", ms.s}};
  } else {
    o["msec"] = nullptr;
  }
  return o;
}

// Must copy the same fields that profJson writes and profilDepuis reads; a new field belongs in
// all three.
Profil profilRelu(const Profil& p) {
  Profil pr;
  pr.forme = p.forme;
  pr.fond = p.fond;
  pr.L = figureRelue(p.L);
  pr.l = figureRelue(p.l);
  pr.h1 = figureRelue(p.h1);
  pr.h2 = figureRelue(p.h2);
  pr.a = figureRelue(p.a);
  pr.b = figureRelue(p.b);
  pr.c = figureRelue(p.c);
  deriver(pr);
  return pr;
}

// Figures are taken as stored, without the clamping of lireProfil, so they must already be
// consistent.
Profil profilDepuis(const Json& prof) {
  Profil pr;
  pr.forme = texte(prof, "forme", "rect");
  pr.fond = texte(prof, "fond", "zones");
  pr.L = nombre(prof, "L");
  pr.l = nombre(prof, "l");
  pr.h1 = nombre(prof, "h1");
  pr.h2 = nombre(prof, "h2");
  pr.a = nombre(prof, "a");
  pr.b = nombre(prof, "b");
  pr.c = nombre(prof, "c");
  deriver(pr);
  return pr;
}

}  // namespace qv
