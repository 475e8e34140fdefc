// Repair of a stored project record, and the two resets.
#include <algorithm>
#include <cmath>

#include "projet.hpp"
#include "nombres.hpp"
#include "projet_interne.hpp"

namespace qv {

namespace {

// Nesting a real record never comes near; deeper values are dropped so that
// copying and writing them cannot exhaust the stack.
constexpr size_t kProfondeurMax = 64;

enum class Sorte { Nombre, Texte, Booleen, Objet, Liste };

// The fields whose meaning this record owns, with the kind of value each must
// hold. A number field holds a number or the text the user typed.
struct Champ {
  const char* nom;
  Sorte sorte;
};
constexpr Champ kChamps[] = {
    {"shape", Sorte::Texte},      {"L", Sorte::Nombre},         {"l", Sorte::Nombre},
    {"D", Sorte::Nombre},         {"P", Sorte::Nombre},         {"S", Sorte::Nombre},
    {"nAng", Sorte::Nombre},      {"angles", Sorte::Texte},     {"r", Sorte::Nombre},
    {"fond", Sorte::Texte},       {"diamant", Sorte::Booleen},  {"h1", Sorte::Nombre},
    {"h2", Sorte::Nombre},        {"a", Sorte::Nombre},         {"b", Sorte::Nombre},
    {"cIn", Sorte::Nombre},       {"dT", Sorte::Nombre},        {"dL", Sorte::Nombre},
    {"dD", Sorte::Nombre},        {"dFL", Sorte::Nombre},       {"dFW", Sorte::Nombre},
    {"dR", Sorte::Nombre},        {"dPg", Sorte::Nombre},       {"dPd", Sorte::Nombre},
    {"msec", Sorte::Booleen},     {"msecL", Sorte::Nombre},     {"msecLg", Sorte::Nombre},
    {"msecLd", Sorte::Nombre},    {"msecLb", Sorte::Nombre},    {"msecH", Sorte::Nombre},
    {"fab", Sorte::Texte},        {"gamme", Sorte::Texte},      {"coloris", Sorte::Texte},
    {"colorisLibre", Sorte::Texte}, {"couleurLibre", Sorte::Texte}, {"fondMeme", Sorte::Booleen},
    {"fGamme", Sorte::Texte},     {"fColoris", Sorte::Texte},   {"fColorisLibre", Sorte::Texte},
    {"fCouleurLibre", Sorte::Texte}, {"fLaize", Sorte::Nombre}, {"laize", Sorte::Nombre},
    {"lzFond", Sorte::Nombre},    {"rouleau", Sorte::Nombre},   {"rouleauF", Sorte::Nombre},
    {"adColoris", Sorte::Texte},  {"adLibre", Sorte::Texte},    {"adHex", Sorte::Texte},
    {"adGirons", Sorte::Booleen}, {"recouv", Sorte::Nombre},    {"refPose", Sorte::Texte},
    {"pose", Sorte::Texte},       {"pied", Sorte::Nombre},      {"debFond", Sorte::Nombre},
    {"accroche", Sorte::Texte},   {"hungType", Sorte::Texte},   {"accCm", Sorte::Nombre},
    {"fondInv", Sorte::Booleen},  {"deduire", Sorte::Booleen},  {"faconnage", Sorte::Nombre},
    {"chutes", Sorte::Nombre},    {"jonc", Sorte::Texte},       {"pvcliq", Sorte::Texte},
    {"feutreType", Sorte::Texte}, {"bab", Sorte::Booleen},      {"acc", Sorte::Objet},
    {"ctype", Sorte::Texte},      {"base", Sorte::Texte},       {"tva", Sorte::Nombre},
    {"opts", Sorte::Objet},       {"tarifs", Sorte::Objet},     {"codes", Sorte::Objet},
    {"libs", Sorte::Objet},       {"cunits", Sorte::Objet},     {"catLib", Sorte::Booleen},
    {"extras", Sorte::Liste},     {"client", Sorte::Objet},     {"ent", Sorte::Objet},
    {"items", Sorte::Liste},      {"v", Sorte::Nombre},
};

// Choice fields with a closed list; an unknown code takes the default.
struct Choix {
  const char* nom;
  std::vector<const char*> valeurs;
};
const std::vector<Choix>& choixFermes() {
  static const std::vector<Choix> k = {
      {"shape", {"rect", "ovale", "rond", "libre"}},
      {"angles", {"vif", "arrondi", "pan"}},
      {"fond", {"plat", "pente", "zones"}},
      {"pose", {"tension", "tendue"}},
      {"accroche", {"tole", "hung", "rivet"}},
      {"hungType", {"159761", "HA01HASMB2", "D34310HV-C"}},
      {"base", {"matiere", "net"}},
  };
  return k;
}

bool aLaSorte(const Json& v, Sorte s) {
  switch (s) {
    case Sorte::Nombre: return v.is_number() || v.is_string();
    case Sorte::Texte: return v.is_string();
    case Sorte::Booleen: return v.is_boolean();
    case Sorte::Objet: return v.is_object();
    case Sorte::Liste: return v.is_array();
  }
  return false;
}

// User data quoted in a message, cut short.
std::string cite(const Json& v) {
  std::string t = v.is_string() ? v.get<std::string>() : v.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (t.size() > 40) {
    size_t n = 40;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;
    t = t.substr(0, n) + "…";
  }
  return t;
}

struct Avis {
  std::vector<std::string>* warns;
  void operator()(const std::string& m) const {
    if (warns) warns->push_back(m);
  }
};

bool texteVide(const Json& v) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

// A number field "equals" a value when it reads as that value and is not empty.
bool vaut(const Json& v, double x) {
  if (v.is_number()) return lireNombre(v) == x;
  if (v.is_string() && !texteVide(v)) return lireNombre(v) == x;
  return false;
}

// Overlays `stocke` on `base` field by field, checking the fields `base` knows
// against the kind of their default.
void superposer(Json& base, const Json& stocke, const std::string& quoi, const Avis& avis) {
  for (auto it = stocke.begin(); it != stocke.end(); ++it) {
    auto d = base.find(it.key());
    if (d != base.end()) {
      bool ok = d->is_boolean() ? it->is_boolean()
                : d->is_number() ? (it->is_number() || it->is_string())
                : d->is_string() ? it->is_string()
                                 : true;
      if (!ok) {
        avis("Valeur illisible pour « " + quoi + "." + it.key() + " » : valeur par défaut reprise.");
        continue;
      }
    }
    base[it.key()] = *it;
  }
}

void reparerCatalogue(Json& p, bool fabStocke, const Avis& avis) {
  std::string g = p["gamme"].get<std::string>();
  if (!CatalogueProjet::gammeConnue(g)) {
    avis("Gamme « " + cite(p["gamme"]) + " » absente du catalogue : Aquacolor reprise.");
    p["gamme"] = "aquacolor";
    g = "aquacolor";
  }
  if (!CatalogueProjet::gammeConnue(p["fGamme"].get<std::string>())) {
    avis("Gamme du fond « " + cite(p["fGamme"]) + " » absente du catalogue : gamme des murs reprise.");
    p["fGamme"] = g;
  }
  // A record without a manufacturer of its own takes that of its range.
  if (!fabStocke || !CatalogueProjet::fabConnu(p["fab"].get<std::string>())) {
    if (fabStocke)
      avis("Fabricant « " + cite(p["fab"]) + " » absent du catalogue : fabricant de la gamme repris.");
    std::string f = CatalogueProjet::fabDeGamme(g);
    p["fab"] = f.empty() ? "cgt" : f;
  }
}

}  // namespace

Json reparerProjet(const Json& entree, const std::string& lang, std::vector<std::string>* warns) {
  Avis avis{warns};
  ReferencePose ref = referencePose(lang);
  Json p = projetDefaut(lang);

  Json lu;
  const Json* stocke = &entree;
  if (entree.is_string()) {
    lu = lireTexteProjet(entree.get_ref<const std::string&>());
    if (lu.is_discarded()) {
      avis("Projet enregistré illisible : le projet par défaut est repris.");
      lu = Json();
    }
    stocke = &lu;
  }
  if (!stocke->is_object()) {
    if (!stocke->is_null() && !stocke->is_discarded())
      avis("Projet enregistré d’une forme inattendue : le projet par défaut est repris.");
    stocke = nullptr;
  }

  // Merge: stored top-level fields win; nested values are taken whole.
  if (stocke) {
    for (auto it = stocke->begin(); it != stocke->end(); ++it) {
      const std::string& k = it.key();
      if (it->is_structured() && profondeur(*it) > kProfondeurMax) {
        avis("Valeur trop imbriquée pour « " + k + " » : ignorée.");
        continue;
      }
      const Champ* c = nullptr;
      for (const auto& ch : kChamps)
        if (k == ch.nom) c = &ch;
      if (c && !aLaSorte(*it, c->sorte)) {
        avis("Valeur illisible pour « " + k + " » : valeur par défaut reprise.");
        continue;
      }
      p[k] = *it;
    }
  }

  // Closed choices: an unknown code is a damaged record, not a user choice.
  const Json& defaut = defautsDe(lang);
  for (const auto& ch : choixFermes()) {
    if (!p.contains(ch.nom)) continue;
    const std::string& v = p[ch.nom].get_ref<const std::string&>();
    if (texteVide(p[ch.nom]) && std::string(ch.nom) == "hungType") continue;  // step 4 fills it, silently
    if (std::none_of(ch.valeurs.begin(), ch.valeurs.end(), [&](const char* x) { return v == x; })) {
      avis("Valeur inconnue « " + cite(p[ch.nom]) + " » pour « " + ch.nom + " » : valeur par défaut reprise.");
      p[ch.nom] = defaut[ch.nom];
    }
  }

  // 1. Every tariff code, stored prices winning.
  {
    Json t = tarifsDefaut();
    superposer(t, p["tarifs"], "tarifs", avis);
    p["tarifs"] = std::move(t);
  }
  // 2. The old riveted fixing is now the laminated sheet.
  if (p["accroche"] == "rivet") {
    p["accroche"] = "tole";
    p["accCm"] = 1;
  }
  // 3. Corrections of format 16, once.
  if (!p.contains("v16") || p["v16"] != true) {
    if (p["accroche"] == "tole" && vaut(p["accCm"], 3)) p["accCm"] = 1;
    if (p["pose"] == "tendue" && vaut(p["pied"], 5)) p["pied"] = 10;
    p["v16"] = true;
  }
  // 4. Supplies.
  for (const char* k : {"hungType", "jonc", "feutreType", "pvcliq"})
    if (texteVide(p[k])) p[k] = defaut[k];
  // 5. Options over their defaults.
  {
    Json o = optsDefaut();
    superposer(o, p["opts"], "opts", avis);
    p["opts"] = std::move(o);
  }
  // 6. VAT rate, client and company (taken whole), article links, extra lines.
  if (texteVide(p["tva"])) p["tva"] = "20";
  // 7. Ranges and manufacturer the catalogue does not know.
  reparerCatalogue(p, stocke && stocke->contains("fab") && (*stocke)["fab"].is_string(), avis);
  // Elements: a list of objects; anything else in it cannot be an element.
  {
    Json items = Json::array();
    size_t i = 0;
    for (const auto& e : p["items"]) {
      ++i;
      if (e.is_object()) items.push_back(e);
      else avis("Élément n°" + std::to_string(i) + " illisible : retiré.");
    }
    p["items"] = std::move(items);
  }
  accorderProfondeurs(p);
  // 8. Laying defaults of the interface language.
  {
    // The defaults carry the current language; only a stored reference counts.
    std::string avant = stocke && stocke->contains("refPose") && (*stocke)["refPose"].is_string()
                            ? (*stocke)["refPose"].get<std::string>()
                            : "fr";
    // What already is the current default stays as typed.
    if (vaut(p["recouv"], referencePose(avant).recouv) && !vaut(p["recouv"], ref.recouv))
      p["recouv"] = defaut["recouv"];
    p["refPose"] = ref.lang;
  }
  return p;
}

namespace {

Json garder(const Json& projet, Json base, std::initializer_list<const char*> champs, const std::string& lang) {
  if (projet.is_object())
    for (const char* k : champs)
      if (projet.contains(k)) base[k] = projet[k];
  return reparerProjet(base, lang, nullptr);
}

}  // namespace

Json revenirExemple(const Json& projet, const std::string& lang) {
  return garder(projet, projetDefaut(lang),
                {"client", "ent", "tarifs", "tarifsVentePro", "tarifsVenteClients", "codes", "libs", "cunits",
                 "pvcCol", "catLib", "setupMasque"},
                lang);
}

Json toutRemettreAZero(const Json& projet, const std::string& lang) {
  Json base = projetDefaut(lang);
  base["items"] = Json::array();
  return garder(projet, std::move(base),
                {"ent", "tarifs", "tarifsVentePro", "tarifsVenteClients", "codes", "libs", "cunits", "pvcCol",
                 "catLib", "setupMasque", "fab", "tva"},
                lang);
}

}  // namespace qv
