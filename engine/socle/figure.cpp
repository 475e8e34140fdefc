/*
 * Classifies a JSON value as missing, null, blank or given, and turns it into a bounded number, a
 * text or a truth value. A null pointer stands for a missing field, so a failed lookup can be
 * passed straight in.
 */
#include "figure.hpp"

#include <cmath>

#include "champs.hpp"
#include "nombres.hpp"

namespace qv {

namespace {
// Beyond this, a figure is no measurement; bounding keeps every product finite.
const double kBorneLecture = 1e9;
}  // namespace

// 2.5 gives 3 and -2.5 gives -2.
double Figure::compte() const { return std::floor(v + 0.5); }

Figure lireFigure(const Json* v, double defaut) {
  Figure f;
  f.v = defaut;
  if (!v) return f;
  if (v->is_null()) {
    f.etat = Figure::Etat::nulle;
    return f;
  }
  // A blank text is still read below, so v comes from that reading and not from defaut.
  if (v->is_string() && v->get_ref<const std::string&>().find_first_not_of(" \t\r\n") == std::string::npos)
    f.etat = Figure::Etat::vide;
  else
    f.etat = Figure::Etat::donnee;
  f.lu = borner(lireNombre(*v), -kBorneLecture, kBorneLecture);
  f.v = f.lu;
  return f;
}

// Finiteness is tested first because borner would let NaN through and turn infinity into 1e9.
double figureRelue(double x) { return std::isfinite(x) ? borner(x, -kBorneLecture, kBorneLecture) : 0; }

Figure lireFigure(const Json& o, const char* cle, double defaut) {
  if (!o.is_object()) return lireFigure(nullptr, defaut);
  auto it = o.find(cle);
  return lireFigure(it == o.end() ? nullptr : &*it, defaut);
}

std::string texteValeur(const Json* v, const std::string& defaut) {
  if (!v) return defaut;
  if (v->is_string()) return v->get<std::string>();
  if (v->is_number()) return nombreJs(v->get<double>());
  if (v->is_boolean()) return v->get<bool>() ? "true" : "false";
  return defaut;
}

std::string texteChampSaisi(const Json* v, const std::string& defaut) {
  return v && v->is_boolean() ? defaut : texteValeur(v, defaut);
}

bool vraiValeur(const Json* v, bool defaut) {
  if (!v || v->is_null()) return defaut;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) {
    double d = v->get<double>();
    // NaN differs from itself, so it counts as false.
    return d == d && d != 0;
  }
  // Only the empty text is false; "0" is true.
  if (v->is_string()) return !v->get_ref<const std::string&>().empty();
  return true;  // objects and arrays
}

}  // namespace qv
