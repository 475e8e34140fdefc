// Rows of the article template and export: built-in codes first (labour,
// each range with its colour keys, anti-slip codes, supplies), then every
// article of the list not written yet; one row per purchase entry.
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "articles/articles.hpp"
#include "articles_interne.hpp"
#include "nombres.hpp"

namespace qv::articles {

namespace {

// Strings are returned as they are and numbers go through nombreJs; a missing key, another JSON
// kind or a non-object gives an empty string. contains is tested first because [] on a const Json
// must not be asked for an absent key.
std::string texte(const Json& o, const std::string& k) {
  if (!o.is_object() || !o.contains(k)) return "";
  const Json& v = o[k];
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return nombreJs(v.get<double>());
  return "";
}

// Gives a number or the empty string, which stands for a blank cell; users of the result test
// is_number or compare with "" before relying on the price.
Json prixDe(const Json& o, const std::string& k) {
  if (!o.is_object() || !o.contains(k)) return Json("");
  const Json& v = o[k];
  if (v.is_number()) return v;
  if (v.is_string() && !trim(v.get<std::string>()).empty()) return Json(lireNombre(v));
  return Json("");
}

}  // namespace

std::vector<std::vector<Json>> lignesExport(const Liste& l, const Json& fournIn, const Liens& liens, double tva) {
  const Referentiel& R = referentiel();
  Json f = reparerFournisseurs(fournIn);
  std::unordered_map<std::string, std::string> noms;
  for (const auto& s : f["liste"]) noms.emplace(texte(s, "id"), texte(s, "nom"));
  std::vector<std::vector<Json>> rows;
  rows.push_back({"Fournisseurs", "Famille", "Sous-famille", "Type d’article", "Code de l’article", "Libellé de l’article",
                  "Code fournisseur", "Prix d’achat", "Coefficient", "Prix de l’article HT", "Taux TVA", "Unité", "code Tovelisk"});
  std::unordered_set<std::string> ecrits;
  auto ecrire = [&](const std::string& cleAchat, const std::string& fam, const std::string& sfam, const std::string& type,
                    const std::string& code, const std::string& lib, const Json& pv, const std::string& u,
                    const std::string& interne, const std::string& refDefaut) {
    // The set holds the article codes already written, so the first call for a code wins. Built-in
    // codes run before the list, hence a list article linked to one comes out on the built-in rows
    // and is not repeated.
    if (!ecrits.insert(code).second) return;
    bool une = false;
    if (f["art"].contains(cleAchat) && f["art"][cleAchat].is_array())
      for (const auto& e : f["art"][cleAchat]) {
        auto it = noms.find(texte(e, "f"));
        // A purchase entry whose supplier id is not in the record gives no row. If no entry gives
        // one, the fallback below writes a single row with a blank supplier and purchase price.
        if (it == noms.end()) continue;
        Json pa = prixDe(e, "pa");
        Json coef = "";
        // Rounds to two decimals: a sale price of 25 over a purchase price of 12 gives 2.08. A
        // blank or zero price on either side leaves the coefficient blank.
        if (pa.is_number() && pv.is_number() && pa.get<double>() != 0 && pv.get<double>() != 0)
          coef = std::floor(pv.get<double>() / pa.get<double>() * 100 + 0.5) / 100;
        rows.push_back({it->second, fam, sfam, type, code, lib, texte(e, "code"), pa, coef, pv, tva, u, interne});
        une = true;
      }
    if (!une) rows.push_back({"", fam, sfam, type, code, lib, refDefaut, "", "", pv, tva, u, interne});
  };
  auto interne = [&](const CodeInterne& c) {
    std::string code = texte(liens.codes, c.code);
    if (code.empty()) code = c.codeGenere.empty() ? c.code : c.codeGenere;
    std::string lib = texte(liens.libs, c.code);
    if (lib.empty()) lib = c.lib;
    Json pv = prixDe(liens.tarifs, c.code);
    // A colour without its own price takes that of its range, stored under F_ plus the range;
    // importerArticles applies the same rule when it reads such a row.
    if (pv == "" && c.sorte == Sorte::Coloris) pv = prixDe(liens.tarifs, "F_" + c.gamme);
    std::string u = texte(liens.cunits, c.code);
    if (u.empty()) u = c.unite;
    ecrire(c.code, c.famille, c.sousFamille, c.type, code, lib, pv, u, c.code, c.reference);
  };
  for (const auto& c : R.codes)
    if (c.sorte == Sorte::MainOeuvre) interne(c);
  for (const auto& c : R.codes)
    if (c.sorte == Sorte::Gamme) {
      interne(c);
      for (const auto& k : R.codes)
        if (k.sorte == Sorte::Coloris && k.gamme == c.gamme) interne(k);
    }
  for (const auto& c : R.codes)
    if (c.sorte == Sorte::Antiderapant) interne(c);
  for (const auto& c : R.codes)
    if (c.sorte == Sorte::Fourniture) interne(c);
  for (const auto& a : l.items) {
    std::string fam = a.fam, sfam;
    std::size_t p = fam.find(" › ");
    // Splits at the first separator: "A › B › C" gives family A and sub-family "B › C". The
    // separator is measured in bytes, since › takes three in UTF-8.
    if (p != std::string::npos) {
      sfam = fam.substr(p + std::string(" › ").size());
      fam = fam.substr(0, p);
    }
    ecrire(a.code, fam, sfam, a.t, a.code, a.lib, Json(a.pu), a.u, "", "");
  }
  return rows;
}

}  // namespace qv::articles
