/*
 * Reduces a quote's content to a short text by which two states of the quote can be compared.
 * objetEmpreinte picks the covered members, canonJson writes them in one fixed form, and a hash of
 * that text gives the fingerprint. empreinteDevis chains these steps with SHA-256, while
 * memeEmpreinte takes a canonical text already built and tries both hashes. Nothing is kept
 * between calls.
 */
#include "empreinte.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "nombres.hpp"
#include "texte.hpp"

namespace qv {

namespace {

// JSON.stringify of a text: the engine's writer escapes the same characters
// (the two-character escapes, other controls as \u00xx in lower case, nothing
// above them).
void ecrireTexte(std::string& out, const std::string& s) {
  // Invalid UTF-8 is replaced here instead of making dump throw.
  out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void ecrire(std::string& out, const Json& v) {
  switch (v.type()) {
    case Json::value_t::string:
      ecrireTexte(out, v.get_ref<const std::string&>());
      return;
    case Json::value_t::boolean:
      out += v.get<bool>() ? "true" : "false";
      return;
    // Integers and floats both pass through double, so 20 and 20.0 give the same text and the same
    // fingerprint.
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: {
      const double d = v.get<double>();
      out += std::isfinite(d) ? nombreJs(d) : "null";
      return;
    }
    case Json::value_t::array: {
      out += '[';
      bool premier = true;
      for (const auto& e : v) {
        if (!premier) out += ',';
        premier = false;
        ecrire(out, e);
      }
      out += ']';
      return;
    }
    case Json::value_t::object: {
      std::vector<std::pair<std::u16string, Json::const_iterator>> membres;
      membres.reserve(v.size());
      for (auto it = v.cbegin(); it != v.cend(); ++it) membres.emplace_back(versUtf16(it.key()), it);
      std::sort(membres.begin(), membres.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      out += '{';
      bool premier = true;
      for (const auto& [cle, it] : membres) {
        if (!premier) out += ',';
        premier = false;
        ecrireTexte(out, it.key());
        out += ':';
        ecrire(out, it.value());
      }
      out += '}';
      return;
    }
    default:
      out += "null";
  }
}

}  // namespace

std::string canonJson(const Json& v) {
  std::string out;
  ecrire(out, v);
  return out;
}

std::string fnvEmpreinte(const std::string& texteUtf8) {
  const std::u16string u = versUtf16(texteUtf8);
  uint32_t h = 2166136261u;
  for (char16_t c : u) {
    h ^= static_cast<uint32_t>(c);
    h *= 16777619u;
  }
  static const char* const kHex = "0123456789abcdef";
  std::string hex;
  // The loop runs at least once, so a zero hash still gives a digit. An empty text leaves the
  // starting value and yields "f811c9dc50".
  do {
    hex.insert(hex.begin(), kHex[h & 15]);
    h >>= 4;
  } while (h);
  return "f" + hex + std::to_string(u.size());
}

Json objetEmpreinte(const Json& donnees) {
  Json o = Json::object();
  if (!donnees.is_object()) return o;
  if (donnees.contains("client")) {
    Json c = donnees["client"];
    // Numbering writes the quote's number into ref; if it were covered, an unchanged quote would
    // look modified.
    if (c.is_object()) c.erase("ref");
    o["client"] = std::move(c);
  }
  for (const char* k : {"lignes", "ht", "tva", "ttc", "taux"})
    if (donnees.contains(k)) o[k] = donnees[k];
  // A null regime is left out, so it fingerprints like a missing one.
  if (donnees.contains("regime") && !donnees["regime"].is_null()) o["regime"] = donnees["regime"];
  return o;
}

std::string empreinteDevis(const Json& donnees) { return sha256Hex(canonJson(objetEmpreinte(donnees))); }

bool memeEmpreinte(const std::string& emp, const std::string& canon) {
  return !emp.empty() && (emp == sha256Hex(canon) || emp == fnvEmpreinte(canon));
}

}  // namespace qv
