// What a form edit sets besides the field it edits.
#include "projet.hpp"
#include "nombres.hpp"
#include "projet_interne.hpp"

namespace qv {

namespace {

// Collects messages for the caller; with a null list they are dropped, so the code below can
// report without testing.
struct Avis {
  std::vector<std::string>* warns;
  void operator()(const std::string& m) const {
    if (warns) warns->push_back(m);
  }
};

// Booleans, null, arrays and objects all give an empty text, which the callers treat as no name.
std::string texte(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return nombreJs(lireNombre(v));
  return "";
}

// Element index from a number or a text; -1 when it names no element.
long indice(const Json& v, const Json& items) {
  // With three elements only 0, 1 and 2 pass; -1, 3 and 2.5 all give -1.
  if (!v.is_number() && !v.is_string()) return -1;
  double d = lireNombre(v);
  if (d < 0 || d != static_cast<double>(static_cast<long>(d)) || d >= static_cast<double>(items.size())) return -1;
  return static_cast<long>(d);
}

// Reads the range from the record itself, so p["gamme"] must already hold the new value when this
// is called.
void rouleauDeLaGamme(Json& p) {
  double rl = CatalogueProjet::rouleauGamme(texte(p["gamme"]));
  // Written as the page writes numbers: 25, not 25.0.
  if (rl == static_cast<double>(static_cast<long long>(rl))) p["rouleau"] = static_cast<long long>(rl);
  else p["rouleau"] = rl;
}

// The form-only names are handled first and return early, since they translate into other fields.
// Any other name is stored as it is, and then the fields that depend on it are adjusted.
void champ(Json& p, const std::string& k, const Json& v, const Avis& avis) {
  if (k == "rail") {
    // The top fixing list: the laminated sheet, or one of the Hung profiles.
    if (texte(v) == "tole") {
      p["accroche"] = "tole";
    } else {
      p["accroche"] = "hung";
      p["hungType"] = v;
    }
    p["accCm"] = 1;
    return;
  }
  if (k == "profil") {
    // The floor buttons: the diamond is a zoned floor with a pit.
    std::string f = texte(v);
    if (f == "diamant") {
      p["fond"] = "zones";
      p["diamant"] = true;
    } else {
      p["fond"] = v;
      p["diamant"] = false;
    }
    return;
  }
  if (k == "fabSel" || k == "fab") {
    std::string f = texte(v);
    // An unknown maker must stop here, before any field is written, so the record keeps a matching
    // maker and range.
    if (!CatalogueProjet::fabConnu(f)) {
      avis("Fabricant « " + f + " » absent du catalogue : choix ignoré.");
      return;
    }
    // Choosing the current maker again keeps the range and colours already picked, which the lines
    // below would reset.
    if (p.contains("fab") && p["fab"] == f) return;
    std::string g = CatalogueProjet::premiereGamme(f);
    p["fab"] = f;
    p["gamme"] = g;
    p["fGamme"] = g;
    p["coloris"] = "";
    p["fColoris"] = "";
    p["adColoris"] = "auto";
    rouleauDeLaGamme(p);
    return;
  }
  if (k == "feutreType") {
    if (!p["opts"].is_object()) p["opts"] = optsDefaut();
    // Choosing "aucun" only clears the flag; the last felt type stays in the record.
    if (texte(v) == "aucun") {
      p["opts"]["feutre"] = false;
    } else {
      p["opts"]["feutre"] = true;
      p["feutreType"] = v;
    }
    return;
  }
  // Stored before the branches below because rouleauDeLaGamme reads the new range from the record.
  p[k] = v;
  if (k == "pose") {
    std::string m = texte(v);
    // Both poses set pied to 10, while debFond becomes 3 for "tendue" and 0 for "tension". Other
    // poses leave the two fields alone.
    if (m == "tendue" || m == "tension") {
      p["pied"] = 10;
      p["debFond"] = m == "tendue" ? 3 : 0;
    }
  } else if (k == "angles") {
    // A radius is supplied only when there is no positive one: 0 becomes 0.15, but 0.3 is kept.
    if (texte(v) != "vif" && lireNombre(p.contains("r") ? p["r"] : Json()) <= 0) p["r"] = 0.15;
  } else if (k == "gamme") {
    rouleauDeLaGamme(p);
  } else if (k == "fond") {
    p["diamant"] = false;
  } else if (k == "diamant" && v == true) {
    // Only the JSON boolean true matches, not the text "true". Switching the diamond off leaves
    // the floor as it was.
    p["fond"] = "zones";
  }
}

}  // namespace

// Works on a copy and returns it, changed or not. One change is applied per call: the keys are
// tried in the order ajouter, retirer, element, opt, champ, and the first one present decides.
Json effetProjet(const Json& projet, const Json& changement, std::vector<std::string>* warns) {
  Avis avis{warns};
  Json p = projet.is_object() ? projet : reparerProjet(projet, "fr", warns);
  if (!p.contains("items") || !p["items"].is_array()) p["items"] = Json::array();
  if (!changement.is_object()) {
    avis("Modification illisible : projet inchangé.");
    return p;
  }
  // Stands in for an absent "valeur" or "champ": a missing value is then stored as null, and a
  // missing field name reads as empty and is refused.
  const Json nul;
  const Json& v = changement.contains("valeur") ? changement["valeur"] : nul;
  if (changement.contains("ajouter")) {
    Json e = modeleElement(texte(changement["ajouter"]), p);
    if (e.is_null()) avis("Type d’élément inconnu : « " + texte(changement["ajouter"]) + " ».");
    else p["items"].push_back(std::move(e));
    return p;
  }
  if (changement.contains("retirer")) {
    long i = indice(changement["retirer"], p["items"]);
    if (i < 0) avis("Élément introuvable : projet inchangé.");
    else p["items"].erase(static_cast<size_t>(i));
    return p;
  }
  if (changement.contains("element")) {
    long i = indice(changement["element"], p["items"]);
    std::string f = texte(changement.contains("champ") ? changement["champ"] : nul);
    if (i < 0 || f.empty() || !p["items"][static_cast<size_t>(i)].is_object()) {
      avis("Élément introuvable : projet inchangé.");
      return p;
    }
    Json& e = p["items"][static_cast<size_t>(i)];
    e[f] = v;
    // A placement drawn for another position no longer means anything.
    if (f == "pos" || f == "sens" || f == "cote" || f == "angle" || f == "banq") {
      e.erase("ca");
      e.erase("cb");
    }
    return p;
  }
  if (changement.contains("opt")) {
    std::string f = texte(changement["opt"]);
    if (f.empty()) {
      avis("Modification illisible : projet inchangé.");
      return p;
    }
    if (!p.contains("opts") || !p["opts"].is_object()) p["opts"] = optsDefaut();
    p["opts"][f] = v;
    return p;
  }
  std::string k = texte(changement.contains("champ") ? changement["champ"] : nul);
  if (k.empty()) {
    avis("Modification illisible : projet inchangé.");
    return p;
  }
  champ(p, k, v, avis);
  return p;
}

}  // namespace qv
