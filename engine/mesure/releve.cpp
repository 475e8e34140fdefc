#include "releve.hpp"

#include <cmath>
#include <utility>

#include "nombres.hpp"

namespace qv {

// ---- Measurement lines and messages ----------------------------------------

std::string Releve::f(double x, int decimales) const { return formatNombre(std::isfinite(x) ? x : 0, loc, decimales); }

void Releve::avertir(const std::string& message) { warns.push_back(message); }

LigneReleve& Releve::ligne(const char* grp, const std::string& label, const std::string& formula, double m2) {
  LigneReleve& l = lignes.emplace_back();
  l.grp = grp;
  l.label = label;
  l.formula = formula;
  l.m2 = m2;
  return l;
}

Json lignesJson(const std::vector<LigneReleve>& lignes) {
  Json a = Json::array();
  auto& v = a.get_ref<Json::array_t&>();
  v.reserve(lignes.size());
  for (const auto& l : lignes) {
    // Member by member: a brace list builds each member as a pair array first.
    Json o = Json::object();
    o["grp"] = l.grp;
    o["label"] = l.label;
    o["formula"] = l.formula;
    o["m2"] = l.m2;
    if (l.ad) o["ad"] = true;
    if (l.item) o["item"] = true;
    if (l.forf) o["forf"] = true;
    if (l.zoneFond) o["zone"] = "fond";
    if (l.decoupe) o["decoupe"] = true;
    if (l.mask) o["mask"] = true;
    if (l.labelSaisi) o["labelSaisi"] = true;
    if (l.aZfond) o["zfond"] = l.zfond;
    v.push_back(std::move(o));
  }
  return a;
}

}  // namespace qv
