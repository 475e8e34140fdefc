// What the cross-section and the 3D scene share: the profile, the pit and the
// safety step as the calculation resolved them (`calcul.prof`), and the
// heights of the elements as the calculation used them.
#pragma once
#include <cmath>
#include <string>

#include "champs.hpp"
#include "elements.hpp"
#include "profil.hpp"

namespace qv::dessin {

inline double fini(double x) { return std::isfinite(x) ? x : 0; }

inline Diamant diamantDe(const Json& prof) {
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

inline MarcheSecu marcheSecuDe(const Json& prof) {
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

// The element's height: the automatic one when the calculation made it,
// otherwise as typed (the shallow-end height when empty).
inline double hauteurDe(const Json& el, size_t i, const Json& calcul, const Profil& pr) {
  const Json& h = champ(calcul, "hAuto");
  if (h.is_array() && i < h.size() && h[i].is_number()) return fini(h[i].get<double>());
  return donne(el, "H") ? fini(nombre(el, "H")) : pr.h1;
}

inline const Json& elementDe(const Json& liste, size_t i) {
  static const Json nul;
  return liste.is_array() && i < liste.size() ? liste[i] : nul;
}

}  // namespace qv::dessin
