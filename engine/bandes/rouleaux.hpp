// Rolls to order per membrane, and the supplies and accessories of a lining
// with the rule behind each quantity.
#pragma once
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "json.hpp"

namespace qv {

// ---- Rolls ----------------------------------------------------------------------

struct ZoneRouleaux {
  std::string zone;    // "Murs et fond", "Murs", "Fond"
  ChoixZone z;
  double largeur = 0;  // roll width of the zone, m
  double m2 = 0, rl = 0, rolls = 0;
};

struct EntreesRouleaux {
  ChoixZone murs, fond;
  double W = 0, Wf = 0;
  double rouleau = 0;
  double rouleauF = 0;  // 0 or less: not given
  double matLisse = 0, matMurs = 0, matFond = 0;
};

struct ResultatRouleaux {
  bool sameMemb = true;
  std::vector<ZoneRouleaux> zones;
  double rolls = 0;   // fractional rolls, summed
  double rollsN = 0;  // each zone rounded up, summed
  double rollM2 = 0;  // area of one wall roll
};

ResultatRouleaux calculerRouleaux(const EntreesRouleaux& e);
Json rollsInfoJson(const ResultatRouleaux& r);
Json choixJson(const ChoixZone& z);

// ---- Supplies -------------------------------------------------------------------

struct EntreesFournitures {
  double P = 0;          // perimeter at the top of the walls
  double pente = 0;      // ramp slope
  double fixLen = 0;     // length to rivet along the ramp and slope changes
  double netPose = 0;    // measured surface without flat-rate elements
  double fondSeams = 0;  // welds between floor strips
  int nR = 0;            // rounded corners
  bool rails = true;
  std::string accroche = "tole", hungType = "159761";
  std::string jonc = "auto";
  std::string colorisMurs;  // the wall colour's name, for the cord
  bool feutre = true;
  std::string feutreType = "Feutre270grs";
  bool bab = false;
  std::string pvcliq = "auto";
  std::string fab;          // manufacturer of the project
  bool fondMeme = true;
  Json pvcCol;              // {range|colour: article}
  std::string gMurs, cMurs, gFond, cFond;
  std::string pose = "tension";
  std::string lang = "fr";
};

struct LigneFourniture {
  std::string code, lib, unite;
  double autoQ = 0;  // computed quantity, never below 0
  double qte = 0, pu = 0, tot = 0;
  std::string why;
};

// Every supply row in its fixed order with its computed quantity (`autoQ`,
// also copied to `qte`); the eco-contribution rows stay at 0 until the quote's
// membrane lines give them (poserEcocontribution). Unknown cord, felt or
// liquid-PVC codes are reported in `warns`.
std::vector<LigneFourniture> lignesFournitures(const EntreesFournitures& e, std::vector<std::string>& warns);
void poserEcocontribution(std::vector<LigneFourniture>& lignes, double ecouni, double eco3D);

// Cord chosen for a wall colour name ("auto").
std::string joncAuto(const std::string& coloris);
// Liquid-PVC row chosen for one zone, "" when none.
std::string pvcLiquideZone(const EntreesFournitures& e, const std::string& gamme, const std::string& coloris);

Json accRowsJson(const std::vector<LigneFourniture>& lignes);

}  // namespace qv
