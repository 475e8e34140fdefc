// The parts of the project record as the steps that compute from it read
// them: the outline, the floor profile, the membranes, the laying values, the
// supplies and the prices (projet_lu.hpp gathers them with the elements and
// the options). Defaults are those of a fresh record (projetDefaut).
#pragma once
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "figure.hpp"
#include "json.hpp"

namespace qv {

enum class FormeBassin : unsigned char { rect, ovale, rond, libre };
enum class TypeFond : unsigned char { plat, pente, zones };
// As the record and the result write them: "rect", "ovale"...; "plat", "pente", "zones".
const char* code(FormeBassin f);
const char* code(TypeFond f);

// The outline (`shape` and its dimensions).
struct Bassin {
  FormeBassin forme = FormeBassin::rect;  // any `shape` the engine does not know is a rectangle
  Figure L, l, D;             // length along the slope, width, diameter (circle)
  Figure P, S, nAng;          // free shape: perimeter, floor area, vertical corners
  std::string angles = "vif"; // rectangle's corners: "vif", "arrondi", "pan"
  Figure r;                   // their radius
};

// The floor profile, the diamond pit and the safety step, as typed.
struct FondSaisi {
  TypeFond fond = TypeFond::zones;  // any other `fond` is a zoned floor
  Figure h1, h2, a, b;
  Figure cIn;                       // flat deep end, typed only for the check
  bool diamant = false;
  Figure dT, dL, dD, dFL, dFW, dR, dPg, dPd;
  bool msec = false;
  Figure msecL, msecLg, msecLd, msecLb, msecH;
};

// The membranes of the walls and of the floor.
struct Membranes {
  ChoixZone murs, fond;
  bool meme = true;           // the floor has the walls' range, colour and width
  double W = 0, Wf = 0;       // roll widths read from the zones (bounded to ±1000 m)
  bool fondAntiderapant = false;  // the floor range is anti-slip over its whole surface
  bool fondMeme = true;       // `fondMeme` as the form sets it
  Figure rouleau, rouleauF;   // roll lengths (walls, floor when it differs)
};

// Laying values.
struct PoseSaisie {
  Figure recouv, pied, debFond, accCm;  // overlap, turn-up, overhang, fixing height (cm)
  std::string pose = "tension";          // "tension" or "tendue"
  std::string accroche = "tole";         // top fixing: "tole" or "hung"
  std::string hungType = "159761";
  bool adGirons = true;                  // treads in anti-slip membrane
  bool deduire = true;                   // hidden surfaces are deducted
  bool fondInv = false;                  // floor strips turned the other way
  Figure faconnage, chutes;              // shaping allowance (m²) and off-cut rate (%)
};

// Supplies.
struct Fournitures {
  std::string jonc = "auto", pvcliq = "auto", feutreType = "Feutre270grs";
  bool bab = false;           // edge-to-edge welding
  const Json* acc = nullptr;  // typed supply quantities by code (null when absent)
  const Json* pvcCol = nullptr;
};

// Prices: the user's grids, read by the quote's own price reader.
struct Prix {
  bool pro = false;             // `ctype` "pro"
  std::string base = "matiere"; // "matiere" or "net"
  const Json* tva = nullptr;    // as typed (null when absent)
  const Json* tarifs = nullptr;
  const Json* codes = nullptr;
  const Json* libs = nullptr;
  const Json* cunits = nullptr;
  const Json* extras = nullptr;
  const Json* tarifsVentePro = nullptr;
  const Json* tarifsVenteClients = nullptr;
  bool catLib = false;
};

// The parts, each from a record object as it is (no bound applied): for the
// steps that are given the record itself.
Bassin lireBassin(const Json& projet);
FondSaisi lireFondSaisi(const Json& projet);
Membranes lireMembranes(const Json& projet);
PoseSaisie lirePose(const Json& projet);
Fournitures lireFournitures(const Json& projet);
Prix lirePrix(const Json& projet);

// A bound of the reading: figures beyond it are typing slips (a length in
// centimetres); bounding them keeps the work of every step bounded while any
// real pool keeps its exact figures.
struct BorneProjet {
  const char* cle;
  const char* nom;  // in the message
  double max;
};
const std::vector<BorneProjet>& bornesProjet();

}  // namespace qv
