// Floor strips of a pool with the pointed-diamond pit: the sloping side panels
// of a rectangle run along the pool, everything else runs across, following
// the developed centre line so that no strip comes short in the pit.
#include <algorithm>
#include <cmath>

#include "arrondis.hpp"
#include "bandes.hpp"
#include "bandes_interne.hpp"

namespace qv::bandes {

// Cuts the floor of a pool with a diamond pit into strips and fills the caller's result with their
// details, lengths and material. Both layouts develop the centre line into a table of position
// against slope length, step along it by roll width less overlap, and size each crosswise strip
// from the floor's width over its span. The rectangle lays its sloping side panels first; the oval
// measures developed chords instead. The detail list feeds the totals, so it must be complete
// before they are drawn up. The spacing is used as a divisor without a floor, so callers enter
// only with a roll wider than the overlap.
double facteurLong(const Diamant& z, double L, double x) {
  double z0 = L - z.d;
  if (x < z0) return 0;
  if (x < z0 + z.de) return z.de <= 1e-6 ? 1 : (x - z0) / z.de;
  if (x <= z0 + z.de + z.fa) return 1;
  // Falls back to 0 at x = L when de + fa + r equals d. Outside that range the value can leave 0
  // to 1, so both users clamp it.
  return z.r <= 1e-6 ? 1 : (L - x) / z.r;
}

namespace {

// Depth the pit adds on a rectangle, when the caller gave no field of its own.
double profondeurRectangle(const EntreesFond& e, double x, double y) {
  const Diamant& z = e.dia;
  double y0 = -e.prof.l / 2 + z.g;
  double fy = 1;
  // Full depth over the flat width w, fading to nothing at the wall: with g = 1, a point 0.5
  // outside the flat gets 0.5. A panel of no width counts as a vertical side, which also avoids
  // dividing by zero.
  if (y < y0) fy = z.g > 1e-6 ? 1 - (y0 - y) / z.g : 1;
  else if (y > y0 + z.w) fy = z.gd > 1e-6 ? 1 - (y - y0 - z.w) / z.gd : 1;
  // The smallest factor wins, so the end slopes and side slopes meet along an edge: 0.5 along and
  // 0.8 across give half of p.
  double f = std::min({1.0, facteurLong(z, e.prof.L, x), fy});
  return z.p * std::clamp(f, 0.0, 1.0);
}

double profondeur(const EntreesFond& e, double x, double y) {
  if (e.profondeur) return fini(e.profondeur(x, y));
  return profondeurRectangle(e, x, y);
}

// The floor's centre line, developed: positions x and the length run up to each.
struct LigneCentrale {
  std::vector<double> x, S;
  double T = 0;

  double position(double s) const {
    if (s <= 0) return x.front();
    if (s >= T) return x.back();
    // First entry beyond s, so s lies between S[k-1] and S[k]. With S = 0, 5, 10 and x = 0, 4, 8,
    // s = 7.5 gives 4 + 2.5/5 × 4 = 6.
    size_t k = static_cast<size_t>(std::upper_bound(S.begin(), S.end(), s) - S.begin());
    if (k == 0) return x.front();
    if (k >= S.size()) return x.back();
    double ds = S[k] - S[k - 1];
    if (ds <= 0) return x[k];
    return x[k - 1] + (s - S[k - 1]) / ds * (x[k] - x[k - 1]);
  }
};

LigneCentrale ligneCentrale(const EntreesFond& e, int pas) {
  LigneCentrale c;
  double L = std::max(0.0, e.prof.L);
  double zPrec = 0;
  for (int k = 0; k <= pas; ++k) {
    double x = L * k / pas;
    // The pool's own depth and the pit's are added before measuring, so both slopes lengthen the
    // line.
    double z = e.prof.hp(x) + profondeur(e, x, 0);
    c.x.push_back(x);
    if (k == 0) c.S.push_back(0);
    else {
      double dx = L / pas, dz = z - zPrec;
      c.S.push_back(c.S.back() + std::sqrt(dx * dx + dz * dz));
    }
    zPrec = z;
  }
  c.T = c.S.back();
  return c;
}

std::string zoneDe(const EntreesFond& e, double xa, double xb) {
  double z0 = e.prof.L - e.dia.d;
  // Only a strip wholly before the pit or wholly on the final rise gets those names; one that
  // straddles a limit belongs to the diamond.
  if (xb <= z0 + 1e-9) return "fond";
  if (xa >= z0 + e.dia.de + e.dia.fa - 1e-9) return "remontée";
  return "pointe de diamant";
}

// Strips across, each as long as the widest of 17 samples over its span.
template <class Largeur>
void lesEnTravers(const EntreesFond& e, const LigneCentrale& c, Largeur largeur, std::vector<LeDetaille>& det,
                  const std::string& note, const std::string& noteCourte, double pleine, const std::string& loc,
                  std::vector<std::string>& warns) {
  double A = e.Wf - e.rec;
  // n strips cover n × A + rec, hence the overlap taken off first: T = 12, Wf = 2.05 and rec =
  // 0.05 need 11.95 / 2, so 6 strips.
  int n = compteLes((c.T - e.rec) / A, loc, warns);
  for (int i = 0; i < n; ++i) {
    // Strips advance in developed length but the width is a function of x, so both edges are
    // converted. The cap at T ends the last strip at the far wall.
    double xa = c.position(i * A), xb = c.position(std::min(c.T, i * A + e.Wf));
    double lg = 0;
    for (int j = 0; j <= 16; ++j) lg = std::max(lg, fini(largeur(xa + j * (xb - xa) / 16)));
    LeDetaille le;
    le.lg = lg;
    le.w = i < n - 1 ? e.Wf : c.T - i * A;
    le.nom = "Fond, lé " + std::to_string(i + 1) + "/" + std::to_string(n) + " (" + zoneDe(e, xa, xb) + ")";
    le.note = (noteCourte.empty() || lg >= pleine - 1e-9) ? note : noteCourte;
    det.push_back(le);
  }
}

void finir(ResultatFond& r, const EntreesFond& e) {
  r.sens = "larg";
  r.les.clear();
  double somme = 0;
  for (const auto& le : r.det) r.les.push_back(le.lg), somme += le.lg;
  // Material is counted at full roll width, even for a last strip whose w is narrower.
  r.U = e.Wf * somme;
  r.nLes = static_cast<int>(r.det.size());
  r.banquettes.clear();
}

}  // namespace

void diamantRectangle(const EntreesFond& e, ResultatFond& r, const std::string& loc, std::vector<std::string>& warns) {
  const Diamant& z = e.dia;
  double A = e.Wf - e.rec;
  r.det.clear();
  const struct {
    double g;
    const char* cote;
  } pans[] = {{z.g, "de gauche"}, {z.gd, "de droite"}};
  for (const auto& pan : pans) {
    if (!(pan.g > 1e-6)) continue;
    // Slope length from wall foot to pit bottom: g = 1.2 and p = 1.6 give 2.
    double s = std::sqrt(pan.g * pan.g + z.p * z.p);
    int n = compteLes((s - e.rec) / A, loc, warns);
    for (int i = 0; i < n; ++i) {
      LeDetaille le;
      le.w = i < n - 1 ? e.Wf : s - i * A;
      // The panel narrows from d at the wall to d - de - r at the bottom. Each strip is measured
      // at its edge nearest the wall, its longest: d = 6, de + r = 3, s = 2, A = 1.5 give 6 - 0.75
      // × 3 = 3.75 for the second, plus overlap and overhang.
      le.lg = std::max(0.0, z.d - std::min(1.0, i * A / s) * (z.de + z.r) + e.rec + e.deb);
      le.nom = std::string("Pan incliné ") + pan.cote + ", lé " + std::to_string(i + 1) + "/" + std::to_string(n);
      le.note = "posé dans le sens de la longueur, depuis le pied de paroi, débord et recouvrement compris";
      r.det.push_back(le);
    }
  }
  LigneCentrale c = ligneCentrale(e, 480);
  double L = e.prof.L, pleine = e.prof.l + 2 * e.deb;
  auto largeur = [&](double x) {
    if (x < L - z.d) return pleine;
    // Inside the pit the strip spans the flat plus the part of the sides not yet sloping, and laps
    // onto the panels instead of up the walls: l = 4, w = 2, f = 0.5 give 3 + 2 × rec.
    double f = std::clamp(facteurLong(z, L, x), 0.0, 1.0);
    return z.w + (1 - f) * (e.prof.l - z.w) + 2 * e.rec;
  };
  lesEnTravers(e, c, largeur, r.det, "posé dans le sens de la largeur, débord compris",
               "posé dans le sens de la largeur, recouvrement sur les pans compris", pleine, loc, warns);
  finir(r, e);
  r.formule = "pointe de diamant : " + f0(r.nLes, loc) + " lés de " + f2(e.Wf, loc) +
              " en pleine laize, pans dans la longueur, le reste dans la largeur : " + listeLongueurs(r.les, loc) + " m";
}

void diamantOvale(const EntreesFond& e, ResultatFond& r, const std::string& loc, std::vector<std::string>& warns) {
  r.det.clear();
  LigneCentrale c = ligneCentrale(e, 240);
  double A = e.prof.L / 2, B = e.prof.l / 2;
  auto largeur = [&](double x) {
    double q = A > 0 ? (x - A) / A : 1;
    double corde = 2 * B * std::sqrt(std::max(0.0, 1 - q * q));
    if (!(corde > 0)) return 2 * e.deb;
    // The chord is measured as 48 sloping segments. Only the pit's depth matters here, since the
    // pool's own depth depends on x alone and cancels out across the width.
    double dy = corde / 48, total = 0;
    double avant = profondeur(e, x, -corde / 2);
    for (int k = 1; k <= 48; ++k) {
      double apres = profondeur(e, x, -corde / 2 + k * dy);
      total += std::sqrt(dy * dy + (apres - avant) * (apres - avant));
      avant = apres;
    }
    return total + 2 * e.deb;
  };
  lesEnTravers(e, c, largeur, r.det, "posé dans le sens de la largeur, coupé à la corde développée, débord compris", "",
               0, loc, warns);
  finir(r, e);
  // Needs the count set by finir. Each joint is taken at the full width, although the chords near
  // the ends are shorter.
  r.seams = std::max(0, r.nLes - 1) * e.prof.l;
  r.formule = "pointe de diamant : " + f0(r.nLes, loc) + " lés de " + f2(e.Wf, loc) +
              " posés dans la largeur, coupés à la corde développée : " + listeLongueurs(r.les, loc) + " m";
}

}  // namespace qv::bandes
