/*
 * Turns typed record values into numbers, texts and truth values, and for prices and rates also
 * tells how well the text read. The field readers share champ, whose null pointer means the key is
 * absent. lireSaisie sorts a value into one of four states and keeps what follows the number;
 * uniteMonnaie and unitePourcent then tell whether that remainder is just a unit.
 */
#include "devis_saisie.hpp"

#include <cmath>
#include <cstdlib>

#include "nombres.hpp"
#include "texte.hpp"

namespace qv::saisie {

const Json* champ(const Json& o, const char* cle) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(cle);
  return it == o.end() ? nullptr : &*it;
}
const Json* champ(const Json& o, const std::string& cle) { return champ(o, cle.c_str()); }

// The default serves only an absent field; a stored null goes to lireNombre like any other value.
double nombre(const Json& o, const char* cle, double defaut) {
  const Json* v = champ(o, cle);
  return v ? lireNombre(*v) : defaut;
}

std::string texteDe(const Json& v, const std::string& defaut) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number()) return nombreJs(v.get<double>());
  return defaut;
}

std::string texte(const Json& o, const char* cle, const std::string& defaut) {
  const Json* v = champ(o, cle);
  return v ? texteDe(*v, defaut) : defaut;
}

bool vrai(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number()) {
    double d = v.get<double>();
    return d != 0 && !std::isnan(d);
  }
  if (v.is_string()) return !v.get_ref<const std::string&>().empty();
  return v.is_object() || v.is_array();
}

bool vrai(const Json& o, const char* cle) {
  const Json* v = champ(o, cle);
  return v && vrai(*v);
}

// Only the boolean false counts: 0, an empty text and null all give true.
bool pasFaux(const Json& o, const char* cle) {
  const Json* v = champ(o, cle);
  return !(v && v->is_boolean() && !v->get<bool>());
}

namespace {
bool blanc(const std::string& s) {
  for (unsigned char c : s)
    if (!(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v')) return false;
  return true;
}
}  // namespace

bool defini(const Json& o, const std::string& cle) {
  const Json* v = champ(o, cle);
  if (!v || v->is_null()) return false;
  if (v->is_string() && blanc(v->get_ref<const std::string&>())) return false;
  return true;
}

// The early returns leave v at 0. "12,50 €" becomes "12.50€" in t, which gives partiel with "€" as
// reste.
Saisie lireSaisie(const Json& v) {
  Saisie s;
  if (v.is_null()) return s;
  if (v.is_number()) {
    double d = v.get<double>();
    if (!std::isfinite(d)) {
      s.etat = Saisie::Etat::illisible;
      return s;
    }
    s.etat = Saisie::Etat::nombre;
    s.v = d;
    return s;
  }
  if (!v.is_string()) {
    s.etat = Saisie::Etat::illisible;
    s.brut = v.dump();
    return s;
  }
  s.brut = v.get<std::string>();
  if (blanc(s.brut)) return s;
  // The same reading as lireTexte, keeping where the number ends.
  std::string t;
  bool virgule = false;
  for (unsigned char c : s.brut) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') continue;
    // Only the first comma turns into a point. A second one ends the number: "1,234,5" leaves ",5"
    // as reste.
    if (c == ',' && !virgule) {
      virgule = true;
      t.push_back('.');
      continue;
    }
    t.push_back(static_cast<char>(c));
  }
  size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool chiffre = false;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, chiffre = true;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i, chiffre = true;
  }
  // An e belongs to the number only when digits follow it, so "12 eur" keeps "eur" whole as the
  // remainder.
  if (chiffre && i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    size_t j = i + 1;
    if (j < t.size() && (t[j] == '+' || t[j] == '-')) ++j;
    size_t d = j;
    while (j < t.size() && t[j] >= '0' && t[j] <= '9') ++j;
    if (j > d) i = j;
  }
  // The scan above only finds where the number ends; the value comes from lireTexte, so both must
  // accept the same forms.
  double val = lireTexte(s.brut);
  // A zero whose digits overflow a double, as 1e999 does, is reported as unreadable instead of
  // passing for a typed 0.
  if (!chiffre || (val == 0 && !std::isfinite(std::strtod(t.substr(0, i).c_str(), nullptr)))) {
    s.etat = Saisie::Etat::illisible;
    return s;
  }
  s.v = val;
  s.reste = t.substr(i);
  s.etat = s.reste.empty() ? Saisie::Etat::nombre : Saisie::Etat::partiel;
  return s;
}

namespace {
std::string minuscules(const std::string& s) {
  std::string r;
  // Only ASCII letters change, so the UTF-8 bytes of "€" and "²" stay intact.
  for (char c : s) r.push_back((c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c);
  return r;
}
}  // namespace

// Expects the blanks already removed, as lireSaisie does: "€ HT" matches only as "€ht". The whole
// remainder must equal a listed unit.
bool uniteMonnaie(const std::string& reste) {
  static const char* const unites[] = {"€", "eur", "euro", "euros", "ht", "€ht", "eurht", "eurosht",
                                       "€/m²", "€/m2", "€ht/m²", "€ht/m2", "€/ml", "€/u", "€/h"};
  std::string r = minuscules(reste);
  for (const char* u : unites)
    if (r == u) return true;
  return false;
}

bool unitePourcent(const std::string& reste) { return reste == "%"; }

}  // namespace qv::saisie
