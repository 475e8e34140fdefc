// The measurement as the drawings take it, read back from `calcul`.
#include <cmath>

#include "dessin.hpp"
#include "dessin_interne.hpp"
#include "plan_geo.hpp"

namespace qv {

namespace {

using dessin::fini;

Diamant diamantDe(const Json& prof) {
  Diamant dm;
  const Json& d = champ(prof, "diam");
  if (!d.is_object()) return dm;
  dm.demande = true;
  dm.d = fini(nombre(d, "d"));
  dm.fa = fini(nombre(d, "fa"));
  dm.r = fini(nombre(d, "r"));
  dm.de = fini(nombre(d, "de"));
  dm.rest = dm.d - dm.fa;
  dm.p = fini(nombre(d, "p"));
  dm.w = fini(nombre(d, "w"));
  dm.g = fini(nombre(d, "g"));
  dm.gd = fini(nombre(d, "gd"));
  return dm;
}

MarcheSecu marcheSecuDe(const Json& prof) {
  MarcheSecu ms;
  const Json& m = champ(prof, "msec");
  if (!m.is_object()) return ms;
  ms.active = true;
  ms.mg = fini(nombre(m, "mg"));
  ms.md = fini(nombre(m, "md"));
  ms.mb = fini(nombre(m, "mb"));
  ms.s = fini(nombre(m, "s"));
  return ms;
}

}  // namespace

MesureDessin mesureDessin(const Json& calcul) {
  MesureDessin m;
  const Json& prof = champ(calcul, "prof");
  m.pr = profilDepuis(prof);
  m.dm = diamantDe(prof);
  m.ms = marcheSecuDe(prof);
  m.im = implantationDepuis(calcul);
  const Json& h = champ(calcul, "hAuto");
  if (h.is_array()) {
    m.hAuto.reserve(h.size());
    for (const Json& v : h) m.hAuto.push_back(v.is_number() ? std::optional<double>(v.get<double>()) : std::nullopt);
  }
  return m;
}

}  // namespace qv
