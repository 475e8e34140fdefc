// Horizontal bands of the walls: each wall is sampled along its length, and
// wherever it is deeper than one band a second (third...) band runs below.
#include <algorithm>
#include <cmath>

#include "maths.hpp"
#include "arrondis.hpp"
#include "bandes.hpp"
#include "devis_saisie.hpp"
#include "forme.hpp"

namespace qv {

namespace {
// Band ranks listed one by one; beyond, only the total counts (absurd heights).
constexpr size_t kMaxRangs = 200;
constexpr int kEchantillons = 600;
}  // namespace

ResultatMurs bandesMurs(const std::vector<PanMur>& pans, double W, double rec, double pied) {
  ResultatMurs r;
  double A = pasLes(W, rec);
  for (const auto& pan : pans) {
    if (!(pan.len > 0) || !std::isfinite(pan.len) || !pan.h) continue;
    double ds = pan.len / kEchantillons;
    for (int k = 0; k < kEchantillons; ++k) {
      double h = fini(pan.h((k + 0.5) * ds)) + pied;
      double n = plafondCompte((h - rec) / A, 1);
      r.longueurTotale += n * ds;
      size_t rangs = static_cast<size_t>(std::min<double>(n, kMaxRangs));
      if (r.bandes.size() < rangs) r.bandes.resize(rangs, 0.0);
      for (size_t i = 0; i < rangs; ++i) r.bandes[i] += ds;
    }
  }
  return r;
}

// A wall panel's height along it. The panel's placement is read once here:
// hauteurPan reads the JSON at each of the 600 samples, which was most of the
// time of this step. Placements of another kind go through hauteurPan.
PanMur panMur(const Json& pan, const Profil& pr) {
  constexpr double kPi = 3.14159265358979323846;
  static const Json nul;
  const Json* xp = saisie::champ(pan, "x");
  const Json& x = xp ? *xp : nul;
  std::string t = saisie::texte(x, "t");
  double len = saisie::nombre(pan, "len");
  PanMur r{len, nullptr};
  if (t == "const") {
    double h = saisie::nombre(x, "h");
    r.h = [h](double) { return h; };
  } else if (t == "lin") {
    double x0 = saisie::nombre(x, "x0"), k = saisie::nombre(x, "k");
    r.h = [&pr, x0, k](double s) { return pr.hp(x0 + k * s); };
  } else if (t == "cos") {
    double A = saisie::nombre(x, "A");
    r.h = [&pr, A, len](double s) { return pr.hp(len > 0 ? A + A * qv::cosinus(2 * kPi * s / len) : A); };
  } else if (t == "ar") {
    double L = saisie::nombre(x, "L");
    r.h = [&pr, L, len](double s) {
      double u = len > 0 ? 2 * s / len : 0;
      return pr.hp(L * (u <= 1 ? u : 2 - u));
    };
  } else {
    r.h = [&pan, &pr](double s) { return hauteurPan(pan, pr, s); };
  }
  return r;
}

// The same readings as from the panel's JSON (a figure that is not finite reads as 0).
PanMur panMur(const PanContour& pan, const Profil& pr) {
  constexpr double kPi = 3.14159265358979323846;
  const double len = fini(pan.len);
  PanMur r{len, nullptr};
  switch (pan.sorte) {
    case PanContour::Sorte::constante: {
      const double h = fini(pan.h);
      r.h = [h](double) { return h; };
      break;
    }
    case PanContour::Sorte::lin:
      r.h = [&pr](double s) { return pr.hp(0.0 + 1.0 * s); };
      break;
    case PanContour::Sorte::cos: {
      const double A = fini(pan.A);
      r.h = [&pr, A, len](double s) { return pr.hp(len > 0 ? A + A * qv::cosinus(2 * kPi * s / len) : A); };
      break;
    }
    case PanContour::Sorte::ar: {
      const double L = fini(pan.L);
      r.h = [&pr, L, len](double s) {
        double u = len > 0 ? 2 * s / len : 0;
        return pr.hp(L * (u <= 1 ? u : 2 - u));
      };
      break;
    }
  }
  return r;
}

}  // namespace qv
