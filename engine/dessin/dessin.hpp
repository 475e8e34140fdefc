// Drawings of the pool: the longitudinal cross-section and the 3D scene.
//
// The page only turns these figures into SVG elements and three.js meshes:
// every position, depth, dimension value and text placement is decided here,
// from the same placement of the elements and the same plan geometry as the
// calculation, the cutting plan and the laid-area mode.
#pragma once
#include <string>

#include "json.hpp"

namespace qv {

// Cross-section in drawing units (400 wide, shallow end on the right):
// {"h", "profil", "margelle", "bacs", "tirets", "elements", "etiquettes",
//  "cotes", "cotesV", "rappels", "diamant"}. `projet` is the working record,
// `calcul` its calculation.
Json coupeLongitudinale(const Json& projet, const Json& calcul, const std::string& loc);

// The 3D scene in plan metres (x along the length, y across, depths d
// downwards from the top of the walls): floor and wall meshes with their
// vertex tints, coping, water, element solids, fittings.
Json scene3d(const Json& projet, const Json& calcul);

}  // namespace qv
