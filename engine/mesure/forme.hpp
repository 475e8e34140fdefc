// Outline of the pool: floor and wall surfaces, perimeter, vertical corners and
// the wall panels.
//
// A wall panel is plain data (PanContour), which the result writes as
//   {"nom", "len", "x": {...}, "hMin", "hMax"}
// where "x" says where along the slope each point of the panel stands, and the
// height at a point is the floor profile's wall height there:
//   {"t": "lin", "x0", "k"}  x = x0 + k·s          (rectangle, long walls)
//   {"t": "const", "h"}      height h everywhere    (rectangle, end walls)
//   {"t": "cos", "A"}        x = A + A·cos(2π s / len)  (oval, circle)
//   {"t": "ar", "L"}         x = L·u, u = 2s/len, 2 − u beyond 1 (free shape)
// The strips take the panels typed; `hauteurPan` evaluates the JSON form for
// the cutting plan and the laid-area mode, which sample the panels through it.
#pragma once
#include "champs.hpp"
#include "releve.hpp"
#include "json.hpp"
#include "profil.hpp"

namespace qv {

struct Projet;

// A wall panel of the outline, as `calcul.calep.pans` writes it.
struct PanContour {
  enum class Sorte : unsigned char {
    lin,        // x = s: the rectangle's long walls ({"x0": 0, "k": 1})
    constante,  // height h everywhere: the rectangle's end walls
    cos,        // x = A + A·cos(2π s / len): oval, circle
    ar          // x = L·u, u = 2s/len, 2 − u beyond 1: free shape
  };
  std::string nom;
  double len = 0;
  Sorte sorte = Sorte::constante;
  double h = 0;  // constante
  double A = 0;  // cos
  double L = 0;  // ar
  double hMin = 0, hMax = 0;
  // Position along the slope of the point at `s` from the panel's start
  // (constante: 0), as abscissePan gives it from the panel's JSON.
  double abscisse(double s) const;
};

struct Contour {
  double P = 0;        // perimeter at the top of the walls
  double nAngles = 0;  // vertical corners to weld
  std::vector<PanContour> pans;
};

// `calcul.calep.pans`.
Json pansJson(const std::vector<PanContour>& pans);

// Lines "Fond", walls, corners of the outline, in this order, and its panels.
Contour surfacesContour(const Projet& projet, const Profil& pr, Releve& rel);

// Position along the slope of the point at `s` from the panel's start.
double abscissePan(const Json& pan, double s);
// Local wall height of a panel at `s` from its start.
double hauteurPan(const Json& pan, const Profil& pr, double s);
// Same, with the profile as `calcul.prof` holds it.
double hauteurPan(const Json& pan, const Json& prof, double s);

}  // namespace qv
