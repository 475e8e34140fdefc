// The measurement as the drawings take it, as the calculation states it.
#include <cmath>
#include <utility>

#include "dessin.hpp"
#include "dessin_interne.hpp"
#include "figure.hpp"
#include "plan_geo.hpp"

namespace qv {

// Copies a calculation result into the drawings' own structure, passing its figures through the
// reread helpers; the overload below runs the calculation first and then hands its result here.
MesureDessin mesureDessin(const ResultatMesure& rm) {
  MesureDessin m;
  m.pr = profilRelu(rm.pr);
  // Without a request, the fields of m.dm keep their defaults.
  if (rm.dm.demande) {
    Diamant& dm = m.dm;
    dm.demande = true;
    dm.d = figureRelue(rm.dm.d);
    dm.fa = figureRelue(rm.dm.fa);
    dm.r = figureRelue(rm.dm.r);
    dm.de = figureRelue(rm.dm.de);
    // Derived from the two reread figures, so the three agree: 2.5 and 1.0 leave 1.5.
    dm.rest = dm.d - dm.fa;
    dm.p = figureRelue(rm.dm.p);
    dm.w = figureRelue(rm.dm.w);
    dm.g = figureRelue(rm.dm.g);
    dm.gd = figureRelue(rm.dm.gd);
  }
  if (rm.ms.active) {
    m.ms.active = true;
    m.ms.mg = figureRelue(rm.ms.mg);
    m.ms.md = figureRelue(rm.ms.md);
    m.ms.mb = figureRelue(rm.ms.mb);
    m.ms.s = figureRelue(rm.ms.s);
  }
  m.im = implantationRelue(rm.im);
  m.hAuto.reserve(rm.hAuto.size());
  // An empty entry stays empty instead of becoming 0, and positions still match those in rm.hAuto.
  for (const auto& h : rm.hAuto) m.hAuto.push_back(h ? std::optional<double>(dessin::fini(*h)) : std::nullopt);
  return m;
}

MesureDessin mesureDessin(const Projet& projet, const std::string& loc) {
  try {
    Releve rel;
    rel.loc = loc;
    return mesureDessin(mesurer(projet, rel));
  } catch (...) {
    // Any exception, from the calculation or the conversion, yields a default measurement, so
    // callers get no error signal.
    return MesureDessin{};
  }
}

}  // namespace qv
