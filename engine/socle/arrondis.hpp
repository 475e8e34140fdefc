// Rounding of money and counts, the page's way.
//
// Every place where the second half of the calculation rounds a value, so that
// a change of rule is made here and checked against this list:
//
//   money to the cent (centimes), always Math.round(x × 100) / 100:
//     - each quote line, tot = centimes(qte × pu): when added and again after
//       its selling price                                   devis.cpp, devis_prix.cpp
//     - each supply row, tot = centimes(qte × pu)            devis.cpp (finirFournitures)
//   quantities to the cent (the same helper):
//     - the m² laying line (baseM2 itself stays unrounded), felt laying
//       (netPose), rails (perimeter), each membrane supply quantity and the
//       anti-slip quantity                                   devis.cpp
//     - each membrane line's quantity added to the eco-contribution   devis.cpp
//   totals: totalHT is the sum of the rounded line totals, in line order;
//     tva = totalHT × rate / 100 and ttc = totalHT + tva are NOT rounded.
//   nearest whole number (arrondiJs, Math.round):
//     - step counts n, professional option counts, repair packages     devis.cpp
//     - the turn-up in whole centimetres in the wall formula           bandes_matiere.cpp
//   counts that are quotients (plafondCompte: ceil after − 1e-9):
//     - floor strips of every layout, wall bands            bandes_fond.cpp, bandes_diamant.cpp, bandes_murs.cpp
//     - rolls to order per zone (rollsN)                    rouleaux.cpp
//     - whole rolls of the "rouleau" supply mode            devis.cpp
//     - extra metres of boxes and tanks ⌈lm − 4⌉            devis.cpp
//     - Hung profiles and colaminated sheet ⌈P/2⌉, felt glue ⌈netPose/15⌉
//                                                          rouleaux_fournitures.cpp
//   plain ceilings (std::ceil, nothing subtracted), as the supply rules say:
//     - ⌈1.05 × P⌉ weld strip, ⌈P⌉ cord, ⌈P/0.25⌉ rail rivets, ⌈5 × fixLen⌉
//       slope rivets, ⌈P/10⌉ sealant, ⌈1.05 × netPose⌉ felt, ⌈fondSeams⌉ tape
//                                                          rouleaux_fournitures.cpp
//   figures inside texts: two decimals in the page's locale (formatNombre),
//   counts and the off-cut percentage without decimals, the roll length of the
//   "rouleau" label without decimals.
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
