// What the cross-section and the 3D scene share: the element heights as the
// calculation used them.
#pragma once
#include <cmath>
#include <cstddef>

#include "dessin.hpp"

namespace qv::dessin {

inline double fini(double x) { return std::isfinite(x) ? x : 0; }

// The element's height: the automatic one when the calculation made it,
// otherwise as typed, the shallow-end height standing for an empty one.
inline double hauteurDe(const Element& el, size_t i, const MesureDessin& m) {
  if (i < m.hAuto.size() && m.hAuto[i]) return fini(*m.hAuto[i]);
  return el.H.donnee() ? fini(el.H.lu) : m.pr.h1;
}

}  // namespace qv::dessin
