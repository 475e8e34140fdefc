#include "arrondis.hpp"

#include <cmath>

#include "nombres.hpp"

namespace qv {

double fini(double x) { return std::isfinite(x) ? x : 0; }

double centimes(double x) {
  double r = arrondiCentime(x);
  // x * 100 can overflow for a finite x; and JSON.stringify writes −0 as 0.
  if (!std::isfinite(r) || r == 0) return 0;
  return r;
}

double arrondiJs(double x) {
  if (!std::isfinite(x)) return 0;
  double r = std::floor(x);
  if (x - r >= 0.5) r += 1;
  return r == 0 ? 0 : r;
}

double plafondCompte(double q, double minimum) {
  double r = plafondQuotient(q);
  if (!std::isfinite(r)) r = 0;
  if (r < minimum) r = minimum;
  return r == 0 ? 0 : r;
}

}  // namespace qv
