/*
 * Looks up a record's field by key and passes the pointer, null when the field is missing, to the
 * figure and text readers, which apply the defaults.
 */
#include "champs.hpp"

#include <algorithm>
#include <cmath>

#include "figure.hpp"
#include "nombres.hpp"

namespace qv {

// ---- Reading record fields -------------------------------------------------

namespace {
// Lives as long as the program, so champ can return a reference to it when the field is missing.
const Json kNul = nullptr;
const Json* membre(const Json& o, const char* cle) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(cle);
  return it == o.end() ? nullptr : &*it;
}
}  // namespace

// A NaN x passes through unchanged, since both comparisons with it are false.
double borner(double x, double lo, double hi) { return std::min(std::max(x, lo), hi); }

const Json& champ(const Json& o, const char* cle) {
  const Json* v = membre(o, cle);
  return v ? *v : kNul;
}

bool donne(const Json& o, const char* cle) { return lireFigure(membre(o, cle), 0).donnee(); }

double nombre(const Json& o, const char* cle, double defaut) { return lireFigure(membre(o, cle), defaut).v; }

double compte(const Json& o, const char* cle, double defaut) { return lireFigure(membre(o, cle), defaut).compte(); }

std::string texte(const Json& o, const char* cle, const std::string& defaut) {
  return texteValeur(membre(o, cle), defaut);
}

bool vrai(const Json& o, const char* cle, bool defaut) { return vraiValeur(membre(o, cle), defaut); }

}  // namespace qv
