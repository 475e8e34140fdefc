// Values of the calculation that the calculator screen shows beside the
// fields: the automatic floor dimensions, the per-step defaults and their
// check, the automatic positions of exterior stairs.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "element.hpp"
#include "json.hpp"
#include "profil.hpp"

namespace qv {

// `calcul.auto`: {cIn, dPg, dPd, dR}, each a number or null.
Json valeursAuto(const Profil& pr, const Diamant& dm, const MarcheSecu& ms);

// `calcul.marches`: per element, null or {defauts: {gis, hcs}, somme, H, ok}
// for the kinds whose steps can be entered one by one.
Json marchesSaisies(const std::vector<Element>& items, size_t nb, const std::vector<std::optional<double>>& hAuto);

// `calcul.positionsExt`: per element, null or {cg, cd} for an exterior stair
// on a rectangular pool: the distance from the corner as placed, and what
// remains of the wall on the other side.
Json positionsExterieures(const std::vector<Element>& items, size_t nb, const Profil& pr);

// Engine entry "ecran": one edit of the calculator screen in a single call.
// {"projet", "changement"?, "coupe"?, "lang", "loc"} → {"projet" (after the
// change, when one is given), "avis" (what the change refused), "calcul" (as
// the entry "calc" answers) and, when "coupe" is true, "coupe" (as the entry
// "dessins" draws it), both from the same calculation. With "calepinage":
// true the calculation consults the cutting plan (the page does so once the
// typing has paused).
Json entreeEcran(const Json& args);

}  // namespace qv
