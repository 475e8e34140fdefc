// Rounding of money and counts, the page's way.
//
// Every place where the second half of the calculation rounds a value, so that
// a change of rule is made here and checked against this list:
//
//   money to the cent (centimes):
//     - every quote line: tot = centimes(qte × pu)                  devis.cpp
//     - every supply row: tot = centimes(qte × pu)                  rouleaux_fournitures.cpp
//     - quantity of the m² laying line (baseM2 itself stays whole),
//       felt laying (netPose), rails (perimeter), membrane supply
//       quantities, anti-slip quantity                              devis.cpp
//     - each membrane line's quantity added to the eco-contribution  devis.cpp
//     totalHT, tva and ttc are sums and products of rounded lines and are
//     NOT rounded again (tva = totalHT × rate / 100 as it falls).
//   counts rounded to the nearest whole (arrondiJs, Math.round):
//     - element counts n, professional option counts, repair packages devis.cpp
//   counts that are quotients (plafondQuotient: ceil after − 1e-9):
//     - floor strips, wall bands, diamond and bench strips          bandes_*.cpp
//     - rolls to order per zone (rollsN), whole rolls of the
//       "rouleau" supply mode                                       rouleaux.cpp, devis.cpp
//     - Hung profiles and colaminated sheet ⌈P/2⌉, felt glue ⌈netPose/15⌉,
//       extra metres of boxes and tanks ⌈lm − 4⌉                     rouleaux_fournitures.cpp, devis.cpp
//   plain ceilings (std::ceil, nothing subtracted), as the supply rules say:
//     - ⌈1.05 × P⌉ weld strip, ⌈P⌉ cord, ⌈P/0.25⌉ rail rivets,
//       ⌈5 × fixLen⌉ slope rivets, ⌈P/10⌉ sealant, ⌈1.05 × netPose⌉ felt,
//       ⌈fondSeams⌉ edge-to-edge tape                                rouleaux_fournitures.cpp
//   figures inside texts: two decimals in the page's locale (formatNombre),
//   except the turn-up in whole centimetres, the off-cut percentage and the
//   roll length of the "rouleau" label without decimals.
#pragma once

namespace qv {

// Money to the cent as Math.round(x * 100) / 100: halves go up, also for
// negative amounts (−0.125 gives −0.12). Never −0, NaN or infinite (those give 0).
double centimes(double x);

// Math.round: nearest whole number, halves towards +infinity. Non-finite gives 0.
double arrondiJs(double x);

// A finite value, or 0.
double fini(double x);

// Ceiling of a count that is a quotient (1e-9 subtracted first), never below
// `minimum`, and 0 for a non-finite value.
double plafondCompte(double q, double minimum = 0);

}  // namespace qv
