// The pointed-diamond pit: its extra floor area (closed form or point by point
// for a rectangle, point by point under a depth field for an oval), and the
// depth fields the floor strips follow.
#pragma once
#include <atomic>
#include <memory>
#include <vector>

#include "champs.hpp"
#include "releve.hpp"
#include "profil.hpp"

namespace qv {

// Line "Pointe de diamant (supplément)" and its messages, for a rectangle or an oval.
void supplementDiamant(const FondSaisi& fs, const Profil& pr, const Diamant& dm, Releve& rel);

// Rectangle: fraction of the pit depth reached at x along the length (0 before
// the zone, rising over the descent, 1 over the pit, falling over the rise).
double facteurLongDiamant(const Profil& pr, const Diamant& dm, double x);
// Rectangle: depth added by the pit at (x, y), y across from −l/2 to l/2.
double profondeurDiamantRect(const Profil& pr, const Diamant& dm, double x, double y);

// Oval: depth field of the pit, falling smoothly from the pit square to the
// foot of the wall. Built once per geometry and shared (it is immutable).
class ChampDiamantOvale {
 public:
  struct Cle {
    double L, l, p, d, de, fa, r, w;
    bool operator==(const Cle& o) const;
  };
  explicit ChampDiamantOvale(const Cle& cle);

  const Cle& cle() const { return cle_; }
  // Depth added at (x, y): x from the shallow-end wall, y across from −l/2 to l/2.
  double profondeur(double x, double y) const;
  // The kept outline points, in the order of their angle.
  const std::vector<double>& abscisses() const { return px_; }
  const std::vector<double>& ordonnees() const { return py_; }
  int nombrePoints() const { return static_cast<int>(px_.size()); }
  // Distance to the nearest kept outline point: the same as a scan of all of
  // them, found by descending along the outline. Where the descent starts
  // changes only how long it takes, not the answer; it starts from the last
  // answer, which for a sweep over neighbouring points is nearly this one.
  double distanceParoi(double x, double y) const;

  // Depths at the corners of the surface grid over the zone ((nx+1) × (ny+1),
  // across fastest); computed on first use and kept with the field.
  const std::vector<double>& grille(int nx, int ny) const;

 private:
  Cle cle_;
  double A_ = 0, B_ = 0, x0_ = 0, xp1_ = 0, xp2_ = 0;
  int n_ = 0;         // points around the whole outline
  int jonction_ = 0;  // index of the point on the axis at the deep end
  int fond_ = 0;      // index of the point nearest the bottom of the half below the axis
  std::vector<double> px_, py_;
  mutable std::atomic<int> dernier_{-1};
  mutable std::vector<double> grille_;
  mutable int gnx_ = -1, gny_ = -1;
};

// The field of an oval with the diamond pit, or null when there is none
// (not an oval, no pit, or a zero width). Memoised on the geometry: the same
// inputs always give the same field, so the memo cannot change an answer.
std::shared_ptr<const ChampDiamantOvale> champDiamantOvale(const Profil& pr, const Diamant& dm);
// Same, from `calcul.prof` (for the floor strips of the oval).
std::shared_ptr<const ChampDiamantOvale> champDiamantOvale(const Json& prof);

// Surface grid steps of the oval's supplement over a zone of length d and width l.
int pasGrilleLong(double d);
int pasGrilleLarg(double l);

}  // namespace qv
