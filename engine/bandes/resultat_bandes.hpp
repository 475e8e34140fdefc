// What the second half of a run decided that the cutting plan cuts from.
#pragma once
#include "bandes.hpp"
#include "rouleaux.hpp"

namespace qv {

// The laying rules, the floor strips, the rolls per zone (and whether floor
// and walls share a membrane) and the anti-slip material.
struct ResultatBandes {
  ReglesSens regles;
  ResultatFond fond;
  ResultatRouleaux rouleaux;
  double matAD = 0;
};

}  // namespace qv
