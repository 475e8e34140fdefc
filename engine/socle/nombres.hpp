// Reading and writing numbers the way the page does.
#pragma once
#include <string>
#include "json.hpp"

namespace qv {

// A number is taken as it is; a text has its first comma turned into a point,
// its blanks removed, and its leading decimal number read; anything else is 0.
// Infinities and NaN read as 0.
double lireNombre(const Json& v);
double lireTexte(const std::string& s);

// Number as JavaScript's String(x) / JSON.stringify write it (shortest round-trip).
std::string nombreJs(double x);

// Shortest round-trip decimal digits of |x| and the decimal exponent:
// x = 0.d1d2d3... x 10^exp10. Digits are empty for zero.
struct Decimale {
  std::string chiffres;
  int exposant = 0;
  bool negatif = false;
};
Decimale decimaleCourte(double x);

// Figure with `decimales` fraction digits in one of the five locales, exactly as
// Intl.NumberFormat(loc, {minimumFractionDigits: d, maximumFractionDigits: d}) writes it.
std::string formatNombre(double x, const std::string& loc, int decimales = 2);
// The same through the shortest decimal digits for every figure (formatNombre
// takes a quicker route where the rounding cannot differ; kept for checking it).
std::string formatNombreDecimal(double x, const std::string& loc, int decimales = 2);

// Count that is a quotient: rounded up after subtracting 1e-9.
double plafondQuotient(double q);

// Money to the cent, as the page's Math.round(x * 100) / 100 does.
double arrondiCentime(double x);

}  // namespace qv
