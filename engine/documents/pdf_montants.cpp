// Figures of the customer documents (measurement and quote, later the
// invoices): amounts including VAT per line and per subtotal, the totals with
// and without options, the deposit, the waste quantities of the legal mentions
// and the company's display name. The page only lays them out.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "pdf_montants.hpp"

#include "devis.hpp"
#include "devis_saisie.hpp"
#include "json.hpp"
#include "nombres.hpp"
#include "options.hpp"
#include "projet_parties.hpp"
#include "texte.hpp"

namespace qv {

namespace {

using saisie::champ;
using saisie::nombre;
using saisie::texte;

double fini(double x) { return std::isfinite(x) ? x : 0; }

// Math.round: halves go towards +infinity.
double arrondiJs(double v) {
  if (!std::isfinite(v)) return 0;
  double r = std::floor(v);
  if (v - r >= 0.5) r += 1;
  return r;
}

// The amount including VAT of a line or subtotal: the amount is first taken to
// the cent, then the rate applied and the result taken to the cent, so that a
// printed line always agrees with its printed amount excluding VAT.
double avecTva(double x, double taux) { return fini(arrondiJs(arrondiJs(100 * x) * (100 + taux) / 100) / 100); }

bool espace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// "Piscines du Lac SARL" with the form "SARL" stays as it is: the form is
// added only when it is not already a separate word of the name.
std::string nomAffiche(const Json& ent) {
  std::string nom = texte(ent, "nom");
  std::string forme = texte(ent, "forme");
  auto rogner = [](std::string s) {
    size_t a = 0, b = s.size();
    while (a < b && espace(s[a])) ++a;
    while (b > a && espace(s[b - 1])) --b;
    return s.substr(a, b - a);
  };
  nom = rogner(nom);
  forme = rogner(forme);
  if (forme.empty()) return nom;
  if (nom.empty()) return forme;
  auto bas = [](std::string s) {
    for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  const std::string n = bas(nom), f = bas(forme);
  for (size_t i = n.find(f); i != std::string::npos; i = n.find(f, i + 1)) {
    bool debut = i == 0 || espace(n[i - 1]) || n[i - 1] == ',';
    size_t j = i + f.size();
    bool fin = j == n.size() || espace(n[j]) || n[j] == ',';
    if (debut && fin) return nom;
  }
  return nom + " " + forme;
}

Json bloc(double ht, double taux) {
  double ttc = avecTva(ht, taux);
  double h = arrondiCentime(ht);
  return Json{{"ht", h}, {"tva", arrondiCentime(ttc - h)}, {"ttc", ttc}};
}

}  // namespace

Json entreePdfMontants(const Json& args) {
  const Json vide = Json::object();
  const Json* p = champ(args, "projet");
  const Json* c = champ(args, "calcul");
  const Json& projet = p && p->is_object() ? *p : vide;
  const Json& calcul = c && c->is_object() ? *c : vide;
  const Json* dv = champ(calcul, "devis");
  const Json devis = dv && dv->is_array() ? *dv : Json::array();
  const double taux = lireTva(projet).taux;

  Json ttcLignes = Json::array();
  for (const auto& l : devis) ttcLignes.push_back(avecTva(nombre(l, "tot"), taux));

  const Json* ds = champ(calcul, "devisSections");
  Json brutes = ds && ds->is_array() ? *ds : sectionsDevis(devis);
  Json sections = Json::array();
  Json options = Json::array();
  double htSans = 0, htTout = 0;
  for (const auto& s : brutes) {
    const Json* li = champ(s, "lignes");
    if (!li || !li->is_array() || li->empty()) continue;
    double ht = 0;
    for (const auto& k : *li) {
      if (k.is_number_integer() && k.get<long long>() >= 0 && static_cast<size_t>(k.get<long long>()) < devis.size())
        ht += nombre(devis[static_cast<size_t>(k.get<long long>())], "tot");
      else if (k.is_object())
        ht += nombre(k, "tot");
    }
    ht = fini(ht);
    const bool option = saisie::vrai(s, "option");
    Json b = bloc(ht, taux);
    Json o = Json{{"nom", texte(s, "nom")}, {"option", option}, {"ht", b["ht"]}, {"tva", b["tva"]}, {"ttc", b["ttc"]}};
    sections.push_back(o);
    if (option) options.push_back(o);
    else htSans += ht;
    htTout += ht;
  }

  const Json* client = champ(projet, "client");
  const Json& cl = client && client->is_object() ? *client : vide;
  const bool autoliq = taux == 0 && clientPro(projet) && texte(cl, "regimeTva") == "autoliquidation";

  Json sans = bloc(htSans, taux), tout = bloc(htTout, taux);
  const Json* e = champ(projet, "ent");
  const Json& ent = e && e->is_object() ? *e : vide;
  double d = fini(nombre(ent, "acompte"));
  if (d < 0) d = 0;
  Json acompte = Json{{"taux", d}};
  if (d > 0) {
    acompte["sansOption"] = arrondiCentime(sans["ttc"].get<double>() * d / 100);
    acompte["avecOptions"] = arrondiCentime(tout["ttc"].get<double>() * d / 100);
  }

  // Offcuts weigh about 2 kg/m², an old lining about 1 kg/m².
  const double net = fini(nombre(calcul, "net"));
  const double chutes = std::max(0.0, fini(nombre(calcul, "matLisse") + nombre(calcul, "matAD") - net));
  const bool depose = lireOptions(projet).depose;

  return Json{{"taux", taux},
              {"autoliquidation", autoliq},
              {"lignes", ttcLignes},
              {"sections", sections},
              {"options", options},
              {"sansOption", sans},
              {"total", tout},
              {"acompte", acompte},
              {"dechets", Json{{"chutes", chutes}, {"chutesKg", 2 * chutes}, {"depose", depose}, {"ancien", net}}},
              {"nomAffiche", nomAffiche(ent)}};
}

}  // namespace qv
