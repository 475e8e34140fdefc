// Laid-area supply mode: the membrane charged on the area actually laid.
//
// The pool is described as rectangular pieces (with the area withdrawn where
// a piece is cut to shape) whenever its configuration allows it; otherwise the
// used m² stand in, which the user may replace by figures of his own. Those
// figures are tied to a key of the pool (`cle`), so that any change of the
// pool voids them.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <optional>

#include "bandes.hpp"
#include "element.hpp"
#include "elements.hpp"
#include "forme.hpp"
#include "json.hpp"
#include "profil.hpp"
#include "projet_lu.hpp"
#include "releve.hpp"

namespace qv {

struct PiecePose {
  std::string id;
  std::string zone;  // "murs", "fond", "ad"
  double longueur = 0, largeur = 0;
  double retrait = 0;      // area withdrawn where the piece is cut to shape
  bool triangle = false;   // counts half of its rectangle
  double garde = -1;       // floor strips: the area actually needed (-1: not given)
};

struct SommePose {
  bool ok = false;
  double murs = 0, fond = 0, ad = 0;
};
// Per zone Σ (length × width × (½ for a triangle) − withdrawn); unavailable when
// any piece is invalid or when walls or floor get nothing.
SommePose sommePieces(const std::vector<PiecePose>& pieces);

// Everything the mode reads besides the record and the measured result.
struct ContextePose {
  const Profil& pr;
  bool diamant = false, marcheSecu = false;
  double W = 0, Wf = 0, rec = 0, pied = 0, deb = 0;
  double rouleau = 0, rouleauF = 0;  // wall and floor roll lengths
  const ReglesSens& regles;
  std::string sensFond = "long";     // "long": strips along the length; "larg": across
  double matMurs = 0, matFond = 0, matAD = 0;
  double faconnage = 0, chutes = 0;  // percentages
  std::string lang = "fr";
};

// The measured part of the run, as the calculation resolved it: its diamond
// pit, wall panels, bench layout, automatic heights and free sides, and lines.
struct MesurePose {
  const Diamant& dm;
  const std::vector<PanContour>& pans;
  const Implantation& im;
  const std::vector<std::optional<double>>& hAuto;
  const std::vector<std::optional<double>>& jAuto;
  const std::vector<LigneReleve>& lignes;
};

// Pool inputs the calculators share (read once from the record).
struct BassinPose {
  const Profil* prof = nullptr;
  const Profil& pr() const { return *prof; }
  std::string forme, fond, angles;
  double L = 0, l = 0, Dv = 0, h1 = 0, h2 = 0, a = 0, b = 0, r = 0;
  double W = 0, Wf = 0, rec = 0, pied = 0, RLm = 0, RLf = 0, adAire = 0;
  bool rotMurs = false, rotFond = false, rotAd = false;
  bool diamant = false, marcheSecu = false;
  bool along = true;  // floor strips along the length
  bool adAquastone = false;  // anti-slip in the `aquastone` range with a colour of its list
  std::string gMurs, gFond;  // ranges of the wall and floor membranes
};

// Wall panel pieces (one per band), from the panels of the outline.
void piecesPan(const std::string& id, double len, const std::function<double(double)>& h, double e, const BassinPose& b,
               std::vector<PiecePose>& out);

// The calculators; each gives false when it does not apply. `items` are the
// record's elements as the calculation measured them (elementsMesures);
// `elements` index those the calculator must describe.
bool piecesBassinSimple(const BassinPose& b, const MesurePose& m, std::vector<PiecePose>& out);
bool piecesEscalierDroit(const BassinPose& b, const Element& el, const MesurePose& m, std::vector<PiecePose>& out);
bool piecesCoffre(const BassinPose& b, const Element& el, const MesurePose& m, std::vector<PiecePose>& out);
// One bench across the shallow end, with up to two one-step corner steps at one
// of its corners (against its front, on its top).
bool piecesBanquette(const BassinPose& b, const std::vector<Element>& items, const std::vector<size_t>& elements,
                     const MesurePose& m, std::vector<PiecePose>& out);
bool piecesGeneral(const BassinPose& b, const Projet& projet, const std::vector<Element>& items, const MesurePose& m,
                   const std::vector<size_t>& elements, bool diamant, bool marcheSecu, std::vector<PiecePose>& out);

// What the mode retained, as the quote takes it.
struct PoseRetenue {
  bool ecrite = false;     // the membrane is supplied in the laid-area mode
  bool incomplet = false;  // no area can be given: no quote
  double murs = 0, fond = 0, ad = 0;  // area retained per zone (0 where not finite)
  std::set<std::string> automatiques;  // zones of the entries that retain the used m²
};

// Writes `surfacesPose`, `libresPose` and `devisPoseIncomplet` into `calcul`
// (which holds the measured part written from `m`) when the membrane is
// supplied in the laid-area mode, and gives what it wrote; leaves `calcul`
// alone otherwise.
PoseRetenue ecrirePose(const Projet& projet, const MesurePose& m, Json& calcul, const ContextePose& cx);

// The project key: JSON text of what the pool's figures depend on, numbers
// written as JavaScript writes them.
std::string clePose(const Projet& projet, const MesurePose& m, const ContextePose& cx);
// JSON text of any value as JSON.stringify writes it.
std::string jsonJs(const Json& v);

// The supply-mode card's own texts, in the interface language (French when unknown):
// {"textes": [9 texts], "repli", "marque", "incomplet", "baseNet", "baseMatiere", "rouleaux",
// "zones": {murs, fond, ad}, "consomme", "retenu"} (the last three label the entries table).
Json textesPose(const std::string& lang);
// Engine entry "pose-textes": {"lang"} → textesPose.
Json entreeTextesPose(const Json& args);

}  // namespace qv
