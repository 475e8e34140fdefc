// Pieces shared by the project-record files; not for other subsystems.
#pragma once
#include <string>
#include "json.hpp"
#include "options.hpp"

namespace qv {

// The defaults of projetDefaut, shared.
const Json& defautsDe(const std::string& lang);
Json tarifsDefaut();
Json clientVide();
Json entrepriseDefaut();

// The total depth of the diamond and its depth below the deep end agree:
// a record without `dT` gets `h2` + `dD`, a typed `dT` rules `dD`.
void accorderProfondeurs(Json& p);

// Texts nested deeper than this are unreadable.
constexpr size_t kImbricationTexteMax = 512;

// Reads a stored record text the way the page's JSON.parse would have kept it:
// lone UTF-16 surrogate escapes and invalid UTF-8 become U+FFFD and numbers too
// large for a double become null (JavaScript stores Infinity as null).
// Discarded when the text is still not JSON.
Json lireTexteProjet(const std::string& texte);

// Nesting depth of a value, measured without recursion.
size_t profondeur(const Json& v);

// The few catalogue facts the record's repairs need.
struct CatalogueProjet {
  static bool gammeConnue(const std::string& gamme);
  static bool fabConnu(const std::string& fab);
  // Manufacturer of a known range ("" when unknown).
  static std::string fabDeGamme(const std::string& gamme);
  // First range of a manufacturer in catalogue order, "autre" when it has none.
  static std::string premiereGamme(const std::string& fab);
  // Roll length of a range, 25 when the range gives none.
  static double rouleauGamme(const std::string& gamme);
};

}  // namespace qv
