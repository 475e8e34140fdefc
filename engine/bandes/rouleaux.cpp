// Rolls per membrane zone: walls and floor share their rolls when they are the
// same membrane, otherwise each zone is counted (and rounded up) on its own.
#include "rouleaux.hpp"

#include <cmath>

#include "arrondis.hpp"

namespace qv {

namespace {
double rouleauxDe(double m2, double largeur, double rl) {
  double aire = largeur * rl;
  if (!(rl > 0) || !(largeur > 0) || !std::isfinite(aire)) return 0;
  return fini(m2 / aire);
}
}  // namespace

ResultatRouleaux calculerRouleaux(const EntreesRouleaux& e) {
  ResultatRouleaux r;
  r.sameMemb = memeMembrane(e.murs, e.fond);
  if (r.sameMemb) {
    r.zones.push_back({"Murs et fond", e.murs, e.W, e.matLisse, e.rouleau, 0});
  } else {
    r.zones.push_back({"Murs", e.murs, e.W, e.matMurs, e.rouleau, 0});
    double rl = e.rouleauF > 0 ? e.rouleauF : e.rouleau;
    r.zones.push_back({"Fond", e.fond, e.Wf, e.matFond, rl, 0});
  }
  for (auto& z : r.zones) {
    z.rolls = rouleauxDe(z.m2, z.largeur, z.rl);
    r.rolls += z.rolls;
    r.rollsN += plafondCompte(z.rolls, 0);
  }
  r.rollM2 = fini(e.W * e.rouleau);
  return r;
}

Json choixJson(const ChoixZone& z) {
  return Json{{"g", z.g}, {"c", z.c}, {"cl", z.cl}, {"hx", z.hx}, {"lz", z.lz}};
}

Json rollsInfoJson(const ResultatRouleaux& r) {
  Json a = Json::array();
  for (const auto& z : r.zones)
    a.push_back(Json{{"zone", z.zone}, {"z", choixJson(z.z)}, {"m2", z.m2}, {"rl", z.rl}, {"rolls", z.rolls}});
  return a;
}

}  // namespace qv
