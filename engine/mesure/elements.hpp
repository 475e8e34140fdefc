// Steps, benches and the other elements: step geometry, the layout of benches
// and of the steps tied to them, automatic heights and free sides, the
// surfaces each element creates or hides, and the riser and tread packing.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "champs.hpp"
#include "element.hpp"
#include "profil.hpp"
#include "releve.hpp"

namespace qv {

// The record's JSON elements read field by field, for the steps that are
// given the record itself: the same rules as the typed element (element.hpp).
Marches geometrieMarches(const Json& el, const std::string& type, int n, double H);
int nombreMarches(const Json& el, const std::string& type);
int marchesPosees(const Json& items);
// Numeric field of an element with its template default.
double champElement(const Json& el, const char* cle);
std::string typeElement(const Json& el);

// Where an element stands along the wall of its bench (rectangular pools).
struct Placement {
  bool attache = false;     // tied to a bench
  int plage = -1;           // bench it is tied to (position among benches)
  std::string cote;         // "paroi" or "libre"
  bool positionne = false;  // has a span along the bench's wall
  double debut = 0;         // start of its span along that wall
  double taille = 0;        // length of its span
  double prof = 0;          // offset from the wall into the pool
  bool enLigne = false;     // straight step in line with a long-wall bench
  int dir = 0;              // in-line: −1 towards the shallow end, +1 towards the deep end
  double depart = 0;        // in-line: the bench end it leaves from
};

struct Plage {
  int element = -1;  // index in the element list
  std::string paroi;  // "larg", "long" (right long wall), "longg" (left long wall)
  bool larg = true, gauche = false;
  double lim = 0, bs = 0, be = 0, la = 0, lb = 0, p = 0;
  bool implantee = false;  // laid out (rectangular pools)
  std::vector<std::pair<double, double>> morceaux;  // stretches not taken by its steps
  std::vector<int> elements;                        // attached elements, list order
};

struct Implantation {
  std::vector<Plage> plages;
  std::vector<Placement> placements;  // one per element
};

// Bench layout and the placement of the elements tied to benches.
Implantation implanter(const std::vector<Element>& items, size_t nb, const Profil& pr);

// Automatic heights and free sides, one per element (nullopt: as typed).
std::vector<std::optional<double>> hauteursAuto(const std::vector<Element>& items, size_t nb, const Profil& pr,
                                                const Implantation& im);
std::vector<std::optional<double>> jouesAuto(const std::vector<Element>& items, size_t nb, const Profil& pr,
                                             const Implantation& im);

// Messages on placement dimensions, raised before the surfaces.
void controlerPlacement(const std::vector<Element>& items, size_t nb, const Profil& pr, const Implantation& im, Releve& rel);
// Size messages, raised after the surfaces.
void controlerTailles(const std::vector<Element>& items, size_t nb, const Profil& pr, const Implantation& im, Releve& rel);

// Everything the element surfaces read besides the element itself.
struct ContexteElements {
  const Profil& pr;
  const Implantation& im;
  const std::vector<std::optional<double>>& hAuto;
  const std::vector<std::optional<double>>& jAuto;
  double W = 0, Wf = 0, rec = 0;  // roll widths and overlap, m
  bool memeMembrane = true;       // walls and floor share range, colour and width
  bool adGirons = false;          // treads in anti-slip membrane
  bool fondAD = false;            // the floor range is anti-slip itself
  bool deduire = true;
};

// The riser and tread packing of one straight or corner step for one membrane
// group: what `calcul.decoupes` holds, as the packing gave it.
struct DecoupeMarches {
  int esc = 0;               // element number (from 1)
  bool angle = false;        // corner step
  const char* groupe = "";   // "murs", "fond", "ad"
  double nl = 0;             // strips (at most 1e6)
  double cap = 0;            // roll width
  double lg = 0, lgMin = 0;  // longest and shortest strip
  double m2 = 0;
  int nCm = 0, nGi = 0;      // risers, treads
};
Json decoupesJson(const std::vector<DecoupeMarches>& decoupes);

struct ResultatElements {
  double P = 0;        // perimeter added by extension steps
  double nAngles = 0;  // vertical corners added by free sides
  std::vector<DecoupeMarches> decoupes;  // riser and tread packing records
};

// Riser and tread packing: pieces cut one after another across the height of
// strips of the roll width.
struct Piece {
  double lg = 0;  // length along the strip
  double h = 0;   // height across it
  bool giron = false;
};
struct Paquet {
  double nl = 0;  // strips
  double lg = 0, lgMin = 0;  // longest and shortest strip
  double m2 = 0;
  int nCm = 0, nGi = 0;  // risers and treads
};
// Pieces of one length (straight steps), strips of `longueur`.
Paquet emballerDroit(const std::vector<Piece>& pieces, double largeur, double longueur);
// Pieces of their own lengths (corner steps).
Paquet emballerAngle(const std::vector<Piece>& pieces, double largeur);

// Lines of every element, in list order.
ResultatElements surfacesElements(const std::vector<Element>& items, size_t nb, const ContexteElements& cx, Releve& rel);

// Number of steps elements among the first `nb`.
int compterEscaliers(const std::vector<Element>& items, size_t nb);

// The layout as data: `calcul.plages` and `calcul.placement`.
Json plagesJson(const Implantation& im);
Json placementsJson(const Implantation& im);

}  // namespace qv
