#include "releve.hpp"

#include <cmath>
#include <utility>

#include "nombres.hpp"

namespace qv {

// ---- Measurement lines and messages ----------------------------------------

std::string Releve::f(double x, int decimales) const { return formatNombre(std::isfinite(x) ? x : 0, loc, decimales); }

void Releve::avertir(const std::string& message) { warns.push_back(message); }

Json& Releve::ligne(const char* grp, const std::string& label, const std::string& formula, double m2) {
  // Member by member: a brace list builds each member as a pair array first.
  Json l = Json::object();
  l["grp"] = grp;
  l["label"] = label;
  l["formula"] = formula;
  l["m2"] = m2;
  lines.push_back(std::move(l));
  return lines.back();
}

}  // namespace qv
