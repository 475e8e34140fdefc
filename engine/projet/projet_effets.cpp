// What a form edit sets besides the field it edits.
#include "projet.hpp"

#include <algorithm>
#include <cmath>

#include "catalogue.hpp"
#include "element.hpp"
#include "nombres.hpp"
#include "projet_interne.hpp"

namespace qv {

namespace {

// Applies one form edit to a copy of the project record and returns that copy, along with the
// fields the edit drags with it. effetProjet looks for the keys of the change in a fixed order
// (add, remove, element, new client, option, plain field), and the first one present decides the
// branch and ends the work. Plain fields go through champ, while element edits are stored first
// and then handed to marchesSaisies, which reads the stored result. Refusals are reported through
// Avis, which stays silent when the caller gives no list.
struct Avis {
  std::vector<std::string>* warns;
  void operator()(const std::string& m) const {
    if (warns) warns->push_back(m);
  }
};

// Null, booleans, arrays and objects all give "", which the callers treat as an absent name.
std::string texte(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return nombreJs(lireNombre(v));
  return "";
}

// Element index from a number or a text; -1 when it names no element.
long indice(const Json& v, const Json& items) {
  if (!v.is_number() && !v.is_string()) return -1;
  // With 3 items, 2 gives 2, while 3, -1 and 1.5 give -1. The negated test also refuses NaN, for
  // which both comparisons are false.
  double d = lireNombre(v);
  // Bounds first: converting a number past the range of long is undefined.
  if (!(d >= 0 && d < static_cast<double>(items.size())) || d != std::floor(d)) return -1;
  return static_cast<long>(d);
}

// Reads the range from the record, not from an argument, so "gamme" must be written before the
// call.
void rouleauDeLaGamme(Json& p) {
  double rl = CatalogueProjet::rouleauGamme(texte(p["gamme"]));
  // Written as the page writes numbers: 25, not 25.0.
  if (rl == static_cast<double>(static_cast<long long>(rl))) p["rouleau"] = static_cast<long long>(rl);
  else p["rouleau"] = rl;
}

// The keys handled first are form controls: they return before the general store, so "rail" or
// "mixSel" never becomes a field of the record. The other keys are stored as received, then their
// side effects run on the updated record.
void champ(Json& p, const std::string& k, const Json& v, const Avis& avis) {
  if (k == "rail") {
    // The top fixing list: the laminated sheet, or one of the Hung profiles.
    if (texte(v) == "tole") {
      // hungType is left alone here, so the last profile chosen is still in the record.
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
      accorderProfondeurs(p);
    } else {
      // Clearing the diamond with the floor type keeps a flat or sloped floor from carrying a pit.
      p["fond"] = v;
      p["diamant"] = false;
    }
    return;
  }
  if (k == "fabSel" || k == "fab") {
    std::string f = texte(v);
    if (!CatalogueProjet::fabConnu(f)) {
      avis("Fabricant « " + f + " » absent du catalogue : choix ignoré.");
      return;
    }
    // Choosing the current supplier again must not reach the resets below, which would wipe the
    // range and colours already picked.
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
  if (k == "mixSel") {
    // A Mix&Match pair of the catalogue, by its rank: walls in Aquasense
    // Signature, floor in Aquasense when that range has the colour.
    if (texte(v).find_first_not_of(" \t") == std::string::npos) return;
    const auto& paires = catalogue().mix;
    double d = lireNombre(v);
    if (!(d >= 0 && d < static_cast<double>(paires.size())) || d != std::floor(d)) {
      avis("Association Mix&Match inconnue : choix ignoré.");
      return;
    }
    // The range and whole-number tests above make this cast and access valid: with 4 pairs, only 0
    // to 3 get here.
    const auto& [mur, fond] = paires[static_cast<size_t>(d)];
    p["fab"] = "cgt";
    p["fondMeme"] = false;
    p["gamme"] = "signature";
    p["coloris"] = mur;
    p["laize"] = "1.65";
    p["fGamme"] = colorisDe("aquasense", fond) ? "aquasense" : "signature";
    p["fColoris"] = fond;
    p["fLaize"] = "1.65";
    return;
  }
  if (k == "feutreType") {
    // Indexing a missing "opts" yields null, so absent and malformed options are both replaced by
    // the defaults before a member is written.
    if (!p["opts"].is_object()) p["opts"] = optsDefaut();
    if (texte(v) == "aucun") {
      // Only the switch goes off; feutreType keeps its last value.
      p["opts"]["feutre"] = false;
    } else {
      p["opts"]["feutre"] = true;
      p["feutreType"] = v;
    }
    return;
  }
  p[k] = v;
  if (k == "pose") {
    std::string m = texte(v);
    if (m == "tendue" || m == "tension") {
      p["pied"] = 10;
      p["debFond"] = m == "tendue" ? 3 : 0;
    }
  } else if (k == "angles") {
    // Leaving sharp corners needs a radius: with r at 0 it becomes 0.15, while a radius already
    // above zero is kept.
    if (texte(v) != "vif" && lireNombre(p.contains("r") ? p["r"] : Json()) <= 0) p["r"] = 0.15;
  } else if (k == "gamme") {
    rouleauDeLaGamme(p);
  } else if (k == "fond") {
    // Mirror of the "diamant" case below: picking a floor drops the pit, and switching the pit on
    // forces the zoned floor.
    p["diamant"] = false;
  } else if (k == "diamant" && v == true) {
    p["fond"] = "zones";
    accorderProfondeurs(p);
  }
  if (k == "dT" || k == "h2") {
    // The total depth, when typed, rules the diamond's depth below the deep end.
    const Json& dT = p.contains("dT") ? p["dT"] : Json();
    // A null or blank total depth rules nothing, so dD then stays as it was.
    bool vide = dT.is_null() || (dT.is_string() && dT.get<std::string>().find_first_not_of(" \t") == std::string::npos);
    if (!vide) {
      // With dT 2.5 and h2 1.5, dD becomes 1; a total shallower than the deep end gives 0, not a
      // negative pit.
      double dD = std::max(0.0, lireNombre(dT) - lireNombre(p.contains("h2") ? p["h2"] : Json()));
      double mm = std::floor(dD * 1000 + 0.5) / 1000;
      if (std::isfinite(mm)) p["dD"] = mm;
    }
  }
}

// Rounds to three decimals: 1.2346 gives 1234.6, then 1235, then 1.235. A result that is not
// finite becomes 0, so no such value enters the record.
double auMillimetre(double x) {
  double r = std::floor(x * 1000 + 0.5) / 1000;
  return std::isfinite(r) ? r : 0;
}

// Round types get the sum of the treads as R, the others their mean as g: 0.30, 0.30 and 0.27 over
// 3 steps give 0.29.
void deriverResume(Json& e, TypeElement type, int n, const Marches& m) {
  bool rond = traits(type).rond;
  double somme = 0;
  for (int k = 0; k < n && k < static_cast<int>(m.girons.size()); ++k) somme += m.girons[static_cast<size_t>(k)];
  if (rond) e["R"] = auMillimetre(somme);
  else if (n > 0) e["g"] = auMillimetre(somme / n);
  // A roman stair averages one riser fewer than its steps, but at least one. For a straight stair,
  // n leaves out the final riser down to the floor, which is stored after the n others.
  int nh = type == TypeElement::roman ? std::max(1, n - 1) : n;
  nh = std::min(nh, static_cast<int>(m.contre.size()));
  double h = 0;
  for (int k = 0; k < nh; ++k) h += m.contre[static_cast<size_t>(k)];
  if (nh > 0) e["hc"] = auMillimetre(h / nh);
}

Json textes(const std::vector<double>& v) {
  Json a = Json::array();
  for (double x : v) a.push_back(nombreJs(auMillimetre(x)));
  return a;
}

// Per-step entry of a stair: the lists of treads and risers, and the summary
// fields derived from them while the entry is on.
void marchesSaisies(Json& e, const std::string& f, const Json& changement) {
  // A snapshot taken after the edit was stored but before the lists are rebuilt; later writes to e
  // do not change el.
  const Element el = lireElement(e);
  const TypeElement type = el.type;
  if (!traits(type).parMarche || !(e.contains("detail") && e["detail"] == true)) return;
  // Edits of "hcs" or "gis" pass this test but rebuild no list: they only refresh the summary at
  // the end.
  if (f != "detail" && f != "n" && f != "hcs" && f != "gis") return;
  // The qualifier is needed because this function hides the one of the same name in qv.
  int n = qv::marchesSaisies(el);
  double H = changement.contains("hAuto") && changement["hAuto"].is_number() ? lireNombre(changement["hAuto"])
                                                                             : el.H.v;
  Marches defauts = geometrieMarches(el, type, n, H, false);
  // npos stands for "no list"; it differs from any real size, so the comparisons below also fill a
  // missing list.
  auto longueur = [&](const char* k) { return e.contains(k) && e[k].is_array() ? e[k].size() : std::string::npos; };
  if (f == "detail") {
    // A list that already has the right length is kept, so switching the entry off and on again
    // does not lose typed values.
    if (longueur("gis") != defauts.girons.size()) e["gis"] = textes(defauts.girons);
    if (longueur("hcs") != defauts.contre.size()) e["hcs"] = textes(defauts.contre);
  } else if (f == "n") {
    if (type != TypeElement::droit) {
      e["gis"] = textes(defauts.girons);
      e["hcs"] = textes(defauts.contre);
    } else {
      // A straight stair keeps its typed steps by rank: going from 3 to 5 keeps treads 1 to 3 and
      // gives 4 and 5 the common tread g.
      Json gis = Json::array(), hcs = Json::array();
      const Json vide;
      for (int k = 0; k < n; ++k) {
        const Json& g = longueur("gis") != std::string::npos && static_cast<size_t>(k) < e["gis"].size() ? e["gis"][static_cast<size_t>(k)] : vide;
        gis.push_back(g.is_null() ? Json(nombreJs(el.g.v)) : g);
      }
      // The old last riser went down to the floor: it is not a step's riser.
      size_t gardees = longueur("hcs") != std::string::npos && !e["hcs"].empty() ? e["hcs"].size() - 1 : 0;
      for (int k = 0; k < n; ++k) {
        const Json& h = static_cast<size_t>(k) < gardees ? e["hcs"][static_cast<size_t>(k)] : vide;
        hcs.push_back(h.is_null() ? Json(nombreJs(el.hc.v)) : h);
      }
      // The final riser takes what is left of the height: H 1.2 with 5 steps of 0.2 leaves 0.2. It
      // stops at 0 when the steps already exceed H.
      hcs.push_back(nombreJs(auMillimetre(std::max(0.0, H - n * el.hc.v))));
      // The old lists are replaced only now, because both loops above still read from them.
      e["gis"] = std::move(gis);
      e["hcs"] = std::move(hcs);
    }
  }
  // The element is read again so that the summary reflects the lists just written, which el does
  // not hold.
  deriverResume(e, type, n, geometrieMarches(lireElement(e), type, n, H));
}

}  // namespace

Json effetProjet(const Json& projet, const Json& changement, std::vector<std::string>* warns) {
  Avis avis{warns};
  Json p = projet.is_object() ? projet : reparerProjet(projet, "fr", warns);
  // The branches below append, erase and index without testing the type, so items must be an array
  // from here on.
  if (!p.contains("items") || !p["items"].is_array()) p["items"] = Json::array();
  if (!changement.is_object()) {
    avis("Modification illisible : projet inchangé.");
    return p;
  }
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
    // The entry must be an object too, since the field is written into it by name.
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
    marchesSaisies(e, f, changement);
    return p;
  }
  // The presence of the key is enough; its value is not read.
  if (changement.contains("nouveauClient")) {
    // A new client: his card emptied, the usual VAT rate, and the supplier
    // order kept (supplier, delivery) without what belonged to the last job.
    p["client"] = clientVide();
    p["tva"] = "20";
    if (p.contains("cmd") && p["cmd"].is_object()) {
      Json& c = p["cmd"];
      c["q"] = Json::object();
      c["off"] = Json::object();
      c["date"] = "";
      c["note"] = "";
      c["num"] = "";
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
