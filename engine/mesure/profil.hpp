// Floor profile: zone lengths, the wall-height function, the diamond pit and
// the safety step, and the checks that the typed lengths add up.
#pragma once
#include <string>

#include "champs.hpp"
#include "json.hpp"
#include "projet_parties.hpp"
#include "releve.hpp"

namespace qv {

struct Profil {
  std::string forme = "rect";  // rect, ovale, rond, libre
  std::string fond = "zones";  // plat, pente, zones
  double L = 0, l = 0;         // length along the slope, width (diameter for a circle)
  double h1 = 0, h2 = 0;       // shallow and deep wall heights
  double a = 0, b = 0, c = 0;  // flat shallow end, ramp, flat deep end
  double dh = 0;               // h2 - h1
  double j = 0;                // ramp length
  double Dv = 0;               // developed floor length
  double hm = 0;               // mean wall height

  bool plat() const { return fond == "plat"; }
  // Wall height at the distance x from the shallow-end wall.
  double hp(double x) const;
  // Height at x, with x first clamped to [0, L].
  double hpBorne(double x) const;
  // Slope of the floor over [x0, x1] (0 for an empty interval).
  double penteSur(double x0, double x1) const;
  // Developed length of the floor between x0 and x1 (x0 <= x1), exact on the ramp.
  double developpe(double x0, double x1) const;
};

// Pointed-diamond pit at the deep end.
struct Diamant {
  bool demande = false;  // `diamant` set on a rectangle or an oval
  double d = 0;          // zone length
  double fa = 0;         // pit length
  double rest = 0;       // d - fa
  double r = 0;          // rise on the deep-end side
  double de = 0;         // descent
  double p = 0;          // depth below the deep-end floor
  double w = 0;          // pit width
  double g = 0, gd = 0;  // left and right side panels (rectangle)
  bool remonteeTropLongue = false;
  double x0(const Profil& pr) const { return pr.L - d; }
  bool actif() const { return demande && d > 0 && p > 0; }
};

// Safety step at shallow-end depth around the deeper part.
struct MarcheSecu {
  bool active = false;  // rectangle, non-flat floor, `msec` set
  double mg = 0, md = 0, mb = 0;  // left, right and deep-end widths
  double s = 0;                   // depth below the coping
};

// Reads the outline dimensions and the floor profile; raises the zone message.
Profil lireProfil(const Bassin& bassin, const FondSaisi& fs, Releve& rel);
Diamant lireDiamant(const FondSaisi& fs, const Profil& pr);
MarcheSecu lireMarcheSecu(const FondSaisi& fs, const Profil& pr);
// The same from a record object as it is.
Profil lireProfil(const Json& projet, Releve& rel);
Diamant lireDiamant(const Json& projet, const Profil& pr);
MarcheSecu lireMarcheSecu(const Json& projet, const Profil& pr);

// The dimension checks of the profile and of the diamond, in their order.
void controlerCotes(const FondSaisi& fs, const Profil& pr, const Diamant& dm, const MarcheSecu& ms, Releve& rel);

// Lines of the safety step (after the elements).
void lignesMarcheSecu(const Profil& pr, const MarcheSecu& ms, bool adDessus, Releve& rel);

// Slope of the ramp and the length to rivet, for the supplies.
double penteRampe(const Profil& pr);
double longueurARiveter(const Bassin& bassin, const Profil& pr);

// `calcul.prof`, with the values the later steps and the drawings need.
Json profJson(const Bassin& bassin, const Profil& pr, const Diamant& dm, const MarcheSecu& ms);
// The profile back from `calcul.prof`.
Profil profilDepuis(const Json& prof);
// The same as `calcul.prof` states `p` and profilDepuis reads it back: each
// figure as figureRelue gives it, the derived lengths taken again from them.
Profil profilRelu(const Profil& p);

}  // namespace qv
