// Strips of membrane: how the floor is covered and in which direction, the
// horizontal bands of the walls, the allowances, and the membrane to buy.
// Pure functions over plain inputs; calcul_suite.cpp takes them from the typed
// record and the measured part of the result. The readers of `calcul` as JSON
// stay for the steps that are given the result as data.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "elements.hpp"
#include "forme.hpp"
#include "json.hpp"
#include "profil.hpp"
#include "releve.hpp"

namespace qv {

// ---- Laying-direction rules -------------------------------------------------

// Where the elements of a rectangular pool stand: on a long side, across the width.
struct CotesOccupes {
  bool longueur = false;
  bool largeur = false;
};
// From the record's `shape` and `items`, the benches steps are tied to as the
// element layout resolved them (`calcul.placement`: per element null or
// {plage}; `calcul.plages`: per bench {paroi}), and the safety step.
CotesOccupes cotesOccupes(const Json& projet, const MarcheSecu& msec, const Json& placement, const Json& plages);
// The same from the elements and their layout as the measurement resolved
// them; sides only count on a pool measured as a rectangle (`pr.forme`).
CotesOccupes cotesOccupes(const Profil& pr, const std::vector<Element>& elements, const MarcheSecu& msec,
                          const Implantation& im);

struct RegleSens {
  std::string statut;  // "fixe", "libre" or "doute"
  bool rotationAutorisee = false;
  bool motifImpose = false;
};
struct ReglesSens {
  RegleSens murs, fond, ad;
  bool inversionRefusee = false;  // fondInv ignored: fixed print and an element across the width
};
// From the statuses of the three zones' membranes and the sides taken.
ReglesSens reglesSens(const std::string& statutMurs, const std::string& statutFond, const std::string& statutAd,
                      const CotesOccupes& cotes);
Json reglesSensJson(const ReglesSens& r);

// ---- Floor strips -------------------------------------------------------------

// A bench footprint on the floor: developed along the length, across the width.
struct Empreinte {
  double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct EntreesFond {
  std::string shape;  // "rect", "ovale", "rond", "libre"
  Profil prof;        // lengths, heights and width actually used
  double Wf = 0, rec = 0, deb = 0;
  bool motifImpose = false, fondInv = false, inversionRefusee = false;
  std::vector<Empreinte> banquettes;
  bool diamant = false;  // the pit is laid out (calep.diamant true or "ovale")
  Diamant dia;
  // Depth added by the pit at (x along from the shallow end, y across from the
  // axis); the rectangle's own field when not given.
  std::function<double(double, double)> profondeur;
  double aireFond = 0;  // the outline's floor area (ovals, circles, free shape)
  double P = 0;         // measured perimeter (free shape)
};

struct LeDetaille {
  double lg = 0, w = 0;
  std::string nom, note;
};
struct LeBanquette {
  double debut = 0, w = 0;  // place across the laying direction and width
  double d0 = 0, d1 = 0;    // usable run along the laying direction
  double lg = 0;            // length, overhangs included
  bool deduite = false;     // shorter than the full run
};

struct ResultatFond {
  std::string sens = "long";          // "long" or "larg"
  std::vector<double> les;            // fondLes
  std::vector<LeDetaille> det;        // fondDet (diamond layouts)
  std::vector<LeBanquette> banquettes;  // strips cut short by benches, when they replace the plain ones
  double U = 0;                       // floor material, m²
  std::string formule;
  double seams = 0;                   // fondSeams
  int nLes = 0;                       // final number of strips (0: no strip, free shape)
  bool ligneBanquettes = false;
  double m2Banquettes = 0;
  std::string formuleBanquettes;
};

ResultatFond calculerFond(const EntreesFond& e, const std::string& loc, std::vector<std::string>& warns);

// Spacing of two strips, kept above 5 cm when the roll is not wider than the overlap.
double pasLes(double laize, double rec);
// Beyond this many, strips are not listed one by one (absurd dimensions).
inline constexpr int kMaxLes = 2000;

// ---- Wall bands ---------------------------------------------------------------

struct PanMur {
  double len = 0;
  std::function<double(double)> h;  // wall height at the distance s from the panel's start
};
struct ResultatMurs {
  std::vector<double> bandes;  // length of each band rank over all panels (1st, 2nd, ...)
  double longueurTotale = 0;   // sum of the band lengths
};
ResultatMurs bandesMurs(const std::vector<PanMur>& pans, double W, double rec, double pied);
// A wall panel of the outline (`calcul.calep.pans`) with its height function,
// its placement read once; `pr` must outlive the result.
PanMur panMur(const Json& pan, const Profil& pr);
// The same from the outline's panel.
PanMur panMur(const PanContour& pan, const Profil& pr);

// ---- Material list and totals -------------------------------------------------

// A measurement line as the allowances read it.
struct LigneMesuree {
  double m2 = 0, zfond = 0;
  bool item = false, ad = false, decoupe = false, forf = false, mask = false, zoneFond = false;
};
std::vector<LigneMesuree> lignesMesurees(const Json& lines);
std::vector<LigneMesuree> lignesMesurees(const std::vector<LigneReleve>& lignes);

// A riser and tread packing record of a straight or corner step, as the
// elements give it: {esc, type "droit"|"angle", groupe, nl, lz, lg, lgMin, m2, nCm, nGi}.
struct Decoupe {
  int esc = 0;              // element number
  bool angle = false;       // corner step
  std::string groupe;       // "murs", "fond", "ad"
  int nl = 0;               // strips
  double cap = 0;           // roll width
  double lg = 0, lgMin = 0; // longest and shortest strip length
  double m2 = 0;
  int nCm = 0, nGi = 0;     // risers, treads
};
std::vector<Decoupe> decoupesDe(const Json& liste);
std::vector<Decoupe> decoupesDe(const std::vector<DecoupeMarches>& liste);

struct LigneMatiere {
  std::string label, formula;
  double m2 = 0;
};

struct EntreesMatiere {
  std::string shape;
  double W = 0, Wf = 0, rec = 0, pied = 0, h1 = 0, h2 = 0;
  double nAngles = 0, faconnage = 0, chutes = 0;
  bool memeMembrane = true;
  std::vector<LigneMesuree> lignes;
  std::vector<Decoupe> decoupes;
};

struct ResultatMatiere {
  std::vector<LigneMatiere> mat;
  double sousTotal = 0;
  double matLisse = 0, matAD = 0, matFond = 0, matMurs = 0;
  double baseMatiere = 0;  // labour base on material (quote, "matiere")
};

ResultatMatiere calculerMatiere(const EntreesMatiere& e, const ResultatFond& fond, const ResultatMurs& murs,
                                const std::string& loc);

Json matJson(const std::vector<LigneMatiere>& mat);

}  // namespace qv
