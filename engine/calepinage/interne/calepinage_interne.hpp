// Shared by the cutting-plan sources only.
#pragma once
#include <string>
#include <vector>

#include "calepinage.hpp"

namespace qv::calep {

inline constexpr double kTol = 1e-9;
// Bands below the top one are never narrower than this.
inline constexpr double kBandeMin = 0.10;
// Spare width worth keeping beside a band or a shared strip.
inline constexpr double kChuteMin = 0.05;
// Cut between two bottom bands gathered in one strip.
inline constexpr double kCoupe = 0.02;
// Beyond this many bands a wall is not laid out (absurd heights).
inline constexpr int kMaxBandes = 200;
// Beyond this many strips for one piece or one strip, nothing more is listed.
inline constexpr int kMaxMorceaux = 2000;

// A figure in the plan's locale, two decimals.
std::string f(const EntreeCalep& e, double x);
// "{nom} {lg} × {w}"
std::string cote(const EntreeCalep& e, const std::string& nom, double lg, double w);
// " : " in French, ": " otherwise.
std::string deuxPoints(const EntreeCalep& e);

// Adds a strip to a group: strips of 5 mm or less are dropped; a strip longer
// than a roll is cut into joined pieces when the roll is longer than the
// overlap. Returns the indices of the strips added.
std::vector<int> ajouterLe(GroupeCalep& g, LeCalep le, const EntreeCalep& e, PlanCalep& plan);

// A wall panel sampled once for every variant: heights with turn-up at the
// 600 midpoints the bands are counted on, and at 41 points for the drawing.
struct Echantillons {
  std::vector<double> milieux, dessin;
};
std::vector<Echantillons> echantillonner(const EntreeCalep& e);

// Floor strips and the floor's warnings.
void lesFond(const EntreeCalep& e, GroupeCalep& g, PlanCalep& plan);
// Wall bands, their off-cuts in width and (when grouping) the bottom bands set
// aside; fills the panels of the drawing.
void bandesParois(const EntreeCalep& e, const std::vector<Echantillons>& ech, GroupeCalep& g, bool regroupement,
                  PlanCalep& plan, Json& pans);

// Grouping of the bottom bands set aside (at least two), or the one laid alone.
void regrouperBasses(GroupeCalep& g, const EntreeCalep& e, PlanCalep& plan);
// A piece tried in the off-cuts in width; true when placed.
bool dansChute(GroupeCalep& g, const std::string& nom, double lg, double w, bool tournable, const Json& pl,
               const EntreeCalep& e);
// Splits a piece taller than the group's width into full-width pieces.
std::vector<PieceElement> couperEnLes(const PieceElement& p, double lz, double rec, const EntreeCalep& e,
                                      PlanCalep& plan);
// Variant without pooling: the pieces of one element.
void placerElement(const ElementCalep& el, std::vector<GroupeCalep*>& groupes, const EntreeCalep& e,
                   PlanCalep& plan);
// Pooled pieces of a group, all elements together.
void placerMutualise(GroupeCalep& g, const EntreeCalep& e, PlanCalep& plan);

Json plEl(int i);

}  // namespace qv::calep
