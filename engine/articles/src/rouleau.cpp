// Roll tariffs priced in exact integers (ten-thousandths in, cents out), and
// the backup and restore of the supplier record. A restore only adds what is
// missing and never overwrites.
#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "articles/articles.hpp"
#include "articles_interne.hpp"
#include "nombres.hpp"

namespace qv::articles {

// Prices rolls from decimal text with integer arithmetic, and checks, writes and merges the
// supplier backup. prixRouleau does the pricing; prixLigneMembrane builds on it for one entry, and
// validerSauvegarde uses it to confirm that a stored purchase price agrees with its roll tariff.
// sauvegarde and planRestauration both go through validerSauvegarde, so writing and reading obey
// the same rules. planRestauration merges into a copy and returns that copy with its counters,
// leaving the record it was given untouched.
const char* const kSauvegardeNonReconnue =
    "Sauvegarde non reconnue. Choisissez le fichier JSON créé par « Sauvegarder les tarifs fournisseurs », pas un CSV ou un fichier Excel.";
const char* const kSauvegardeInvalide = "Le fichier de sauvegarde est incomplet ou contient des tarifs invalides. Rien n’a été modifié.";
// sauvegarde and planRestauration both compare with kTailleSauvegarde, so the figure in this text
// has to follow that constant.
const char* const kSauvegardeTropGrande = "Le fichier de sauvegarde dépasse la taille maximale de 4 Mo.";
const char* const kSauvegardeIllisible = "Fichier illisible. Choisissez une sauvegarde JSON des tarifs fournisseurs.";

namespace {

using U128 = unsigned __int128;

// "12,5" -> 125000 ten-thousandths: 1 to 6 digits, optionally "." or "," and 1 to 4 digits.
bool dixMilliemes(const std::string& s, U128& out) {
  std::size_t i = 0, n = s.size(), ent = 0, dec = 0;
  U128 v = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') v = v * 10 + static_cast<unsigned>(s[i++] - '0'), ++ent;
  // The loop above takes every leading digit, so a very long number may already have wrapped v;
  // the digit count rejects it before v is used. Leading zeros count too.
  if (ent < 1 || ent > 6) return false;
  if (i < n) {
    if (s[i] != '.' && s[i] != ',') return false;
    ++i;
    while (i < n && s[i] >= '0' && s[i] <= '9') v = v * 10 + static_cast<unsigned>(s[i++] - '0'), ++dec;
    if (dec < 1 || dec > 4 || i != n) return false;
  }
  // Brings v to four decimals: "12,5" gives v = 125 with dec = 1, and three multiplications make
  // 125000.
  for (std::size_t k = dec; k < 4; ++k) v *= 10;
  out = v;
  return true;
}

std::string euros(U128 cents) {
  std::string e;
  U128 q = cents / 100;
  // The loop runs at least once, so amounts under one euro keep their leading zero: 5 cents gives
  // "0.05".
  do {
    e.insert(e.begin(), static_cast<char>('0' + static_cast<unsigned>(q % 10)));
    q /= 10;
  } while (q);
  unsigned c = static_cast<unsigned>(cents % 100);
  return e + "." + static_cast<char>('0' + c / 10) + static_cast<char>('0' + c % 10);
}

// Gives "" for a missing or non-text member. dixMilliemes and unite both refuse "", so a missing
// required field makes a tariff invalid without a separate test.
std::string texteDe(const Json& o, const char* k) {
  if (!o.is_object() || !o.contains(k) || !o[k].is_string()) return "";
  return o[k].get<std::string>();
}

bool unite(const std::string& u) { return u == "rouleau" || u == "m2"; }

}  // namespace

PrixRouleau prixRouleau(const Json& t) {
  PrixRouleau r;
  if (!t.is_object()) return r;
  U128 W, L, A, E = 0;
  std::string eco = texteDe(t, "eco");
  if (!dixMilliemes(texteDe(t, "largeur"), W) || !dixMilliemes(texteDe(t, "longueur"), L) || W == 0 || L == 0) return r;
  if (!dixMilliemes(texteDe(t, "prix"), A) || !unite(texteDe(t, "unite"))) return r;
  // ecoUnite is checked only when eco is filled in; with an empty eco its content does not matter.
  bool aEco = !eco.empty();
  if (aEco && (!dixMilliemes(eco, E) || !unite(texteDe(t, "ecoUnite")))) return r;
  // Three factors in ten-thousandths carry a scale of 10^12, so dividing by 10^10 leaves cents,
  // and adding half the divisor first rounds halves up. 1,65 x 25 at 12,5 per m2 is 515.625, hence
  // 51563 cents. A price per roll is multiplied by 10^8 to reach the same scale. The largest
  // inputs stay below about 10^30, which fits in 128 bits.
  const U128 demi = 5000000000ULL, div = 10000000000ULL;
  auto cents = [&](U128 a, const std::string& u) { return u == "m2" ? (a * W * L + demi) / div : (a * 100000000ULL + demi) / div; };
  U128 m = cents(A, texteDe(t, "unite"));
  U128 e = aEco ? cents(E, texteDe(t, "ecoUnite")) : 0;
  r.valide = true;
  r.membrane = euros(m);
  r.eco = aEco ? euros(e) : "";
  // Adds the two amounts already rounded, so the total equals the sum of the figures shown: 189.00
  // + 128.13 = 317.13.
  r.total = euros(m + e);
  return r;
}

// With a roll tariff, pa is the total including eco, and the entry's own pa is not used. An
// invalid tariff, or a roll of another size, yields zero prices and incompatible instead of
// falling back to that pa.
Json prixLigneMembrane(const Json& entree, double longueur, double surface) {
  if (entree.is_object() && entree.contains("tarifRouleau") && entree["tarifRouleau"].is_object()) {
    const Json& t = entree["tarifRouleau"];
    PrixRouleau p = prixRouleau(t);
    if (p.valide) {
      double w = lireNombre(t["largeur"]), l = lireNombre(t["longueur"]);
      // Both length and area must match, which also fixes the width. The tolerance absorbs
      // floating-point error in w * l.
      if (std::fabs(l - longueur) <= 1e-6 && std::fabs(w * l - surface) <= 1e-6)
        return Json{{"pa", std::stod(p.total)}, {"eco", p.eco.empty() ? 0.0 : std::stod(p.eco)}, {"incompatible", false}};
    }
    return Json{{"pa", 0}, {"eco", 0}, {"incompatible", true}};
  }
  return Json{{"pa", entree.is_object() && entree.contains("pa") ? lireNombre(entree["pa"]) : 0.0}, {"eco", 0}, {"incompatible", false}};
}

namespace {

// The lambda takes unsigned char because std::isalnum is undefined for negative values, which
// plain char can give for non-ASCII bytes.
bool idValide(const std::string& id) {
  if (id.empty() || id.size() > 80) return false;
  return std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

// These are names every JavaScript object inherits; validerSauvegarde refuses them as article
// keys.
bool membreObjet(const std::string& k) {
  static const char* const noms[] = {"__proto__", "constructor", "toString", "toLocaleString", "valueOf", "hasOwnProperty",
                                     "isPrototypeOf", "propertyIsEnumerable", "__defineGetter__", "__defineSetter__",
                                     "__lookupGetter__", "__lookupSetter__"};
  return std::any_of(std::begin(noms), std::end(noms), [&k](const char* n) { return k == n; });
}

// Text member, at most `max` bytes; missing means empty.
bool texteMembre(const Json& o, const char* k, std::size_t max, std::string& out) {
  if (!o.contains(k) || o[k].is_null()) return out.clear(), true;
  if (!o[k].is_string()) return false;
  out = o[k].get<std::string>();
  // The limit is compared with the UTF-16 length, so 2048 accented letters pass although they take
  // 4096 bytes in UTF-8.
  return versUtf16Longueur(out) <= max;
}

}  // namespace

// Counts lead bytes and skips continuation bytes. A four-byte character counts as 2, since UTF-16
// needs a surrogate pair for it: "é" gives 1, an emoji such as a smiley gives 2. The input is
// assumed to be UTF-8 and is not checked.
std::size_t versUtf16Longueur(const std::string& s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if ((c & 0xC0) == 0x80) continue;
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Builds a new document from the known members, so unknown ones are dropped. One bad item refuses
// the whole file.
std::optional<Json> validerSauvegarde(const Json& v, std::string& message) {
  if (!v.is_object() || !v.contains("format") || v["format"] != "tovelisk-fournisseurs" || !v.contains("version") ||
      !v["version"].is_number() || v["version"].get<double>() != 1) {
    message = kSauvegardeNonReconnue;
    return std::nullopt;
  }
  // Set in advance for every refusal below. It also stays set on success, so callers may read
  // message only when the result is empty.
  message = kSauvegardeInvalide;
  if (!v.contains("liste") || !v["liste"].is_array() || !v.contains("art") || !v["art"].is_object()) return std::nullopt;
  Json liste = Json::array();
  std::unordered_set<std::string> ids;
  for (const auto& s : v["liste"]) {
    if (!s.is_object()) return std::nullopt;
    Json o = Json::object();
    for (const char* k : {"id", "nom", "contact", "adr", "ville", "tel", "mail", "client"}) {
      std::string t;
      if (!texteMembre(s, k, 2048, t)) return std::nullopt;
      o[k] = t;
    }
    std::string id = o["id"].get<std::string>();
    if (!idValide(id) || !ids.insert(id).second) return std::nullopt;
    liste.push_back(std::move(o));
  }
  Json art = Json::object();
  for (auto it = v["art"].begin(); it != v["art"].end(); ++it) {
    const std::string& k = it.key();
    if (k.empty() || versUtf16Longueur(k) > 512 || membreObjet(k)) return std::nullopt;
    if (std::any_of(k.begin(), k.end(), [](unsigned char c) { return c < 0x20; })) return std::nullopt;
    if (!it.value().is_array()) return std::nullopt;
    Json entrees = Json::array();
    std::unordered_set<std::string> vus;
    for (const auto& e : it.value()) {
      if (!e.is_object()) return std::nullopt;
      Json o = Json::object();
      for (const char* m : {"f", "code", "lib", "u"}) {
        std::string t;
        if (!texteMembre(e, m, 2048, t)) return std::nullopt;
        o[m] = t;
      }
      std::string f = o["f"].get<std::string>();
      // Each entry must name a supplier from liste, and a supplier may appear once per article;
      // planRestauration relies on this pairing to find an existing entry.
      if (!ids.count(f) || !vus.insert(f).second) return std::nullopt;
      if (!e.contains("cd") || e["cd"].is_null() || (e["cd"].is_string() && e["cd"].get<std::string>().empty())) o["cd"] = "";
      else if (e["cd"].is_number() && std::isfinite(e["cd"].get<double>())) o["cd"] = e["cd"];
      else return std::nullopt;
      // A missing pa becomes 0, but an explicit null is refused, unlike cd, where null means
      // empty.
      if (!e.contains("pa")) o["pa"] = 0;
      else if (e["pa"].is_number() && std::isfinite(e["pa"].get<double>())) o["pa"] = e["pa"];
      else return std::nullopt;
      if (e.contains("tarifRouleau") && !e["tarifRouleau"].is_null()) {
        const Json& t = e["tarifRouleau"];
        if (!t.is_object() || k.rfind("F_", 0) != 0) return std::nullopt;
        Json tr = Json::object();
        for (const char* m : {"largeur", "longueur", "prix", "unite", "eco", "ecoUnite"}) {
          if (!t.contains(m) || !t[m].is_string() || versUtf16Longueur(t[m].get<std::string>()) > 32) return std::nullopt;
          tr[m] = t[m];
        }
        PrixRouleau p = prixRouleau(tr);
        // pa must equal the roll price without eco. Exact comparison works because "515.63" and
        // the number 515.63 convert to the same double.
        if (!p.valide || std::stod(p.membrane) != o["pa"].get<double>()) return std::nullopt;
        if (o["u"] != "rouleau" || o["cd"] != "") return std::nullopt;
        o["tarifRouleau"] = std::move(tr);
      }
      entrees.push_back(std::move(o));
    }
    // An article whose list is empty is dropped, though its key has been checked like the others.
    if (!entrees.empty()) art[k] = std::move(entrees);
  }
  return Json{{"format", "tovelisk-fournisseurs"}, {"version", 1}, {"liste", std::move(liste)}, {"art", std::move(art)}};
}

std::optional<std::string> sauvegarde(const Json& fournisseurs, std::string& message) {
  Json f = reparerFournisseurs(fournisseurs);
  Json v{{"format", "tovelisk-fournisseurs"}, {"version", 1}, {"liste", f["liste"]}, {"art", f["art"]}};
  auto ok = validerSauvegarde(v, message);
  if (!ok) return std::nullopt;
  // The replace handler substitutes invalid UTF-8 where dump would otherwise throw.
  std::string t = ok->dump(2, ' ', false, Json::error_handler_t::replace);
  if (t.size() > kTailleSauvegarde) {
    message = kSauvegardeTropGrande;
    return std::nullopt;
  }
  return t;
}

PlanRestauration planRestauration(std::string_view texte, const Json& actuelIn) {
  PlanRestauration p;
  if (texte.size() > kTailleSauvegarde) {
    p.erreur = kSauvegardeTropGrande;
    return p;
  }
  // Drops a UTF-8 byte order mark, which some editors put at the start of a file.
  if (texte.size() >= 3 && texte.substr(0, 3) == "\xEF\xBB\xBF") texte.remove_prefix(3);
  Json v = Json::parse(texte.begin(), texte.end(), nullptr, false);
  if (v.is_discarded()) {
    p.erreur = kSauvegardeIllisible;
    return p;
  }
  std::string message;
  auto ok = validerSauvegarde(v, message);
  if (!ok) {
    p.erreur = message;
    return p;
  }
  Json actuel = reparerFournisseurs(actuelIn);
  // Matching reads actuel while additions go to record, so suppliers added during the loop cannot
  // affect later matches.
  Json record = actuel;
  auto nomPlie = [](const Json& s) { return trim(plierTexte(texteDe(s, "nom"))); };
  std::unordered_map<std::string, int> nomsActuels, nomsFichier;
  std::unordered_set<std::string> idsActuels, idsFichier;
  for (const auto& s : actuel["liste"]) ++nomsActuels[nomPlie(s)], idsActuels.insert(texteDe(s, "id"));
  for (const auto& s : (*ok)["liste"]) ++nomsFichier[nomPlie(s)], idsFichier.insert(texteDe(s, "id"));
  std::unordered_map<std::string, std::string> cible;  // file id -> current id
  // A supplier is matched by id first, then by folded name if that name is unique on both sides. A
  // name that exists but cannot be settled counts as ambiguous and gets no target; an unknown name
  // is added under its file id.
  for (const auto& s : (*ok)["liste"]) {
    std::string id = texteDe(s, "id"), nom = nomPlie(s);
    if (idsActuels.count(id)) {
      cible[id] = id;
      continue;
    }
    if (nomsActuels[nom] == 1 && nomsFichier[nom] == 1) {
      // A current supplier whose id is also in the file is already the target of that id, so it is
      // left out here. This keeps two file suppliers from merging into one.
      for (const auto& c : actuel["liste"])
        if (nomPlie(c) == nom && !idsFichier.count(texteDe(c, "id"))) cible[id] = texteDe(c, "id");
      if (cible.count(id)) continue;
    }
    if (nomsActuels[nom] > 0) {
      ++p.ambigus;
      continue;
    }
    cible[id] = id;
    record["liste"].push_back(s);
    ++p.fournisseursAjoutes;
  }
  Json& art = record["art"];
  for (auto it = (*ok)["art"].begin(); it != (*ok)["art"].end(); ++it) {
    for (const auto& e : it.value()) {
      auto c = cible.find(texteDe(e, "f"));
      // Entries of an ambiguous supplier have no target, so each one counts as a conflict.
      if (c == cible.end()) {
        ++p.conflits;
        continue;
      }
      Json neuve = e;
      neuve["f"] = c->second;
      if (!art.contains(it.key()) || !art[it.key()].is_array()) art[it.key()] = Json::array();
      Json& liste = art[it.key()];
      const Json* existante = nullptr;
      // The pointer goes into liste, so it must be used before the push_back below, which may move
      // the elements.
      for (const auto& x : liste)
        if (texteDe(x, "f") == c->second) existante = &x;
      if (existante) {
        // A missing member compares as null, so two entries without tarifRouleau are equal on that
        // point.
        auto champ = [](const Json& o, const char* k) { return o.contains(k) ? o[k] : Json(); };
        bool differe = false;
        for (const char* k : {"code", "lib", "u", "tarifRouleau"}) differe = differe || champ(*existante, k) != champ(neuve, k);
        for (const char* k : {"cd", "pa"}) {
          Json a = champ(*existante, k), b = champ(neuve, k);
          if (a.is_number() && b.is_number()) differe = differe || a.get<double>() != b.get<double>();
          else differe = differe || a != b;
        }
        // An identical entry is neither added nor counted, which is why restoring the same backup
        // twice reports zero everywhere.
        if (differe) ++p.conflits;
        continue;
      }
      liste.push_back(std::move(neuve));
      ++p.tarifsAjoutes;
    }
  }
  p.record = std::move(record);
  return p;
}

}  // namespace qv::articles
