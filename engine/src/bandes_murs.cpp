// Horizontal bands of the walls: each wall is sampled along its length, and
// wherever it is deeper than one band a second (third...) band runs below.
#include <algorithm>
#include <cmath>

#include "arrondis.hpp"
#include "bandes.hpp"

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

}  // namespace qv
