// The measurement as the drawings take it, read back from `calcul`.
#include <cmath>
#include <utility>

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

// A figure as `calcul` holds it once written and read back.
double lu(double x) { return borner(fini(x), -1e9, 1e9); }

}  // namespace

MesureDessin mesureDessin(const ResultatMesure& rm) {
  MesureDessin m;
  const Profil& p = rm.pr;
  Profil& pr = m.pr;
  pr.forme = p.forme;
  pr.fond = p.fond;
  pr.L = lu(p.L);
  pr.l = lu(p.l);
  pr.h1 = lu(p.h1);
  pr.h2 = lu(p.h2);
  pr.a = lu(p.a);
  pr.b = lu(p.b);
  pr.c = lu(p.c);
  // What the profile derives from them, as profilDepuis does.
  pr.dh = pr.h2 - pr.h1;
  pr.j = std::sqrt(pr.b * pr.b + pr.dh * pr.dh);
  pr.Dv = pr.a + pr.j + pr.c;
  pr.hm = pr.L > 0 ? (pr.a * pr.h1 + pr.b * (pr.h1 + pr.h2) / 2 + pr.c * pr.h2) / pr.L : pr.h1;
  if (rm.dm.demande) {
    Diamant& dm = m.dm;
    dm.demande = true;
    dm.d = lu(rm.dm.d);
    dm.fa = lu(rm.dm.fa);
    dm.r = lu(rm.dm.r);
    dm.de = lu(rm.dm.de);
    dm.rest = dm.d - dm.fa;
    dm.p = lu(rm.dm.p);
    dm.w = lu(rm.dm.w);
    dm.g = lu(rm.dm.g);
    dm.gd = lu(rm.dm.gd);
  }
  if (rm.ms.active) {
    m.ms.active = true;
    m.ms.mg = lu(rm.ms.mg);
    m.ms.md = lu(rm.ms.md);
    m.ms.mb = lu(rm.ms.mb);
    m.ms.s = lu(rm.ms.s);
  }
  m.im.plages.reserve(rm.im.plages.size());
  for (const Plage& b : rm.im.plages) {
    Plage c;
    c.element = b.element;
    c.paroi = b.paroi;
    c.larg = c.paroi == "larg";
    c.gauche = c.paroi == "longg";
    c.lim = lu(b.lim);
    c.bs = lu(b.bs);
    c.be = lu(b.be);
    c.la = lu(b.la);
    c.lb = lu(b.lb);
    c.p = lu(b.p);
    c.implantee = b.implantee;
    c.morceaux.reserve(b.morceaux.size());
    for (const auto& mc : b.morceaux) c.morceaux.emplace_back(fini(mc.first), fini(mc.second));
    m.im.plages.push_back(std::move(c));
  }
  m.im.placements.reserve(rm.im.placements.size());
  for (const Placement& p0 : rm.im.placements) {
    Placement pl;
    if (p0.attache) {
      pl.attache = true;
      pl.plage = p0.plage;
      pl.cote = p0.cote;
      pl.positionne = p0.positionne;
      if (p0.positionne) {
        pl.debut = lu(p0.debut);
        pl.taille = lu(p0.taille);
        pl.prof = lu(p0.prof);
      }
      pl.dir = 1;
      if (p0.enLigne) {
        pl.enLigne = true;
        pl.dir = p0.dir;
        pl.depart = lu(p0.depart);
      }
    }
    m.im.placements.push_back(std::move(pl));
  }
  m.hAuto.reserve(rm.hAuto.size());
  for (const auto& h : rm.hAuto) m.hAuto.push_back(h ? std::optional<double>(fini(*h)) : std::nullopt);
  return m;
}

MesureDessin mesureDessin(const Projet& projet, const std::string& loc) {
  try {
    Releve rel;
    rel.loc = loc;
    return mesureDessin(mesurer(projet, rel));
  } catch (...) {
    return mesureDessin(Json());
  }
}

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
