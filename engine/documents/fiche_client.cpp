/*
 * Checks a client record and tells which of the requested fields are missing or malformed. The
 * entry walks a fixed table of fields; each value is read as text, converted to UTF-16 and trimmed
 * before it is tested, so a blank such as the non-breaking space is one unit to compare. Emptiness
 * is tested first, then the format of the e-mail and town fields, and a field gets at most one
 * message.
 */
#include "fiche_client.hpp"

#include <string>

#include "nombres.hpp"
#include "projet_parties.hpp"
#include "texte.hpp"

namespace qv {

namespace {

// The blanks of the page's own checks (JavaScript's white space and line ends).
bool blanc(char16_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
         c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

std::u16string rogne(const std::u16string& s) {
  size_t a = 0, b = s.size();
  while (a < b && blanc(s[a])) ++a;
  while (b > a && blanc(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// A number is accepted and written as text; a missing key, null, boolean, array or object gives an
// empty text, which the entry then reports as a missing field.
std::u16string texteDe(const Json& o, const char* k) {
  if (!o.is_object()) return {};
  auto it = o.find(k);
  if (it == o.end()) return {};
  if (it->is_string()) return versUtf16(it->get<std::string>());
  if (it->is_number()) return versUtf16(nombreJs(it->get<double>()));
  return {};
}

// No blank, a non-empty local part, one at-sign, then a domain of at least two
// non-empty parts separated by dots.
bool mailValide(const std::u16string& v) {
  // The limit counts UTF-16 units: 125 pass, 126 do not.
  if (v.size() > 125) return false;
  size_t arobase = std::u16string::npos;
  for (size_t i = 0; i < v.size(); ++i) {
    if (blanc(v[i])) return false;
    if (v[i] == u'@') {
      if (arobase != std::u16string::npos) return false;
      arobase = i;
    }
  }
  if (arobase == std::u16string::npos || arobase == 0) return false;
  size_t parties = 0, longueur = 0;
  for (size_t i = arobase + 1; i <= v.size(); ++i) {
    if (i == v.size() || v[i] == u'.') {
      if (longueur == 0) return false;
      ++parties;
      longueur = 0;
    } else {
      ++longueur;
    }
  }
  return parties >= 2;
}

// Five digits, blanks, then a word.
bool villeAvecCodePostal(const std::u16string& v) {
  // Five digits, one blank and one more character make 7; this also keeps the reads of v[0] to
  // v[5] in range.
  if (v.size() < 7) return false;
  for (size_t i = 0; i < 5; ++i)
    if (v[i] < u'0' || v[i] > u'9') return false;
  size_t i = 5;
  if (!blanc(v[i])) return false;
  while (i < v.size() && blanc(v[i])) ++i;
  return i < v.size();
}

}  // namespace

Json entreeFicheClient(const Json& args) {
  const Json vide = Json::object();
  // Binds to the record or to `vide` without a copy, so `vide` must outlive both references.
  // Arguments that are not an object end up as an empty client.
  const Json& projet = args.is_object() && args.contains("projet") && args["projet"].is_object() ? args["projet"] : vide;
  const Json& client = projet.contains("client") && projet["client"].is_object() ? projet["client"] : vide;
  const bool numerotation = args.is_object() && args.contains("numerotation") && args["numerotation"].is_boolean() &&
                            args["numerotation"].get<bool>();
  const bool pro = clientPro(projet);

  static const char* const kChamps[][2] = {
      {"nom", "Nom du client"},
      {"mail", "E-mail"},
      {"adr", "Adresse"},
      {"ville", "Code postal et ville"},
      {"chantier", "Adresse du chantier (obligatoire)"},
  };
  Json champs = Json::array(), manques = Json::array();
  for (const auto& c : kChamps) {
    const std::string k = c[0];
    // Skipped before either list is filled, so a private client is neither shown nor refused for
    // this field.
    if (k == "chantier" && !pro) continue;
    champs.push_back(Json{{"champ", k}, {"libelle", c[1]}});
    const std::u16string v = rogne(texteDe(client, c[0]));
    const char* message = nullptr;
    if (v.empty())
      message = "Champ obligatoire";
    else if (k == "mail" && !mailValide(v))
      message = "Adresse e-mail invalide";
    else if (k == "ville" && numerotation && !villeAvecCodePostal(v))
      message = "Code postal à 5 chiffres puis la ville (ex. 75001 Paris)";
    if (message) manques.push_back(Json{{"champ", k}, {"libelle", c[1]}, {"message", message}});
  }
  return Json{{"complete", manques.empty()}, {"champs", champs}, {"manques", manques}};
}

}  // namespace qv
