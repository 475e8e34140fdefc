// Defaults of the project record, the element templates and the labour grid.
#include <cctype>
#include <cmath>

#include "projet.hpp"
#include "element.hpp"
#include "nombres.hpp"
#include "projet_interne.hpp"

namespace qv {

// Compares at most the first two characters, lowercased, with the five known codes. "de-DE", "DE"
// and "deu" all give "de"; an empty text, or "e-n", which stops at "e", falls back to "fr".
std::string langueNormalisee(const std::string& lang) {
  std::string c;
  for (char ch : lang) {
    if (ch == '-' || ch == '_' || c.size() == 2) break;
    // std::tolower is undefined for negative values, which a plain char can hold for non-ASCII
    // bytes, hence the cast.
    c.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  }
  for (const char* l : {"fr", "en", "de", "es", "it"})
    if (c == l) return c;
  return "fr";
}

ReferencePose referencePose(const std::string& lang) {
  ReferencePose r;
  r.lang = langueNormalisee(lang);
  if (r.lang == "fr") {
    r.reference = "NF T54-804 (2019)";
  } else if (r.lang == "de") {
    r.recouv = 6;
    r.reference = "la directive bsw 4/2021";
  } else {
    r.reference = "la notice du fabricant";
  }
  return r;
}

// The codes are the keys under which records store their prices. Renaming one would leave the
// stored price under the old key and start the new code at 0. The row order is also the order in
// which tarifsDefaut inserts them.
const std::vector<LigneTarif>& lignesTarifs() {
  static const std::vector<LigneTarif> k = {
      {"KVPPARTICU", "Pose bassin", "m²"},
      {"KVPPARTICUFP", "Pose bassin fond plat", "m²"},
      {"Marcheescalier", "Pose escalier", "marche"},
      {"banqpart", "Banquette pleine largeur", "u"},
      {"coffrepart", "Coffre volet max 4 m", "u"},
      {"MLcoffrepart", "ML supplémentaire coffre volet", "ml"},
      {"bacpart", "Bac de débordement max 4 m", "u"},
      {"MLbacpart", "ML supplémentaire bac de débordement", "ml"},
      {"posefeutre", "Pose feutre", "m²"},
      {"poserails", "Pose rails (accrochage sur arase)", "ml"},
      {"deposeevac", "Dépose et évacuation ancien revêtement", "forfait"},
      {"bridage", "Forfait bridage", "forfait"},
      {"ESCSPE", "Escalier spécial à recouvrir", "u"},
      {"reparpvcpart", "Forfait réparation PVC armé", "forfait"},
      {"deplacementkm", "Déplacement au km", "km"},
      {"KVPSPROFP", "Pro : pose bassin fond plat", "m²"},
      {"KVPSPROPC", "Pro : pose bassin pente", "m²"},
      {"KVPSPROFL", "Pro : pose bassin forme libre", "m²"},
      {"KVPSPROTDP", "Pro : pose bassin pointe de diamant (tronc de pyramide)", "m²"},
      {"KVPSPROBAB", "Pro : pose bord à bord", "m²"},
      {"KV00416", "Pro : banquette pleine largeur", "u"},
      {"KV00022", "Pro : coffre volet max 4 m", "u"},
      {"KV00040", "Pro : ML supplémentaire coffre volet", "ml"},
      {"KV00414", "Pro : bac de débordement max 4 m", "u"},
      {"KV00415", "Pro : ML supplémentaire bac de débordement", "ml"},
      {"KV00044", "Pro : pose feutre", "m²"},
      {"poserail", "Pro : pose rails", "ml"},
      {"KV00419", "Pro : forfait réparation PVC armé", "forfait"},
      {"posebride", "Pro : pose brides escalier polyester", "u"},
      {"accSpecial", "Pro : accessoire spécial (jeux d’eau, toboggan)", "u"},
      {"goul", "Pro : goulotte débordement", "u"},
      {"draper", "Pro : plaque à draper", "plaque"},
  };
  return k;
}

// Codes outside the table come back unchanged, for example "deplacementkm". No professional code
// is itself a key on the left, so translating twice gives the same result as once.
std::string jumeauPro(const std::string& code) {
  static const std::pair<const char*, const char*> k[] = {
      {"banqpart", "KV00416"},  {"coffrepart", "KV00022"}, {"MLcoffrepart", "KV00040"},
      {"bacpart", "KV00414"},   {"MLbacpart", "KV00415"},  {"posefeutre", "KV00044"},
      {"poserails", "poserail"}, {"reparpvcpart", "KV00419"},
  };
  for (const auto& [part, pro] : k)
    if (code == part) return pro;
  return code;
}

std::string codeTarif(const std::string& code, const Json& projet) {
  // The contains test must come before the lookup: operator[] on a const Json must not be given a
  // missing key. A record without `ctype` is billed as a particular client.
  bool pro = projet.is_object() && projet.contains("ctype") && projet["ctype"] == "pro";
  return pro ? jumeauPro(code) : code;
}

// Built on the first call from the element traits, in their order, without the unknown type, so
// that a new element type needs no second list here.
const std::vector<std::string>& typesElements() {
  static const std::vector<std::string> k = [] {
    std::vector<std::string> v;
    for (const auto& t : traitsElements())
      if (t.type != TypeElement::inconnu) v.emplace_back(t.code);
    return v;
  }();
  return k;
}

// Fills the element from its type's template, then overrides `H` with the record's `h1` where the
// type has a height. The override comes last so that it wins over a template value.
// construireDefaut calls this on a half-built record, so it may rely only on fields already set
// there.
Json modeleElement(const std::string& type, const Json& projet) {
  const TypeElement t = typeDe(type);
  if (t == TypeElement::inconnu) return Json();
  Json e = Json::object();
  e["type"] = traits(t).code;
  for (const ValeurModele& m : traits(t).modele) {
    // `sorte` picks the JSON kind: 1 is a text, 2 a boolean stored as a nonzero figure, and other
    // values a number.
    if (m.sorte == 1) e[m.champ] = m.texte;
    else if (m.sorte == 2) e[m.champ] = m.nombre != 0;
    // Whole figures as the page writes them: 4, not 4.0.
    else if (m.nombre == std::floor(m.nombre)) e[m.champ] = static_cast<int>(m.nombre);
    else e[m.champ] = m.nombre;
  }
  // The wall height at the step is the shallow-end height as typed, text included.
  if (traits(t).hauteur && projet.is_object() && projet.contains("h1") &&
      (projet["h1"].is_number() || projet["h1"].is_string()))
    e["H"] = projet["h1"];
  return e;
}

namespace {

Json clientDefaut() {
  Json c = Json::object();
  for (const char* k : {"nom", "tel", "mail", "adr", "ville", "chantier", "ref", "date", "notes"}) c[k] = "";
  return c;
}

// reparerProjet takes a stored `ent` whole instead of merging it, so a key added here reaches only
// records that have no object of their own under `ent`.
Json entDefaut() {
  return Json{{"nom", ""},
              {"forme", ""},
              {"penalites_retard", "Taux BCE applicable majoré de 10 points (art. L441-10 du Code de commerce)"},
              {"escompte", "Pas d’escompte pour paiement anticipé"},
              {"indemnite_recouvrement", "40 € (clients professionnels)"},
              {"adr", ""},
              {"ville", ""},
              {"tel", ""},
              {"mail", ""},
              {"site", ""},
              {"siret", ""},
              {"ape", ""},
              {"assur", ""},
              {"banque", ""},
              {"iban", ""},
              {"bic", ""},
              {"logo", "aucun"},
              {"acompte", "30"},
              {"validite", "1 mois"},
              {"rcs", ""},
              {"tvaintra", ""},
              {"capital", ""},
              {"assurnum", ""},
              {"assurzone", "France métropolitaine"},
              {"mediateur", ""},
              {"dechets", "déchetterie professionnelle la plus proche du chantier"},
              {"litige", ""}};
}

}  // namespace

// The zeros also set the accepted kind: when reparerProjet overlays stored prices, a numeric
// default lets through a number or a typed text and rejects the rest.
Json tarifsDefaut() {
  Json t = Json::object();
  for (const auto& l : lignesTarifs()) t[l.code] = 0;
  return t;
}

Json clientVide() { return clientDefaut(); }
Json entrepriseDefaut() { return entDefaut(); }

namespace {

// Builds the full default record for one language; only `recouv` and `refPose` depend on it. The
// step comes near the end because its template reads `h1` from the record being built.
Json construireDefaut(const std::string& lang) {
  ReferencePose ref = referencePose(lang);
  Json p = Json::object();
  // Pool shape and dimensions.
  p["shape"] = "rect";
  p["L"] = 8;
  p["l"] = 4;
  p["D"] = 5;
  p["P"] = 24;
  p["S"] = 32;
  p["nAng"] = 0;
  p["angles"] = "vif";
  p["r"] = 0.15;
  // Floor profile.
  p["fond"] = "zones";
  p["diamant"] = false;
  p["h1"] = 1.25;
  p["h2"] = 1.85;
  p["a"] = 3;
  p["b"] = 2.5;
  p["dL"] = 2.5;
  // `dT` is left out of the defaults on purpose of accorderProfondeurs, which fills it once
  // `diamant` is true: 1.85 + 0.3 gives 2.15.
  p["dD"] = 0.3;
  p["dFL"] = 0;
  p["dFW"] = 0;
  // Number fields may hold text, so "" stands for a figure not typed, which differs from 0.
  p["dR"] = "";
  p["dPg"] = "";
  p["dPd"] = "";
  p["msec"] = false;
  p["msecL"] = 0.3;
  p["msecLg"] = "";
  p["msecLd"] = "";
  p["msecLb"] = "";
  p["msecH"] = "";
  // Membrane.
  p["fab"] = "cgt";
  p["gamme"] = "aquacolor";
  p["coloris"] = "Adriatic Blue";
  p["colorisLibre"] = "";
  p["couleurLibre"] = "#3a7fa8";
  p["fondMeme"] = true;
  p["fGamme"] = "aquacolor";
  p["fColoris"] = "Adriatic Blue";
  p["fColorisLibre"] = "";
  p["fCouleurLibre"] = "#3a7fa8";
  p["fLaize"] = "1.65";
  p["laize"] = "1.65";
  p["rouleau"] = 25;
  p["rouleauF"] = "";
  p["adColoris"] = "auto";
  p["adLibre"] = "";
  p["adHex"] = "#7fa9c4";
  p["adGirons"] = true;
  // Laying rules.
  p["recouv"] = ref.recouv == 6 ? Json(6) : Json(5);
  // reparerProjet uses the stored reference to tell a default overlap from a chosen one: a record
  // saved under "fr" with 5 becomes 6 when read in German, while a typed 7 stays.
  p["refPose"] = ref.lang;
  p["pose"] = "tension";
  p["pied"] = 10;
  p["debFond"] = 0;
  p["accroche"] = "tole";
  p["hungType"] = "159761";
  p["accCm"] = 1;
  p["fondInv"] = false;
  p["deduire"] = true;
  p["faconnage"] = 0;
  p["chutes"] = 5;
  // Supplies.
  p["jonc"] = "auto";
  p["pvcliq"] = "auto";
  p["feutreType"] = "Feutre270grs";
  p["bab"] = false;
  p["acc"] = Json::object();
  // Quote.
  p["base"] = "matiere";
  p["tva"] = "20";
  p["opts"] = optsDefaut();
  p["tarifs"] = tarifsDefaut();
  p["codes"] = Json::object();
  p["libs"] = Json::object();
  p["cunits"] = Json::object();
  p["catLib"] = false;
  p["extras"] = Json::array();
  // Client and company.
  p["client"] = clientDefaut();
  p["ent"] = entDefaut();
  // The example: one straight step with one free side.
  Json marche = modeleElement("droit", p);
  marche["joues"] = 1;
  marche.erase("pos");
  marche.erase("sens");
  // Json::array guarantees a list of one element; bare braces around a single Json value can be
  // read as a copy of that value.
  p["items"] = Json::array({marche});
  p["v"] = 10;
  // The record carries no `v16` mark, so reparerProjet still runs its format 16 corrections on it.
  // They only add the mark, since `accCm` is already 1 and `pose` is "tension".
  return p;
}

}  // namespace

// Returns a reference into a static table, valid for the whole run. Nothing called by
// construireDefaut may call this function or projetDefaut, because re-entering the initialisation
// of a static is undefined.
const Json& defautsDe(const std::string& lang) {
  // Built once: every load and every edit starts from these.
  static const Json k[] = {construireDefaut("fr"), construireDefaut("en"), construireDefaut("de"),
                           construireDefaut("es"), construireDefaut("it")};
  std::string l = langueNormalisee(lang);
  for (const auto& d : k)
    if (d["refPose"] == l) return d;
  // langueNormalisee returns one of the five codes built above, so this only satisfies the return
  // path.
  return k[0];
}

Json projetDefaut(const std::string& lang) { return defautsDe(lang); }

// Works in two stages: a missing or null `dT` is first derived from `h2` + `dD`, then `dD` is
// recomputed from `dT`. With `h2` 1.85 and a typed `dT` of 2.4, `dD` becomes 0.55.
void accorderProfondeurs(Json& p) {
  if (!p.is_object()) return;
  auto lu = [&](const char* k) { return p.contains(k) ? lireNombre(p[k]) : 0.0; };
  if (!p.contains("dT") || p["dT"].is_null()) {
    // Only a diamond floor shows the total depth; a record from before it
    // starts from what the diamond's depth gave, to the centimetre.
    if (!(p.contains("diamant") && p["diamant"] == true)) return;
    // Adding 0.5 before the floor rounds to the nearest centimetre and drops binary noise from the
    // sum.
    double t = std::floor((lu("h2") + lu("dD")) * 100 + 0.5) / 100;
    if (!std::isfinite(t)) return;
    // The rounding carries over into `dD` below: `h2` 1.853 and `dD` 0.3 give `dT` 2.15, and `dD`
    // then becomes 0.297 so that the three agree.
    p["dT"] = t;
  }
  const Json& dT = p["dT"];
  // A blank total means the user has cleared the field; reading it as a figure would overwrite
  // `dD`, so both stay as they are.
  if (dT.is_string() && dT.get<std::string>().find_first_not_of(" \t") == std::string::npos) return;
  // A total above the deep end's level, such as 1.5 against `h2` 1.85, is clamped to a `dD` of 0
  // instead of going negative. The result is kept to the millimetre.
  double mm = std::floor(std::max(0.0, lireNombre(dT) - lu("h2")) * 1000 + 0.5) / 1000;
  if (std::isfinite(mm)) p["dD"] = mm;
}

}  // namespace qv
