// The cutting plan: the strips to cut per membrane, what each one is for, the
// small pieces cut in the spare width of the wall bands, the short bottom
// bands and the element pieces gathered into shared strips, and the strips
// laid end to end in rolls. Built on demand from the record and the finished
// calculation (never inside the recomputation loop); the strip-layout
// document prints it and the stock reuses its raw form and its packing.
//
// The plan works on plain inputs (EntreeCalep) that calepinage_entree.cpp
// reads from `projet` and `calcul`; tests build them by hand.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "emballage.hpp"
#include "json.hpp"

namespace qv {

// ---- Inputs -------------------------------------------------------------------

struct PanCalep {
  std::string nom;
  double len = 0;
  std::function<double(double)> h;  // wall height at s from the panel's start, without turn-up
  bool largeur = false;             // end wall of a rectangle: 10 cm overlap at its ends
  bool constante = false;           // the same height all along (h is asked once)
};

// One floor strip as the strip layout gives it.
struct LeFondCalep {
  double lg = 0;             // length before the 5 cm cut margin
  std::string nom, note;     // diamond layouts only
  bool deduite = false;      // shortened by a bench
  double debut = 0, w = 0;   // place across the laying direction and width (drawing)
  double d0 = 0, d1 = 0;     // usable run along the laying direction (drawing)
};

struct RegleCalep {
  std::string statut;
  bool rotationAutorisee = false;
  bool motifImpose = false;
};

// A rectangle to cut for an element, allowances included, length the long side.
struct PieceElement {
  std::string nom;
  double lg = 0, w = 0;
  std::string groupe;       // "murs", "fond" or "ad"
  bool tournable = false;   // may be turned by 90° (treads of a straight step)
};

struct ElementCalep {
  std::string nom;          // "Escalier droit 1", "Plage 2"...
  int i = 0;                // index in the element list, from 0
  std::vector<PieceElement> pieces;
};

// What the plan needs of a membrane group before packing.
struct GroupeEntree {
  std::string k;      // "murs", "fond", "ad"
  std::string nom;    // membrane description
  std::string zone;   // "Murs et fond", "Murs", "Fond", "Antidérapant"
  std::string cle;    // membrane identity
  double lz = 0;      // roll width
  double RL = 0;      // roll length
  int metre = 0;      // rolls counted by the calculation
};

struct EntreeCalep {
  std::string lang = "fr", loc = "fr-FR";
  std::string shape = "rect";   // rect, ovale, rond, libre
  bool fondPlat = false;
  double L = 0, l = 0, Dv = 0;
  double W = 0, Wf = 0, rec = 0, pied = 0, acc = 0, deb = 0;
  double RL = 0;                // default roll length (`rouleau`)
  int diamant = 0;              // 0 none, 1 rectangle, 2 oval
  std::string fondSens = "long";  // "long" or "larg"
  std::vector<LeFondCalep> fond;  // empty for the free shape
  bool fondDetaille = false;      // diamond layouts: names and notes given per strip
  std::vector<PanCalep> pans;
  RegleCalep regleMurs, regleFond, regleAd;
  GroupeEntree murs, fondG, ad;   // fondG unused when `memeMembrane`
  bool memeMembrane = true;
  std::vector<ElementCalep> elements;
  std::vector<std::string> horsCal;  // surfaces not laid out
  std::string client;
  Json elts = Json::array();         // element outlines in plan {i, nom, poly}
  // Figures already written for this plan: the same few lengths come back in
  // every description of every variant.
  std::shared_ptr<std::unordered_map<double, std::string>> chiffres =
      std::make_shared<std::unordered_map<double, std::string>>();
};

// ---- The plan -----------------------------------------------------------------

struct PieceCoupe {
  std::string nom;
  double lg = 0, w = 0, dx = 0, sy = 0;
  Json pl;  // place in the drawing, null when none
};

struct LeCalep {
  std::string nom;
  double lg = 0;
  std::string det;
  std::vector<PieceCoupe> pcs;
  bool fond = false;
  bool sensStockInconnuRefuse = false;
  Json pl;            // {"t": "fond", "i"} | {"t": "paroi", "p", "k"} | {"t": "elt", "i"} | null
  std::string tete;   // heading of a strip that carries other pieces
  double de = 0, a = 0;  // start and end along the roll, once packed
};

struct RouleauCalep {
  double lg = 0;       // length of the roll (or of the piece offered)
  double reste = 0, utilise = 0;
  int candidat = -1;   // outside piece, -1 for a new roll
  bool surMesure = false;
  std::vector<LeCalep> les;
};

struct OptimumGroupe {
  bool calcule = false;
  int minorant = 0, minimum = 0, rouleaux = 0;
  bool prouve = false, atteint = false, budgetAtteint = false;
  bool applique = false;  // the packing with fewer rolls replaced best fit
  std::int64_t noeuds = 0;
  std::vector<RouleauCalep> alternative;  // a packing with fewer rolls, when one was found
};

// Off-cut in width: spare width beside a band (or a shared strip) where small
// pieces are cut along its length.
struct ChuteLargeur {
  int le = 0;          // strip index in the group
  double hUtile = 0;   // width used by the strip itself
  double libre = 0;    // free width
  double pris = 0;     // length already taken
};

// A bottom band set aside for grouping.
struct BandeBasse {
  std::string nom;
  double lg = 0, h = 0;
  Json pl;
};

// A pooled element piece waiting to be placed.
struct PieceEnAttente {
  std::string nom;     // "{élément} · {pièce}"
  double lg = 0, w = 0;
  bool tournable = false;
  Json pl;
};

struct GroupeCalep {
  GroupeEntree info;
  std::vector<LeCalep> les;
  // Raw plan only: what is left to group or place.
  std::vector<ChuteLargeur> chutes;
  std::vector<BandeBasse> basses;
  std::vector<PieceEnAttente> pieces;
  // After packing.
  double coupe = 0, chute = 0;
  std::vector<RouleauCalep> rolls;
  std::vector<RouleauCalep> stock;
  OptimumGroupe optimum;
};

struct PlanCalep {
  std::vector<GroupeCalep> groupes;
  std::vector<std::string> avert;
  std::vector<std::string> horsCal;
  int regroupe = 0;
  bool regroupement = false, mutualisation = false;
  bool brut = false;
  Json dessin;  // what the laying plan draws (walls, bands, floor strips, elements)
};

// Outside pieces offered to a group's packing (the stock), or a whole
// allocation made elsewhere. The hook gets the group with its final strips
// and may fill `rolls` and `stock` itself; returning false leaves the plan's
// own packing.
using AllocateurStock = std::function<bool(GroupeCalep&)>;

struct OptionsPlan {
  bool brut = false;           // stop before grouping, placing pooled pieces and packing
  bool regroupement = false;   // raw plan: set the bottom bands aside
  int variante = -1;           // 0..3 to force (grouping × 2 + pooling), -1 to choose
  bool exact = true;           // lower bound and exact search per group
  bool optimal = false;        // keep the exact search's packing when it saves rolls
  std::int64_t budget = kBudgetNoeuds;
  std::map<std::string, std::vector<double>> candidats;  // outside pieces by membrane identity
  AllocateurStock stock;
};

PlanCalep construirePlan(const EntreeCalep& e, const OptionsPlan& o = {});

// Steps the stock may run on groups merged across several jobs.
// Groups the bottom bands set aside and places the pooled pieces of a raw group.
void finirGroupe(GroupeCalep& g, const EntreeCalep& e, PlanCalep& plan);
// Packs a group's strips (best fit, or the outside pieces and the hook), then
// the bound and the exact search when asked.
void emballerGroupe(GroupeCalep& g, const OptionsPlan& o, PlanCalep& plan, const EntreeCalep& e);

Json planJson(const PlanCalep& p);
Json leJson(const LeCalep& le, bool place);

}  // namespace qv
