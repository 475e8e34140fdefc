// The priced quote: labour from the tariff grid (with its professional twins),
// the membrane supply in its three modes, the supplies, free lines, the
// selling-price rules and the totals with VAT.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "catalogue.hpp"
#include "devis_saisie.hpp"
#include "json.hpp"
#include "projet_lu.hpp"
#include "rouleaux.hpp"

namespace qv {

struct LigneDevis {
  std::string code, lib;
  double qte = 0;
  std::string unite;
  double pu = 0, tot = 0;
  // supply rows
  bool acc = false;
  double autoQ = 0;
  std::string why;
  // free lines
  bool extra = false;
  Json prixVenteExtra;  // the extra's id
  bool prixVenteExtraManuel = false;
  // membrane lines
  std::optional<std::string> col, lz, articleVente, prixVenteZone;
  // selling prices
  std::string prixVenteCle, prixVenteArticle;
  bool prixVenteManquant = false;
};

// Prices read for the quote, with a message for what does not read cleanly
// (each price key reported once per run).
class LecteurPrix {
 public:
  LecteurPrix(const Prix& prix, const std::string& loc, std::vector<std::string>& warns);
  // The prices of a record not read into its parts, read here once.
  LecteurPrix(const Json& projet, const std::string& loc, std::vector<std::string>& warns);
  LecteurPrix(const LecteurPrix&) = delete;
  LecteurPrix& operator=(const LecteurPrix&) = delete;
  // Price of a key in the grid `tarifs`; `present` tells whether the grid has it.
  double grille(const std::string& cle, bool* present = nullptr);
  // A typed price from anywhere (`ou` names the place in messages).
  double lire(const saisie::Saisie& s, const std::string& ou, const std::string& cle, bool avertirNegatif = true);
  double lire(const Json& v, const std::string& ou, const std::string& cle, bool avertirNegatif = true);
  const std::string& loc() const { return loc_; }
  // The prices of `projet`, for the steps handed the record whole: those read
  // here when this reader was made from that very record, else read into `lu`.
  const Prix& prixDe(const Json& projet, std::optional<Prix>& lu) const;

 private:
  const Json* source_ = nullptr;  // the record read here, if any
  std::optional<Prix> lu_;
  Grille tarifs_;
  std::string loc_;
  std::vector<std::string>& warns_;
  std::set<std::string> dits_;
};

// The catalogue designation of a code when the user prints those (`catLib`),
// keeping a final " (murs)" or " (fond)" of the built-in label.
std::string libelleCatalogue(const Prix& prix, const std::string& code, const std::string& lib);

struct EntreesDevis {
  std::string lang = "fr", loc = "fr-FR";
  // the pool
  std::string forme = "rect";  // rect, ovale, rond, libre
  bool fondPlat = false;
  bool diamant = false;
  double P = 0, netPose = 0;
  double baseNet = 0;      // measurement lines neither flat-rate nor deductions
  double baseMatiere = 0;  // labour base on material
  // Steps of the straight, corner, Roman and extension steps, as the surfaces
  // counted them (bounded per element): the labour is paid on what is built.
  double marches = 0;
  // Rolls the cutting plan needs for the walls (or walls and floor) and for a
  // separate floor, 0 when it was not consulted: whole rolls are sold by them.
  int rouleauxMurs = 0, rouleauxFond = 0;
  // membranes
  bool sameMemb = true;
  ChoixZone murs, fond;
  double W = 0, Wf = 0, rouleau = 0, rlFond = 0;
  double matLisse = 0, matMurs = 0, matFond = 0, matAD = 0;
  // laid-area mode: surfaces per zone, or none; zones that fell back to used m²
  bool surfacesPose = false;
  double poseMurs = 0, poseFond = 0, poseAD = 0;
  bool poseIncomplet = false;
  std::set<std::string> zonesConsommees;  // "murs", "fond", "ad"
};

// Each step takes the record read once (lireProjet), or the record itself for
// a caller that holds only that; both give the same lines.

// Steps 1 to 10: labour, options and membrane supply, in their order. The
// elements are those the calculation takes (the first kElementsMax).
std::vector<LigneDevis> lignesPoseEtMembrane(const Projet& projet, const EntreesDevis& e, LecteurPrix& prix,
                                             std::vector<std::string>& warns);
std::vector<LigneDevis> lignesPoseEtMembrane(const Json& projet, const EntreesDevis& e, LecteurPrix& prix,
                                             std::vector<std::string>& warns);
// The eco-contribution quantities the membrane lines give (smooth, 3D).
std::pair<double, double> ecocontribution(const std::vector<LigneDevis>& lignes, const EntreesDevis& e);
// Typed quantities, grid prices, catalogue designations and totals of the supply rows.
void finirFournitures(std::vector<LigneFourniture>& rows, const Projet& projet, LecteurPrix& prix,
                      std::vector<std::string>& warns);
void finirFournitures(std::vector<LigneFourniture>& rows, const Json& projet, LecteurPrix& prix,
                      std::vector<std::string>& warns);
// Steps 11 and 12: supply rows above 0, then the free lines.
void ajouterFournituresEtExtras(std::vector<LigneDevis>& lignes, const std::vector<LigneFourniture>& rows,
                                const Prix& px, LecteurPrix& prix);
void ajouterFournituresEtExtras(std::vector<LigneDevis>& lignes, const std::vector<LigneFourniture>& rows,
                                const Json& projet, LecteurPrix& prix);

// Selling prices and keys of every line, in order (devis_prix.cpp).
void appliquerPrixVente(std::vector<LigneDevis>& lignes, const Prix& px, LecteurPrix& prix);
void appliquerPrixVente(std::vector<LigneDevis>& lignes, const Json& projet, LecteurPrix& prix);
// JSON text of the key of line `k` of a group, as the page's JSON.stringify writes it.
std::string clePrixVente(const std::string& article, const Json& idExtra, const std::string& zone, int k);

struct Totaux {
  double totalHT = 0, tva = 0, ttc = 0, taux = 20;
};
// The totals at the VAT rate, with a message for an odd rate.
Totaux totaux(const std::vector<LigneDevis>& lignes, const TauxTva& tva, const std::string& loc,
              std::vector<std::string>& warns);
Totaux totaux(const std::vector<LigneDevis>& lignes, const Json& projet, const std::string& loc,
              std::vector<std::string>& warns);

Json devisJson(const std::vector<LigneDevis>& lignes);

// Sections of the quote in their fixed order, each {nom, option, lignes} with
// the indices of its lines in display order (devis_sections.cpp).
Json sectionsDevis(const Json& devis);
// Engine entry "devis-sections": {"devis": [lines]} → {"sections"}.
Json entreeDevisSections(const Json& args);

}  // namespace qv
