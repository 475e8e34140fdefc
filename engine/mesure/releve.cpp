#include "releve.hpp"

#include <cmath>
#include <utility>

#include "devis_json.hpp"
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
    // Member by member, each key once: a brace list builds each member as a
    // pair array first, and `o[k]` looks for the key among those before.
    Json& o = v.emplace_back(sortie::objet());
    o.get_ref<Json::object_t&>().reserve(4u + l.ad + l.item + l.forf + l.zoneFond + l.decoupe + l.mask +
                                         l.labelSaisi + l.aZfond);
    sortie::poser(o, "grp", l.grp);
    sortie::poser(o, "label", l.label);
    sortie::poser(o, "formula", l.formula);
    sortie::poser(o, "m2", l.m2);
    if (l.ad) sortie::poser(o, "ad", true);
    if (l.item) sortie::poser(o, "item", true);
    if (l.forf) sortie::poser(o, "forf", true);
    if (l.zoneFond) sortie::poser(o, "zone", "fond");
    if (l.decoupe) sortie::poser(o, "decoupe", true);
    if (l.mask) sortie::poser(o, "mask", true);
    if (l.labelSaisi) sortie::poser(o, "labelSaisi", true);
    if (l.aZfond) sortie::poser(o, "zfond", l.zfond);
  }
  return a;
}

}  // namespace qv
