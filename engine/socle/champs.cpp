/*
 * Reads record fields without failing on a wrong type or a missing key. Each reader goes through
 * champ, which answers null for anything it can't find, and then converts by the type it meets.
 * Numbers are also bounded, and compte rounds what nombre returns.
 */
#include "champs.hpp"

#include <algorithm>
#include <cmath>

#include "nombres.hpp"

namespace qv {

// ---- Reading record fields -------------------------------------------------

namespace {
// champ returns a reference, so its null answer has to outlive the call.
const Json kNul = nullptr;
// Beyond this, a figure is no measurement; bounding keeps every product finite.
const double kBorneLecture = 1e9;
}  // namespace

double borner(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }

const Json& champ(const Json& o, const char* cle) {
  if (!o.is_object()) return kNul;
  auto it = o.find(cle);
  return it == o.end() ? kNul : *it;
}

bool donne(const Json& o, const char* cle) {
  const Json& v = champ(o, cle);
  if (v.is_null()) return false;
  if (v.is_string()) return v.get_ref<const std::string&>().find_first_not_of(" \t\r\n") != std::string::npos;
  return true;
}

double nombre(const Json& o, const char* cle, double defaut) {
  const Json& v = champ(o, cle);
  if (v.is_null()) return defaut;
  // A typed 2e12 comes back as 1e9; the default is returned without this bound.
  return borner(lireNombre(v), -kBorneLecture, kBorneLecture);
}

double compte(const Json& o, const char* cle, double defaut) {
  // 2.5 gives 3 and -2.5 gives -2.
  return std::floor(nombre(o, cle, defaut) + 0.5);
}

std::string texte(const Json& o, const char* cle, const std::string& defaut) {
  const Json& v = champ(o, cle);
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return nombreJs(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return defaut;
}

bool vrai(const Json& o, const char* cle, bool defaut) {
  const Json& v = champ(o, cle);
  if (v.is_null()) return defaut;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) {
    double d = v.get<double>();
    // d == d is false only for NaN, which JavaScript treats as false.
    return d == d && d != 0;
  }
  if (v.is_string()) return !v.get_ref<const std::string&>().empty();
  return true;  // objects and arrays
}

}  // namespace qv
