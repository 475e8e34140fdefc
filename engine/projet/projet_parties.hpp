// The parts of the project record as the steps that compute from it read
// them: the outline, the floor profile, the membranes, the laying values, the
// supplies and the prices (projet_lu.hpp gathers them with the elements and
// the options). Defaults are those of a fresh record (projetDefaut).
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "devis_saisie.hpp"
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

// A table of what the user typed by code: the tariff grid, the professional
// and negotiated selling prices, a client's chosen, typed and frozen prices,
// the article codes and designations. Read key by key as the quote asks (a
// few dozen codes, however many the grid holds). Anything but an object reads
// as an empty table.
class Grille {
 public:
  Grille() = default;
  explicit Grille(const Json* table) : t_(table && table->is_object() ? table : nullptr) {}
  // The record holds the table as an object.
  bool presente() const { return t_ != nullptr; }
  bool vide() const { return !t_ || t_->empty(); }
  // `cle` is in the table, whatever it holds (null included).
  bool contient(const std::string& cle) const { return valeur(cle) != nullptr; }
  // `cle` holds something: present, neither null nor a blank text.
  bool definie(const std::string& cle) const;
  // The figure typed under `cle` (blank when absent).
  saisie::Saisie figure(const std::string& cle) const;
  // The same, nothing when the table lacks `cle`.
  std::optional<saisie::Saisie> trouver(const std::string& cle) const;
  // The text under `cle`: a text as it is, a number as JavaScript writes it, else "".
  std::string texte(const std::string& cle) const;
  // JavaScript truthiness of what `cle` holds (false when absent).
  bool vrai(const std::string& cle) const;

 private:
  const Json* valeur(const std::string& cle) const;
  const Json* t_ = nullptr;
};

// The VAT rate as typed and as applied: a missing or blank rate is 20 %, an
// unreadable one 0 %, a negative one 0 %.
struct TauxTva {
  saisie::Saisie saisie;  // as typed, for the messages
  double lu = 20;         // the reading, before the floor at 0
  double taux = 20;       // the rate applied
};

// A free line of the quote (`extras`), read as the quote reads it.
struct LigneLibre {
  const Json* id = nullptr;  // the line's id as stored (any value; null when absent)
  std::string code, lib, unite;
  double qte = 0;
  saisie::Saisie pu;         // the price as typed (blank when absent)
  bool prixVenteManuel = true;  // the line keeps its own price as selling price (anything but false)
};

// Prices: the user's grids, the free lines, the VAT rate, the client type and
// what the selling prices of this client's quote read.
struct Prix {
  bool pro = false;              // `ctype` "pro": professional twin codes and selling prices
  bool baseNet = false;          // labour on the net area (`base` "net") rather than the material used
  TauxTva tva;
  Grille tarifs;                 // standard prices by code
  Grille codes;                  // article code linked to a price key
  bool catLib = false;           // print the catalogue designations
  Grille libs;                   // those designations by code
  std::vector<LigneLibre> extras;
  Grille ventePro;               // professional selling prices (`tarifsVentePro`)
  // The client's: its client book (`client.carnetId`), the negotiated prices
  // of that book, its chosen prices by article, the prices typed for lines of
  // this quote and those frozen when it was numbered.
  std::string carnet;
  Grille venteClient, choix, typees, figees;
  // A quote numbered before selling prices were frozen keeps the standard prices.
  bool ancien = false;
};

// The parts, each from a record object as it is (no bound applied): for the
// steps that are given the record itself.
Bassin lireBassin(const Json& projet);
FondSaisi lireFondSaisi(const Json& projet);
Membranes lireMembranes(const Json& projet);
PoseSaisie lirePose(const Json& projet);
Fournitures lireFournitures(const Json& projet);
Prix lirePrix(const Json& projet);
// The VAT rate and the client type alone, for the steps that need nothing
// else of the prices.
TauxTva lireTva(const Json& projet);
bool clientPro(const Json& projet);
// Code to bill for `code`: its professional twin for a professional client.
std::string codeTarif(const std::string& code, const Prix& prix);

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
