// Packing strips end to end into rolls of one membrane: the best-fit decreasing
// packing the cutting plan prints, the simple lower bound on the number of
// rolls, and an exact search (branch and bound with a node budget) that proves
// the minimum or finds a packing with fewer rolls.
//
// Lengths are metres; a strip fits when the length left plus 1e-9 holds it.
// Nothing here loops on odd input: a roll length of 0 or below gives every
// strip a roll of its own length, a strip longer than the roll gets a roll of
// its own length (flagged `surMesure`), and no remainder is ever negative.
#pragma once
#include <cstdint>
#include <vector>

namespace qv {

inline constexpr double kTolEmballage = 1e-9;

// One roll (new, or a piece offered from outside) and the strips put in it.
struct Bac {
  double capacite = 0;        // length of the roll or piece, m
  int candidat = -1;          // index of the outside piece; -1 for a new roll
  bool surMesure = false;     // a strip no roll can hold: a roll of its own length
  std::vector<int> articles;  // strip indices, in the order they were put in
  double reste = 0;           // length left, never below 0
};

struct Emballage {
  std::vector<Bac> bacs;  // new rolls and used outside pieces, in opening order
  // New rolls of the roll length (outside pieces and made-to-measure rolls aside).
  int rouleauxNeufs() const;
  // Every roll that must be bought: new rolls and made-to-measure ones.
  int rouleauxAcheter() const;
};

// Best fit decreasing: strips by decreasing length (equal lengths keep their
// order); each goes into the open roll or offered piece with the least length
// left that still holds it (the earliest on a tie), else opens a new roll of
// `RL` (of the strip's own length when `RL` is 0 or below). Offered pieces are
// open from the start, in the order given; unused ones are left out.
Emballage meilleurAjustement(const std::vector<double>& lg, double RL,
                             const std::vector<double>& candidats = {});

// Rolls any packing needs at least: the strips no roll can hold count one
// each, the others ⌈total / RL⌉ (1e-9 subtracted). Every strip counts one when
// `RL` is 0 or below.
int minorantRouleaux(const std::vector<double>& lg, double RL);

// Node budget of the exact search. One node costs a few dozen operations per
// open roll; with up to 40 strips this keeps the search well under 50 ms in the
// WebAssembly build (see bench/calepinage-exact.mjs).
inline constexpr std::int64_t kBudgetNoeuds = 120000;

// Beyond this many strips in one group the search does not branch: only the
// bounds can prove the best-fit packing optimal.
inline constexpr int kMaxExact = 400;

struct ResultatExact {
  int minorant = 0;   // minorantRouleaux
  int minimum = 0;    // fewest rolls found (proven when `prouve`)
  bool prouve = false;
  std::int64_t noeuds = 0;
  bool budgetAtteint = false;
  Emballage meilleur;  // a packing with `minimum` rolls (new rolls only)
};

// Exact search over new rolls of `RL`: starts from the best-fit packing and a
// stronger bound, then branches strip by strip (longest first) over the open
// rolls and one new roll, never trying two rolls with the same length left,
// putting equal strips in non-decreasing roll order, and taking a roll that a
// strip fills exactly without branching. Stops after `budget` nodes with the
// best packing found, not proven.
ResultatExact rechercheExacte(const std::vector<double>& lg, double RL,
                              std::int64_t budget = kBudgetNoeuds);

}  // namespace qv
