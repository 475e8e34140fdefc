// Plan geometry: the pool outline seen from above and the footprint of each
// element, shared by the drawings, the 3D preview, the cutting plan and the
// laid-area mode.
//
// Plan coordinates in metres, origin at the centre of the pool's bounding
// rectangle; x along the length from the shallow-end wall (−L/2) to the
// deep-end wall (+L/2); y across from the left long side seen from the shallow
// end (−l/2) to the right long side (+l/2). Walls of a rectangle: "pb"
// (shallow end), "gb" (deep end), "g" (left), "d" (right).
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "element.hpp"
#include "elements.hpp"
#include "json.hpp"
#include "projet_parties.hpp"

namespace qv {

struct Projet;

struct Point {
  double x = 0, y = 0;
};
using Polygone = std::vector<Point>;

struct Contour2D {
  Polygone points;  // closed, counter-clockwise
  double L = 0, l = 0;
};

// Outline of the pool (rectangle with its corners, oval, circle, free shape).
Contour2D contourPlan(const Bassin& bassin);
// The same from a record object as it is.
Contour2D contourPlan(const Json& projet);

// Each edge split into max(1, ⌈length / pas⌉) equal parts. The total is
// bounded: a step too small for the outline is widened so that no more than
// `maxPoints` points come out.
Polygone reechantillonner(const Polygone& points, double pas, size_t maxPoints = 20000);

// Where an exterior stair or a tank stands on a wall of a rectangular pool.
struct PlacementParoi {
  std::string paroi;  // "pb", "gb", "g", "d"
  double centre = 0;  // along the wall, plan coordinate
  double demi = 0;    // half-width along the wall
  double prof = 0;    // depth outwards
  Point normale;      // outward
  double L = 0, l = 0;
  // The point at `t` along the wall (plan coordinate) and `a` outwards.
  Point point(double t, double a) const;
};
PlacementParoi placementParoi(const Element& element, double L, double l);
// Point at `t` along `paroi` and `a` outwards from it.
Point pointParoi(const std::string& paroi, double L, double l, double t, double a);

// The pool as the plan geometry reads it, once: its outline, whether it is a
// rectangle (walls, exterior stairs and tanks; any shape the engine does not
// know is one, as for the measurement), the elements drawn (the first
// kElementsMax) and the distance from the shallow-end wall where stairs
// against it start (a shutter-box wall on that side), 0 without one. `liste`
// false: the record's `items` is not a list (the outline is then left as it
// is, without extensions nor the merging of their points).
struct VuePlan {
  Contour2D contour;
  bool rect = true;
  bool liste = true;
  const std::vector<Element>* elements = nullptr;
  size_t nb = 0;
  double boite = 0;
  const Element& element(size_t i) const { return (*elements)[i]; }
};
VuePlan vuePlan(const Bassin& bassin, const std::vector<Element>& elements, bool liste = true);
VuePlan vuePlan(const Projet& projet);
// The same where the record's own `shape` text decides what is a rectangle
// ("rect" or absent), as the cutting plan and the laid area take it: any
// other text, known or not, is no rectangle there.
VuePlan vuePlanSaisie(const Projet& projet);

// Where a round stair inside the pool stands (`roman`, and a bought stair
// drawn as one). A half-disc stands against the shallow end (across at its
// wall dimensions, else centred), against a long side (`sens` "ld"/"lg", at
// its wall dimensions from the shallow-end corner, else against that corner),
// or against the front of a bench (`pos` "face", at its dimensions along the
// bench's wall, else centred on the bench); a quarter-disc stays in a corner
// of the shallow end. `im` gives the bench layout.
struct PlacementRond {
  bool demi = true;        // half-disc (opening of 135° or more), else quarter
  std::string paroi;       // wall it stands against: "pb", "g", "d"
  double centre = 0;       // plan coordinate of the disc's centre along that wall
  double recul = 0;        // from that wall into the pool (box distance, bench projection)
  double dessus = 0;       // depth of the bench top it stands against, else 0
  std::string coin = "d";  // quarter-disc: "g" (left) or "d" (right) corner
  double R = 0;
  int n = 1;
  double hc = 0;
  // Depth of the top of step k (1 = the top step).
  double haut(int k) const { return dessus + k * hc; }
  // Section span of step k along the length from the shallow-end wall.
  std::pair<double, double> travee(int k, double L) const;
};
PlacementRond placementRond(const Element& element, const VuePlan& vue, const Implantation& im, double H);

// Outline with the exterior stairs (and, when asked, the tanks) of a
// rectangular pool added on their walls; other shapes give the plain outline.
Polygone contourAvecExtensions(const VuePlan& vue, bool avecBacs);

// Footprints of the elements: for each element drawn, its polygons (steps,
// bench pieces, walls, tank parts). `im` gives the placement of the elements
// tied to benches.
std::vector<std::vector<Polygone>> empreintes(const VuePlan& vue, const Implantation& im);

// The bench layout and element placement of a run as the calculation's
// answer states them (`plages`, `placement`): each figure as written and read
// back (see figureRelue), the stretches not finite as 0, the placement's
// span and in-line figures only where they apply.
Implantation implantationRelue(const Implantation& im);

// Everything above as data (engine entry "plan-geo"):
// {"contour", "L", "l", "contourExt", "contourExtBacs", "empreintes": [[polygon...] per element]}.
Json geometriePlan(const VuePlan& vue, const Implantation& im);

}  // namespace qv
