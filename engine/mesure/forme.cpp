/*
 * Computes the floor and wall surfaces of a pool and describes its walls as panels that can be
 * measured point by point. `surfacesContour` picks the shape's function, which writes its lines to
 * the survey and fills the `Contour` with perimeter, corners and panels. Each panel carries a rule
 * turning a distance along it into a position on the slope, and the profile turns that into a
 * height. The rule exists twice, in `PanContour::abscisse` and, for panels written by `pansJson`,
 * in `abscissePan`, so both must change together.
 */
#include "maths.hpp"
#include "forme.hpp"
#include "projet_lu.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

const double kPi = 3.14159265358979323846;

// Callers using `cos` or `ar` must still set `A` or `L`, which this leaves alone.
PanContour pan(const std::string& nom, double len, PanContour::Sorte sorte, const Profil& pr, double xlo, double xhi) {
  // hp is monotone along the slope, so its extremes over a stretch are at its ends.
  double ha = pr.hpBorne(xlo), hb = pr.hpBorne(xhi);
  PanContour p;
  p.nom = nom;
  p.len = len;
  p.sorte = sorte;
  p.hMin = std::min(ha, hb);
  p.hMax = std::max(ha, hb);
  return p;
}

PanContour panConstant(const std::string& nom, double len, double h) {
  PanContour p;
  p.nom = nom;
  p.len = len;
  p.sorte = PanContour::Sorte::constante;
  p.h = h;
  p.hMin = p.hMax = h;
  return p;
}

void rectangle(const Bassin& bs, const Profil& pr, Releve& rel, Contour& ct) {
  const double L = pr.L, l = pr.l, h1 = pr.h1, h2 = pr.h2, a = pr.a, b = pr.b, c = pr.c;
  std::string fFond = rel.f(l) + " × " + rel.f(pr.Dv);
  if (!pr.plat())
    fFond += " (a " + rel.f(a) + " + rampe √(" + rel.f(b) + "² + " + rel.f(pr.dh) + "²) = " + rel.f(pr.j) + " + c " +
             rel.f(c) + ")";
  rel.ligne("Bassin", "Fond", fFond, l * pr.Dv);
  // Adds the shallow part, the trapezium under the ramp and the deep part. With `a` 2, `b` 4, `c`
  // 2 and heights 1.2 and 2, that is 2.4 + 6.4 + 4 = 12.8 per wall.
  double long1 = a * h1 + b * (h1 + h2) / 2 + c * h2;
  rel.ligne("Bassin", "Parois longues ×2",
            pr.plat() ? "2 × " + rel.f(L) + " × " + rel.f(h1)
                      : "2 × (" + rel.f(a) + "×" + rel.f(h1) + " + " + rel.f(b) + "×(" + rel.f(h1) + "+" + rel.f(h2) +
                            ")/2 + " + rel.f(c) + "×" + rel.f(h2) + ")",
            2 * long1);
  if (pr.plat()) {
    rel.ligne("Bassin", "Parois de largeur ×2", "2 × " + rel.f(l) + " × " + rel.f(h1), 2 * l * h1);
  } else {
    rel.ligne("Bassin", "Paroi petit bain", rel.f(l) + " × " + rel.f(h1), l * h1);
    rel.ligne("Bassin", "Paroi grand bain", rel.f(l) + " × " + rel.f(h2), l * h2);
  }
  ct.P = 2 * (L + l);
  ct.nAngles = 4;

  const std::string& angles = bs.angles;
  double r = bs.r.v;
  if ((angles == "arrondi" || angles == "pan") && r > 0) {
    bool arrondi = angles == "arrondi";
    // Per corner, `fondMoins` is the floor lost and `k` the wall length lost, that is 2r less the
    // arc or the diagonal. For `r` 1, a rounded corner loses about 0.215 m² and 0.429 m, a cut one
    // 0.5 m² and 0.586 m.
    double fondMoins = arrondi ? (1 - kPi / 4) * r * r : r * r / 2;
    double k = arrondi ? (2 - kPi / 2) * r : (2 - std::sqrt(2.0)) * r;
    std::string nom = arrondi ? "Angles arrondis" : "Pans coupés";
    rel.ligne("Bassin", nom + " : fond en moins",
              arrondi ? "4 × (1 − π/4) × " + rel.f(r) + "²" : "4 × " + rel.f(r) + "² / 2", -4 * fondMoins);
    // Two corners stand at each end, hence 2 × `k` at each height.
    rel.ligne("Bassin", nom + " : paroi en moins",
              rel.f(k, 3) + " × (2×" + rel.f(h1) + " + 2×" + rel.f(h2) + ")", -2 * k * (h1 + h2));
    ct.P -= 4 * k;
    // Each cut replaces one vertical corner by two.
    if (!arrondi) ct.nAngles = 8;
    if (arrondi && r > l / 2) rel.avertir("Le rayon d’angle dépasse la demi-largeur.");
  }

  bool plat = pr.plat();
  // The panels keep full lengths whatever the corners; the corner deduction is in the lines and in
  // `ct.P`.
  ct.pans.push_back(pan("Paroi longue 1", L, PanContour::Sorte::lin, pr, 0, L));
  ct.pans.push_back(pan("Paroi longue 2", L, PanContour::Sorte::lin, pr, 0, L));
  ct.pans.push_back(panConstant(plat ? "Paroi de largeur 1" : "Paroi petit bain", l, h1));
  ct.pans.push_back(panConstant(plat ? "Paroi de largeur 2" : "Paroi grand bain", l, h2));
}

void ovale(const Profil& pr, Releve& rel, Contour& ct) {
  const double A = pr.L / 2, B = pr.l / 2;
  // Perimeter and wall area over 3600 equal steps of the parameter angle.
  double perimetre = 0, paroi = 0;
  // Sampling the middle of each step, `ds` is the arc length √(A² sin² + B² cos²) times the angle
  // step. With `A` = `B` = 2 the sum is 4π, the circle's perimeter.
  for (int k = 0; k < 3600; ++k) {
    double t = (k + 0.5) / 3600 * 2 * kPi;
    double st = A * qv::sinus(t), cb = B * qv::cosinus(t);
    double ds = 2 * std::sqrt(st * st + cb * cb) * kPi / 3600;
    perimetre += ds;
    paroi += ds * pr.hp(A + A * qv::cosinus(t));
  }
  // Floor over 4000 slices along the length, the ramp counted in true length.
  double fond = 0;
  if (A > 0) {
    // Stretches plan area on the ramp to its true length: `b` 4 and `dh` 3 give 1.25.
    double rampe = pr.b > 0 ? std::sqrt(1 + (pr.dh / pr.b) * (pr.dh / pr.b)) : 1;
    for (int k = 0; k < 4000; ++k) {
      double x = (k + 0.5) / 4000 * pr.L;
      double u = (x - A) / A;
      double corde = 2 * B * std::sqrt(std::max(0.0, 1 - u * u));
      if (pr.b > 0 && x > pr.a && x <= pr.a + pr.b) corde *= rampe;
      fond += corde;
    }
    fond *= pr.L / 4000;
  }
  double plan = kPi * A * B;
  rel.ligne("Bassin", "Fond",
            pr.plat() ? "π × " + rel.f(A) + " × " + rel.f(B)
                      : "π × " + rel.f(A) + " × " + rel.f(B) + " = " + rel.f(plan) + " au plan, rampe en vraie longueur",
            fond);
  double moyenne = perimetre > 0 ? paroi / perimetre : 0;
  rel.ligne("Bassin", "Parois",
            "périmètre " + rel.f(perimetre) + " × hauteur locale (moyenne " + rel.f(moyenne) + ")", paroi);
  ct.P = perimetre;
  ct.nAngles = 0;
  PanContour p = pan("Paroi", perimetre, PanContour::Sorte::cos, pr, 0, pr.L);
  p.A = A;
  ct.pans.push_back(std::move(p));
}

void libre(const Bassin& bs, const Profil& pr, Releve& rel, Contour& ct) {
  double P = bs.P.v, S = bs.S.v;
  // Scales the typed plan area by developed over projected length: 30 m² with 8.2 over 8 gives
  // 30.75. Without a length the ratio is 1 and a message asks for it.
  double ratio = pr.L > 0 ? pr.Dv / pr.L : 1;
  rel.ligne("Bassin", "Fond",
            pr.plat() ? rel.f(S) + " m² au plan"
                      : rel.f(S) + " × " + rel.f(ratio, 4) + " (rapport développé / projeté)",
            S * ratio);
  rel.ligne("Bassin", "Parois", rel.f(P) + " × " + rel.f(pr.hm) + " (hauteur moyenne)", P * pr.hm);
  ct.P = P;
  ct.nAngles = bs.nAng.compte();
  PanContour p = pan("Paroi", P, PanContour::Sorte::ar, pr, 0, pr.L);
  p.L = pr.L;
  ct.pans.push_back(std::move(p));
  if (pr.L <= 0) rel.avertir("Indiquez la longueur dans le sens de la pente pour corriger la surface du fond.");
  rel.avertir(
      "Forme libre retirée de l’application : ce chantier enregistré garde son ancien calcul. Pour le refaire, "
      "choisissez Rectangle / carré, Ovale ou Rond.");
  rel.avertir("Forme libre : la matière du fond est estimée sans calepinage, prévoyez 8 à 12 % de chutes.");
}

}  // namespace

Contour surfacesContour(const Projet& p, const Profil& pr, Releve& rel) {
  Contour ct;
  // Missing dimensions only raise a message; the calculation goes on, so the shape functions must
  // accept zeros.
  if (pr.L <= 0 || (pr.forme != "libre" && pr.l <= 0)) rel.avertir("Renseignez les dimensions du bassin.");
  if (pr.forme == "rect") rectangle(p.bassin, pr, rel, ct);
  else if (pr.forme == "libre") libre(p.bassin, pr, rel, ct);
  else ovale(pr, rel, ct);
  // The ramp's slope, with the rivets the laying standard asks for beyond 5 %.
  if (pr.b > 0 && std::fabs(pr.dh) / pr.b > 0.05) {
    std::string phrase = rel.lang == "fr"
                             ? "la NF T54-804 demande de fixer le fond par rivets (5 par mètre linéaire)."
                             : "il est conseillé de fixer le fond par rivets (5 par mètre linéaire) ; vérifiez avec la "
                               "notice du fabricant.";
    if (p.pose.pose != "tendue")
      phrase += " Ils sont déjà comptés dans la ligne « Rivets à frapper », avec ceux des rails.";
    rel.avertir("Pente de " + rel.f(std::fabs(pr.dh) / pr.b * 100, 1) + " % : au-delà de 5 %, " + phrase);
  }
  return ct;
}

// On an oval, `s` = 0 is at the `2 * A` end and half the perimeter is at 0. A free shape goes out
// and back: with `len` 20 and `L` 8, `s` 5 and 15 both give 4. Zero length avoids the division.
double PanContour::abscisse(double s) const {
  switch (sorte) {
    case Sorte::lin: return 0.0 + 1.0 * s;
    case Sorte::cos: return len > 0 ? A + A * qv::cosinus(2 * kPi * s / len) : A;
    case Sorte::ar: {
      double u = len > 0 ? 2 * s / len : 0;
      return L * (u <= 1 ? u : 2 - u);
    }
    case Sorte::constante: break;
  }
  return 0;
}

// The `t` tags and their keys are what `abscissePan` and `hauteurPan` read back.
Json pansJson(const std::vector<PanContour>& pans) {
  Json a = Json::array();
  for (const auto& p : pans) {
    Json x;
    switch (p.sorte) {
      case PanContour::Sorte::lin: x = Json{{"t", "lin"}, {"x0", 0}, {"k", 1}}; break;
      case PanContour::Sorte::constante: x = Json{{"t", "const"}, {"h", p.h}}; break;
      case PanContour::Sorte::cos: x = Json{{"t", "cos"}, {"A", p.A}}; break;
      case PanContour::Sorte::ar: x = Json{{"t", "ar"}, {"L", p.L}}; break;
    }
    a.push_back(Json{{"nom", p.nom}, {"len", p.len}, {"x", std::move(x)}, {"hMin", p.hMin}, {"hMax", p.hMax}});
  }
  return a;
}

// Constant and unknown tags give 0.
double abscissePan(const Json& pan, double s) {
  const Json& x = champ(pan, "x");
  std::string t = texte(x, "t");
  if (t == "lin") return nombre(x, "x0") + nombre(x, "k") * s;
  if (t == "cos") {
    double A = nombre(x, "A"), len = nombre(pan, "len");
    return len > 0 ? A + A * qv::cosinus(2 * kPi * s / len) : A;
  }
  if (t == "ar") {
    double L = nombre(x, "L"), len = nombre(pan, "len");
    double u = len > 0 ? 2 * s / len : 0;
    return L * (u <= 1 ? u : 2 - u);
  }
  return 0;
}

// Constant panels return their stored height without consulting the profile, since their position
// carries no meaning.
double hauteurPan(const Json& pan, const Profil& pr, double s) {
  const Json& x = champ(pan, "x");
  if (texte(x, "t") == "const") return nombre(x, "h");
  return pr.hp(abscissePan(pan, s));
}

// Rebuilds the profile on each call; a loop over many points should build it once and use the
// overload above.
double hauteurPan(const Json& pan, const Json& prof, double s) { return hauteurPan(pan, profilDepuis(prof), s); }

}  // namespace qv
