#include "maths.hpp"
#include "profil_diamant.hpp"
#include "projet_lu.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

const double kPi = 3.14159265358979323846;

void messagesDiamant(const FondSaisi& fs, const Profil& pr, const Diamant& dm, Releve& rel) {
  if (fs.dFL.v > dm.d + 1e-9 || fs.dFW.v > pr.l + 1e-9)
    rel.avertir("Le carré de fosse dépasse la zone diamant : il est ramené à ses dimensions.");
  if (dm.remonteeTropLongue)
    rel.avertir("Erreur de cotes : la remontée côté grand bain (" + rel.f(fs.dR.v) +
                " m) dépasse la zone diamant moins le carré de fosse (" + rel.f(dm.d - dm.fa) +
                " m) ; elle est ramenée à " + rel.f(dm.r) + " m.");
}

void supplementRect(const FondSaisi& p, const Profil& pr, const Diamant& dm, Releve& rel) {
  messagesDiamant(p, pr, dm, rel);
  const double l = pr.l, d = dm.d, fa = dm.fa, w = dm.w, de = dm.de, r = dm.r, P = dm.p;
  double valeur;
  std::string formule;
  if (d > pr.c + 1e-9 && !pr.plat()) {
    // The zone runs into the ramp: the true surface point by point.
    const int nx = 400, ny = 200;
    const double x0 = pr.L - d, dx = d / nx, dy = l / ny;
    std::vector<double> z((nx + 1) * (ny + 1));
    for (int i = 0; i <= nx; ++i) {
      double x = x0 + i * dx, h = pr.hp(x);
      for (int jj = 0; jj <= ny; ++jj) z[i * (ny + 1) + jj] = h + profondeurDiamantRect(pr, dm, x, -l / 2 + jj * dy);
    }
    double s = 0;
    for (int i = 0; i < nx; ++i) {
      for (int jj = 0; jj < ny; ++jj) {
        double z00 = z[i * (ny + 1) + jj], z01 = z[i * (ny + 1) + jj + 1];
        double z10 = z[(i + 1) * (ny + 1) + jj], z11 = z[(i + 1) * (ny + 1) + jj + 1];
        double su = dx > 0 ? ((z10 + z11) - (z00 + z01)) / (2 * dx) : 0;
        double sv = dy > 0 ? ((z01 + z11) - (z00 + z10)) / (2 * dy) : 0;
        s += std::sqrt(1 + su * su + sv * sv) * dx * dy;
      }
      double hpp = dx > 0 ? (pr.hp(x0 + (i + 1) * dx) - pr.hp(x0 + i * dx)) / dx : 0;
      s -= std::sqrt(1 + hpp * hpp) * dx * l;
    }
    valeur = s;
    formule = "rampe " + rel.f(pr.b) + " + fosse " + rel.f(fa) + " + remontée " + rel.f(r) +
              ", profondeur au point bas " + rel.f(pr.h2 + P) +
              " : surface réelle calculée point par point, moins le fond déjà compté";
  } else {
    valeur = (l + w) / 2 * (std::sqrt(de * de + P * P) + std::sqrt(r * r + P * P)) +
             (d + fa) / 2 * (std::sqrt(dm.g * dm.g + P * P) + std::sqrt(dm.gd * dm.gd + P * P)) + fa * w - l * d;
    bool sym = std::fabs(de - r) < 1e-9;
    if (sym && (fa > 0 || w > 0))
      formule = "(" + rel.f(l) + " + " + rel.f(w) + ")·√((" + rel.f(d) + " − " + rel.f(fa) + ")²/4 + " + rel.f(P) +
                "²) + (" + rel.f(d) + " + " + rel.f(fa) + ")·√((" + rel.f(l) + " − " + rel.f(w) + ")²/4 + " +
                rel.f(P) + "²) + " + rel.f(fa) + "×" + rel.f(w) + " − " + rel.f(l) + "×" + rel.f(d);
    else if (sym)
      formule = rel.f(l) + "·√((" + rel.f(d) + "/2)² + " + rel.f(P) + "²) + " + rel.f(d) + "·√((" + rel.f(l) +
                "/2)² + " + rel.f(P) + "²) − " + rel.f(l) + "×" + rel.f(d);
    else
      formule = "(" + rel.f(l) + " + " + rel.f(w) + ")/2·(√(" + rel.f(de) + "² + " + rel.f(P) + "²) + √(" + rel.f(r) +
                "² + " + rel.f(P) + "²)) + (" + rel.f(d) + " + " + rel.f(fa) + ")·√((" + rel.f(l) + " − " + rel.f(w) +
                ")²/4 + " + rel.f(P) + "²) + " + rel.f(fa) + "×" + rel.f(w) + " − " + rel.f(l) + "×" + rel.f(d);
  }
  rel.ligne("Bassin", "Pointe de diamant (supplément)", formule, valeur);
}

void supplementOvale(const FondSaisi& p, const Profil& pr, const Diamant& dm, Releve& rel) {
  messagesDiamant(p, pr, dm, rel);
  auto champ = champDiamantOvale(pr, dm);
  double s = 0;
  if (champ) {
    const double d = dm.d, l = pr.l, A = pr.L / 2, B = pr.l / 2, x0 = pr.L - d;
    const int nx = pasGrilleLong(d), ny = pasGrilleLarg(l);
    const double dx = d / nx, dy = l / ny, aire = dx * dy;
    const std::vector<double>& z = champ->grille(nx, ny);
    for (int i = 0; i < nx; ++i) {
      double xa = x0 + i * dx, xb = x0 + (i + 1) * dx, xc = x0 + (i + 0.5) * dx;
      double pente = pr.penteSur(xa, xb);
      double u = (xc - A) / A;
      double plat = std::sqrt(1 + pente * pente) * aire;
      for (int jj = 0; jj < ny; ++jj) {
        double yc = -B + (jj + 0.5) * dy;
        double v = yc / B;
        if (u * u + v * v > 1) continue;
        double z00 = z[i * (ny + 1) + jj], z01 = z[i * (ny + 1) + jj + 1];
        double z10 = z[(i + 1) * (ny + 1) + jj], z11 = z[(i + 1) * (ny + 1) + jj + 1];
        double su = pente + ((z10 + z11) - (z00 + z01)) / (2 * dx);
        double sv = ((z01 + z11) - (z00 + z10)) / (2 * dy);
        s += std::sqrt(1 + su * su + sv * sv) * aire - plat;
      }
    }
  }
  rel.ligne("Bassin", "Pointe de diamant (supplément)",
            "zone " + rel.f(dm.d) + " (descente " + rel.f(dm.de) + " + fosse " + rel.f(dm.fa) + " + remontée " +
                rel.f(dm.r) + "), profondeur au point bas " + rel.f(pr.h2 + dm.p) +
                " : surface réelle depuis le pied de la paroi, calculée point par point, moins le fond déjà compté",
            s);
}

}  // namespace

void supplementDiamant(const FondSaisi& p, const Profil& pr, const Diamant& dm, Releve& rel) {
  if (!dm.actif()) return;
  if (pr.forme == "rect") supplementRect(p, pr, dm, rel);
  else if (pr.forme == "ovale" && pr.l > 0) supplementOvale(p, pr, dm, rel);
}

double facteurLongDiamant(const Profil& pr, const Diamant& dm, double x) {
  double xd = pr.L - dm.d, xp1 = xd + dm.de, xp2 = xp1 + dm.fa;
  if (x < xd) return 0;
  if (x < xp1) return dm.de <= 1e-6 ? 1 : (x - xd) / dm.de;
  if (x <= xp2) return 1;
  return dm.r <= 1e-6 ? 1 : (pr.L - x) / dm.r;
}

double profondeurDiamantRect(const Profil& pr, const Diamant& dm, double x, double y) {
  double fx = facteurLongDiamant(pr, dm, x);
  double y0 = -pr.l / 2 + dm.g, fy = 1;
  if (y < y0) fy = dm.g <= 1e-6 ? 1 : 1 - (y0 - y) / dm.g;
  else if (y > y0 + dm.w) fy = dm.gd <= 1e-6 ? 1 : 1 - (y - y0 - dm.w) / dm.gd;
  return dm.p * borner(std::min({1.0, fx, fy}), 0, 1);
}

// ---- Oval depth field ------------------------------------------------------

bool ChampDiamantOvale::Cle::operator==(const Cle& o) const {
  return L == o.L && l == o.l && p == o.p && d == o.d && de == o.de && fa == o.fa && r == o.r && w == o.w;
}

ChampDiamantOvale::ChampDiamantOvale(const Cle& cle) : cle_(cle) {
  A_ = cle.L / 2;
  B_ = cle.l / 2;
  x0_ = cle.L - cle.d;
  xp1_ = x0_ + cle.de;
  xp2_ = xp1_ + cle.fa;
  // Outline points, mirror images of each other across the axis so that the
  // field is exactly symmetric; ordered by angle from −π to π so that
  // neighbours in the list are neighbours on the wall.
  n_ = std::max(720, static_cast<int>(std::ceil(2 * kPi * std::max(A_, B_) / 0.01)));
  int moitie = n_ / 2;
  std::vector<double> hx(moitie + 1), hy(moitie + 1);
  for (int k = 0; k <= moitie; ++k) {
    double t = 2 * kPi * k / n_;
    hx[k] = A_ + A_ * qv::cosinus(t);
    hy[k] = (k == 0 || 2 * k == n_) ? 0.0 : B_ * qv::sinus(t);
  }
  int kmin = (n_ % 2 == 0) ? -(moitie - 1) : -moitie;
  double seuil = x0_ - 0.5;
  int premier = 0;
  bool aucun = true;
  for (int k = kmin; k <= moitie; ++k) {
    double x = hx[std::abs(k)], y = k < 0 ? -hy[-k] : hy[k];
    if (x >= seuil) {
      if (aucun) premier = k;
      aucun = false;
      px_.push_back(x);
      py_.push_back(y);
    }
  }
  // The kept points run without a gap from `premier` (the deep-end point at
  // angle 0 is always kept: it is the farthest along the length).
  jonction_ = -premier;
  fond_ = std::max(0, jonction_ - static_cast<int>(std::lround(n_ / 4.0)));
}

// Why descending is exact. The points are mirror images across the axis, so
// for a point below the axis (y ≤ 0) the nearest point is among those below
// it; the answer for y > 0 is that for −y. From a point inside an ellipse,
// the distance along the outline has two local minima when the point lies
// inside the evolute, one otherwise; they lie on either side of the major
// axis. So when the length is the major axis, the half below the axis holds
// one local minimum at most; when the width is, each quarter below the axis
// does. Along such a stretch, a descent from any point ends at that minimum or
// at an end of the stretch, and from the far end when not; the answer is the
// least of what the descents and the ends give. (Checked against a full scan
// of the points on many outlines by the tests.)
double ChampDiamantOvale::distanceParoi(double x, double y) const {
  const int n = static_cast<int>(px_.size());
  if (n == 0) return 0;
  if (y > 0) y = -y;
  const double* px = px_.data();
  const double* py = py_.data();
  auto d2 = [&](int i) {
    double dx = x - px[i], dy = y - py[i];
    return dx * dx + dy * dy;
  };
  double meilleur = std::numeric_limits<double>::infinity();
  int trouve = -1;
  auto noter = [&](int i) {
    if (i < 0 || i >= n) return;
    double v = d2(i);
    if (v < meilleur) {
      meilleur = v;
      trouve = i;
    }
  };
  // Downhill from s within [lo, hi] (through equal values, which only a
  // point midway between two neighbours gives); the index where it stops.
  auto descendre = [&](int lo, int hi, int s) {
    double v = d2(s);
    int pas = 0;
    if (s > lo && d2(s - 1) < v) pas = -1;
    else if (s < hi && d2(s + 1) < v) pas = 1;
    if (pas == 0) return s;
    int meilleurI = s;
    for (;;) {
      int t = s + pas;
      if (t < lo || t > hi) return meilleurI;
      double w = d2(t);
      if (w > v) return meilleurI;
      if (w < v) meilleurI = t;
      s = t;
      v = w;
    }
  };
  // One local minimum at most on [lo, hi]: descend from s, and from the far
  // end when the first descent stopped at an end.
  auto etendue = [&](int lo, int hi, int s) {
    if (lo > hi) return;
    s = std::min(std::max(s, lo), hi);
    int m = descendre(lo, hi, s);
    noter(m);
    if (lo != hi && m == lo) noter(descendre(lo, hi, hi));
    else if (lo != hi && m == hi) noter(descendre(lo, hi, lo));
    noter(lo);
    noter(hi);
  };
  // Where the nearest point roughly lies: the angle of the point seen from
  // the centre, on the circle the ellipse is a stretch of.
  double u = x - A_;
  int depart = dernier_.load(std::memory_order_relaxed);
  if (depart < 0 || depart >= n)
    depart = jonction_ + static_cast<int>(std::lround(qv::arctangente2(A_ * y, B_ * u) * n_ / (2 * kPi)));
  int haut = std::min(jonction_, n - 1);
  int bas = std::min(fond_, haut);
  if (A_ >= B_) {
    etendue(0, haut, depart);
  } else {
    // Quarter of the point's side first; the other quarter holds a minimum
    // only inside the evolute, and then it is reached going down from the bottom.
    double e = qv::racineCubique(A_ * A_ * u * u) + qv::racineCubique(B_ * B_ * y * y);
    double c = B_ * B_ - A_ * A_;
    bool dedans = e < qv::racineCubique(c * c);
    if (u >= 0) {
      etendue(bas, haut, depart);
      if (dedans) etendue(0, bas, bas);
    } else {
      etendue(0, bas, depart);
      if (dedans) etendue(bas, haut, bas);
    }
    noter(0);
    noter(haut);
  }
  // The last point of a whole outline (at angle π, on the axis).
  noter(n - 1);
  // Below the axis: the answer's mirror image is where the next descent starts.
  if (trouve >= 0) dernier_.store(trouve, std::memory_order_relaxed);
  return std::sqrt(meilleur);
}

double ChampDiamantOvale::profondeur(double x, double y) const {
  if (x < x0_ || !(A_ > 0) || !(B_ > 0)) return 0;
  double u = (x - A_) / A_, v = y / B_;
  if (u * u + v * v > 1) return 0;
  double k = x < xp1_ ? (cle_.de <= 1e-6 ? 1 : (x - x0_) / cle_.de) : 1;
  if (k <= 0) return 0;
  double du = std::max({0.0, xp1_ - x, x - xp2_});
  double dv = std::max(0.0, std::fabs(y) - cle_.w / 2);
  double hyp = std::sqrt(du * du + dv * dv);
  if (hyp < 1e-9) return cle_.p * std::min(1.0, k);
  double gw = distanceParoi(x, y);
  return cle_.p * borner(std::min({1.0, k, gw / (gw + hyp)}), 0, 1);
}

const std::vector<double>& ChampDiamantOvale::grille(int nx, int ny) const {
  if (nx == gnx_ && ny == gny_) return grille_;
  grille_.assign(static_cast<size_t>(nx + 1) * (ny + 1), 0.0);
  double dx = cle_.d / nx;
  // The field is symmetric across the axis (mirrored outline points), and so
  // are these corners: half of them are computed, the others mirrored.
  for (int i = 0; i <= nx; ++i) {
    double x = x0_ + i * dx;
    for (int jj = 0; 2 * jj <= ny; ++jj) {
      double v = profondeur(x, B_ * ((2.0 * jj - ny) / ny));
      grille_[i * (ny + 1) + jj] = v;
      grille_[i * (ny + 1) + (ny - jj)] = v;
    }
  }
  gnx_ = nx;
  gny_ = ny;
  return grille_;
}

int pasGrilleLong(double d) { return static_cast<int>(borner(std::ceil(d / 0.02), 40, 240)); }
int pasGrilleLarg(double l) { return static_cast<int>(borner(std::ceil(l / 0.03), 40, 240)); }

std::shared_ptr<const ChampDiamantOvale> champDiamantOvale(const Profil& pr, const Diamant& dm) {
  if (pr.forme != "ovale" || !dm.actif() || !(pr.l > 0) || !(pr.L > 0)) return nullptr;
  ChampDiamantOvale::Cle cle{pr.L, pr.l, dm.p, dm.d, dm.de, dm.fa, dm.r, dm.w};
  // Last two geometries, most recent first: a keystroke elsewhere in the form
  // finds the field already built.
  thread_local std::shared_ptr<const ChampDiamantOvale> memo[2];
  for (int i = 0; i < 2; ++i) {
    if (memo[i] && memo[i]->cle() == cle) {
      if (i == 1) std::swap(memo[0], memo[1]);
      return memo[0];
    }
  }
  memo[1] = memo[0];
  memo[0] = std::make_shared<const ChampDiamantOvale>(cle);
  return memo[0];
}

std::shared_ptr<const ChampDiamantOvale> champDiamantOvale(const Json& prof) {
  const Json& dj = champ(prof, "diam");
  if (!dj.is_object() || !vrai(dj, "actif")) return nullptr;
  Profil pr = profilDepuis(prof);
  Diamant dm;
  dm.demande = true;
  dm.d = nombre(dj, "d");
  dm.fa = nombre(dj, "fa");
  dm.r = nombre(dj, "r");
  dm.de = nombre(dj, "de");
  dm.p = nombre(dj, "p");
  dm.w = nombre(dj, "w");
  dm.g = nombre(dj, "g");
  dm.gd = nombre(dj, "gd");
  dm.rest = dm.d - dm.fa;
  return champDiamantOvale(pr, dm);
}

}  // namespace qv
