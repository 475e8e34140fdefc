// Drawings of the pool: the longitudinal cross-section and the 3D scene.
//
// The page only turns these figures into SVG elements and three.js meshes:
// every position, depth, dimension value and text placement is decided here,
// from the same placement of the elements and the same plan geometry as the
// calculation, the cutting plan and the laid-area mode.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "elements.hpp"
#include "json.hpp"
#include "profil.hpp"
#include "projet_lu.hpp"
#include "resultat_mesure.hpp"

namespace qv {

// What the drawings take from the measurement: the profile, the pit and the
// safety step as the calculation resolved them, the bench layout and the
// placement of the elements, and the automatic heights (one per element,
// nullopt where the element's own height stands).
struct MesureDessin {
  Profil pr;
  Diamant dm;
  MarcheSecu ms;
  Implantation im;
  std::vector<std::optional<double>> hAuto;
};
// The same from the measured part's result, each figure as `calcul` writes
// and the drawings read it back: a figure out of scale is 0, one beyond
// ±1e9 is bounded there.
MesureDessin mesureDessin(const ResultatMesure& rm);
// The measurement of `projet` for its drawings: the measured part alone (no
// strips, rolls nor quote); a failure gives no measurement (an empty
// profile), as the whole calculation then does. `loc` writes its messages,
// which the drawings do not show.
MesureDessin mesureDessin(const Projet& projet, const std::string& loc);

// Cross-section in drawing units (400 wide, shallow end on the right):
// {"h", "profil", "margelle", "bacs", "tirets", "elements", "etiquettes",
//  "cotes", "cotesV", "rappels", "diamant"}.
Json coupeLongitudinale(const Projet& projet, const MesureDessin& mesure, const std::string& loc);

// The 3D scene in plan metres (x along the length, y across, depths d
// downwards from the top of the walls): floor and wall meshes with their
// vertex tints, coping, water, element solids, fittings.
Json scene3d(const Projet& projet, const MesureDessin& mesure);

}  // namespace qv
