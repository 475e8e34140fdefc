// The elements of a record (`items`): their kinds with one table of what each
// kind is, their template values, and an element read once into its fields,
// with the step geometry that the measurement, the drawings, the cutting plan
// and the laid-area mode share.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figure.hpp"
#include "json.hpp"

namespace qv {

// More steps than this in one element is a typing slip; the count is bounded.
inline constexpr int kMarchesMax = 100;
// Elements beyond this number are not calculated.
inline constexpr int kElementsMax = 200;

enum class TypeElement : unsigned char {
  droit, angle, roman, romanExt, droitExt, poly, plage, coffre, libre, bac,
  inconnu  // any other `type`, or an entry of the list that is not an object
};

// One value of a kind's template, in the order a new element stores it.
struct ValeurModele {
  const char* champ;
  double nombre;       // for a number
  const char* texte;   // for a text (null for a number or a switch)
  int sorte;           // 0 number, 1 text, 2 switch (nombre != 0)
};

// What a kind is. The sets of kinds the steps of the calculation used to spell
// out one by one are these columns.
struct TraitsElement {
  TypeElement type;
  const char* code;   // `type` as the record stores it
  const char* titre;  // the editor's title
  bool escalier;      // a stair: counted in `nEsc`, its step count checked
  bool parMarche;     // laid step by step: steps billed one by one, treads and risers typed one by one
  bool rond;          // treads from the radius (radius / count)
  bool exterieur;     // an extension of the pool through a wall
  bool hauteur;       // has a wall height `H` (a new one takes the record's `h1`)
  bool joues;         // has free sides (`joues`)
  bool piecesPose;    // the laid-area mode cuts it into pieces
  int marchesMin;     // fewest steps the calculation counts
  std::vector<ValeurModele> modele;
};

// The kinds in the order of the editor's list (`inconnu` last, with no template).
const std::vector<TraitsElement>& traitsElements();
const TraitsElement& traits(TypeElement t);
// The kind of a `type` text; `inconnu` for anything else.
TypeElement typeDe(std::string_view code);
// Default of a number field of a kind's template (0 when the kind has none).
double defautElement(TypeElement t, std::string_view champ);

// An element read once. Figures are read as the calculation reads them: a
// missing or null figure takes its kind's template value, anything else its
// reading (see Figure). Texts and switches take the defaults below.
struct Element {
  TypeElement type = TypeElement::inconnu;
  const Json* source = nullptr;  // the element as stored (null for the built-in example)

  Figure w, n, g, hc, H, joues, dist, banq, ca, cb, R, angle, cg, cd, p, la, lb, lm, hm, e, m2, lbac, es, hB, hE;

  std::string pos = "paroi";      // straight step: "paroi", "dans", "bout", "face"
  std::string sens;               // "" automatic, "d", "g", "c", "ld", "lg", "paroi", "libre", "centre"
  std::string orientationBout;    // "" or "axe"
  std::string hRef;               // "pb" or "banq"; a straight step against the bench front defaults to "banq"
  std::string place;              // exterior stair "larg_c", overflow tank "larg_gb" by default
  std::string nom;                // as typed
  std::string forme = "roman";    // bought stair: "roman", "droit", "angle"
  std::string cote;               // bench "larg", shutter-box wall "gb" by default
  std::string ali = "c";          // overflow tank: "a", "b", "c"
  std::string surB = "face";      // corner step by a bench: "face" or "dessus"
  bool droites = true;            // exterior Roman stair: straight risers
  bool ad = false;                // anti-slip top: a bench's defaults to true
  bool detail = false;            // treads and risers typed one by one
  // Treads and risers typed one by one: an entry not given (missing, null,
  // blank) is nullopt; a given one is its reading, not yet bounded.
  std::vector<std::optional<double>> gis, hcs;

  const TraitsElement& traits() const { return qv::traits(type); }
  bool est(TypeElement t) const { return type == t; }
  // The wall height at the element: `H` when given, otherwise the shallow end's.
  double hauteur(double h1) const { return H.presente() ? H.lu : h1; }
  // Thickness of an overflow tank's separating wall: an empty one counts as the template's.
  double epaisseurBac() const { return es.donnee() ? es.lu : defautElement(TypeElement::bac, "es"); }
  // The figure of a field by its name (null for a name that is not a figure).
  const Figure* figure(std::string_view champ) const;
};

// Reads one entry of `items` (any value: a non-object is an unknown kind).
Element lireElement(const Json& el);

// The record's elements: the example step when the record has no `items`, none
// when `items` is not a list.
struct Elements {
  std::vector<Element> liste;  // every entry, in list order
  size_t calcules = 0;         // the first ones the calculation takes (at most kElementsMax)
  bool exemple = false;        // the built-in example stands for a missing list
};

// Step count as the calculation uses it: rounded, bounded to the kind's
// fewest steps and kMarchesMax; a missing count takes the template value of
// `comme` (the kind the element is measured as).
int nombreMarches(const Element& el, TypeElement comme);
inline int nombreMarches(const Element& el) { return nombreMarches(el, el.type); }
// Step count of the per-step entry (the screen's table and its edits): rounded
// half away from zero, from 0 to kMarchesMax.
int marchesSaisies(const Element& el);
// Steps laid one by one among the first kElementsMax elements (bought stairs excluded).
int marchesPosees(const std::vector<Element>& elements);

// Treads and risers of a step, from its count and height.
struct Marches {
  std::vector<double> girons;  // tread depths, one per step
  std::vector<double> contre;  // riser heights
  double S(int k) const;       // sum of the first k treads
  double Dk(int k) const;      // sum of the first k risers
  double total() const;        // sum of all risers
  // Keeps the running sums of both lists, added in list order as S and Dk
  // add them (so the same figures): called once the lists are final.
  void cumuler();

 private:
  std::vector<double> cumulGirons_, cumulContre_;  // [k]: sum of the first k
};
// `comme` is the kind the steps are drawn as; `detail` false gives the
// even steps whatever the element holds.
Marches geometrieMarches(const Element& el, TypeElement comme, int n, double H, bool detail);
inline Marches geometrieMarches(const Element& el, TypeElement comme, int n, double H) {
  return geometrieMarches(el, comme, n, H, el.detail);
}

}  // namespace qv
