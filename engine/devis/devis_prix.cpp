// Selling prices. Each line has a key that stays the same from one run to the
// next while the lines keep their order; prices typed or frozen for one quote
// are stored under it, so it is written exactly as the page's JSON.stringify
// writes it. Then the first price that applies: typed for this line, frozen,
// and for a professional client the per-client choice, the client-book price,
// the professional price, the standard price.
#include <map>

#include "arrondis.hpp"
#include "devis.hpp"
#include "devis_saisie.hpp"
#include "nombres.hpp"

namespace qv {

namespace {

// JSON.stringify of a text: the engine's writer escapes exactly the same
// characters (quote, backslash, controls), lower-case hex included. Printable
// ASCII, what codes and keys are made of, is written here directly.
std::string texteJs(const std::string& s) {
  std::string r;
  r.reserve(s.size() + 8);
  r.push_back('"');
  for (unsigned char c : s) {
    if (c < 0x20 || c > 0x7E) return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
    if (c == '"' || c == '\\') r.push_back('\\');
    r.push_back(static_cast<char>(c));
  }
  r.push_back('"');
  return r;
}

std::string valeurJs(const Json& v) {
  if (v.is_string()) return texteJs(v.get_ref<const std::string&>());
  if (v.is_number()) return nombreJs(v.get<double>());
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  return texteJs("");
}

// The extra's id as the page takes it: `id || ""`.
Json idExtra(const Json& id) { return saisie::vrai(id) ? id : Json(""); }

std::string texteGroupe(const std::string& article, const Json& idExtraValeur, const std::string& zone) {
  return "[" + texteJs(article) + "," + valeurJs(idExtra(idExtraValeur)) + "," + texteJs(zone) + "]";
}

}  // namespace

std::string clePrixVente(const std::string& article, const Json& idExtraValeur, const std::string& zone, int k) {
  return "[" + texteJs(texteGroupe(article, idExtraValeur, zone)) + "," + std::to_string(k) + "]";
}

void appliquerPrixVente(std::vector<LigneDevis>& lignes, const Prix& px, LecteurPrix& prix) {
  const bool pro = px.pro;
  const bool ancien = px.ancien;

  std::map<std::string, int> vus;
  for (auto& l : lignes) {
    std::string t = l.articleVente && !l.articleVente->empty() ? *l.articleVente : l.code;
    Json id = l.extra ? l.prixVenteExtra : Json("");
    std::string zone = l.prixVenteZone ? *l.prixVenteZone : "";
    std::string groupe = texteGroupe(t, id, zone);
    int k = vus[groupe]++;
    l.prixVenteCle = "[" + texteJs(groupe) + "," + std::to_string(k) + "]";

    // Standard price.
    double d = l.pu;
    if (l.articleVente && !l.articleVente->empty()) {
      bool present = false;
      double v = prix.grille(*l.articleVente, &present);
      if (present) d = v;
    }
    // Professional and client-book prices: by the article key, its linked article code, the line's code.
    auto chercher = [&](const Grille& table, const std::string& ou, double& v) {
      std::vector<std::string> cles{t};
      std::string lien = px.codes.texte(t);
      if (!lien.empty()) cles.push_back(lien);
      if (t != l.code) cles.push_back(l.code);
      for (const auto& c : cles)
        if (!c.empty() && table.definie(c)) {
          v = prix.lire(table.figure(c), ou, c);
          return true;
        }
      return false;
    };
    double m = 0, h = 0, f = 0, g = 0, b = 0;
    bool mD = chercher(px.ventePro, "tarifs professionnels", m);
    bool hD = !px.carnet.empty() && chercher(px.venteClient, "tarifs négociés du client", h);
    bool fParticulier = false, fD = false;
    if (!t.empty() && px.choix.definie(t)) {
      fD = true;
      if (px.choix.texte(t) == "particulier") fParticulier = true;
      else f = prix.lire(px.choix.figure(t), "prix choisi pour ce client", t);
    }
    bool gD = px.typees.definie(l.prixVenteCle);
    if (gD) g = prix.lire(px.typees.figure(l.prixVenteCle), "prix de ce devis", l.lib);
    else if (l.prixVenteExtraManuel) gD = true, g = l.pu;
    bool bD = px.figees.definie(l.prixVenteCle);
    if (bD) b = prix.lire(px.figees.figure(l.prixVenteCle), "prix figés de ce devis", l.lib);

    bool cle = !t.empty() && t != "FOURN";
    double p = d;
    if (gD) p = g;
    else if (bD) p = b;
    else if (pro && !ancien && cle) {
      if (fParticulier) p = d;
      else if (fD) p = f;
      else if (hD) p = h;
      else if (mD) p = m;
    }
    l.prixVenteArticle = cle ? t : "";
    l.prixVenteManquant = pro && !ancien && cle && !gD && !bD && !fD && !hD && !mD;
    l.pu = fini(p);
    l.tot = centimes(l.qte * l.pu);
  }
}

void appliquerPrixVente(std::vector<LigneDevis>& lignes, const Json& projet, LecteurPrix& prix) {
  std::optional<Prix> lu;
  appliquerPrixVente(lignes, prix.prixDe(projet, lu), prix);
}

}  // namespace qv
