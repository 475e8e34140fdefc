/*
 * Translates between the engine's JSON arguments and the spreadsheet and CSV module. A file to
 * read comes either as base64, which octetsDe decodes, or as raw bytes; both routes meet in
 * lireClasseurOctets or lireTexteOctets, so their answers are the same. For writing, tableDe
 * builds the typed rows first, and a workbook goes back out as base64 because JSON cannot carry
 * raw bytes. Foreseen failures become an "erreur" code with a message to display.
 */
#include "tableur_api.hpp"

#include <stdexcept>

#include "tableur/tableur.hpp"

namespace qv {

namespace {

namespace tb = qv::tableur;

std::string texteDe(const Json& args, const char* cle) {
  if (args.is_object() && args.contains(cle) && args[cle].is_string()) return args[cle].get<std::string>();
  return "";
}

// A row that is not an array becomes an empty row, and a cell that is neither number nor text
// becomes empty text, so positions hold: ["a", null, 3] gives "a", "", 3. Numbers keep their type
// for the writer.
tb::Table tableDe(const Json& args) {
  tb::Table t;
  if (!args.is_object() || !args.contains("table") || !args["table"].is_array()) return t;
  for (const auto& l : args["table"]) {
    tb::Ligne ligne;
    if (l.is_array())
      for (const auto& c : l) {
        if (c.is_number()) ligne.emplace_back(c.get<double>());
        else if (c.is_string()) ligne.emplace_back(c.get<std::string>());
        else ligne.emplace_back(std::string());
      }
    t.push_back(std::move(ligne));
  }
  return t;
}

std::string nomFichier(const std::string& nom) { return nom.empty() ? "le fichier" : "« " + nom + " »"; }

// On true the bytes are in octets; on false erreur holds the complete answer to return. A missing
// field decodes as zero bytes with success, and it is then up to the reader to judge them.
bool octetsDe(const Json& args, std::string& octets, Json& erreur) {
  if (depuisBase64(texteDe(args, "base64"), octets)) return true;
  erreur = Json{{"erreur", "base64"}, {"message", nomFichier(texteDe(args, "nom")) + " : contenu illisible (base64 attendu)"}};
  return false;
}

}  // namespace

// Every three bytes make 24 bits, cut into four groups of 6: "Man" is 0x4D616E, giving 19, 22, 5,
// 46, hence "TWFu".
std::string enBase64(std::string_view o) {
  static const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string r;
  r.reserve((o.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < o.size(); i += 3) {
    // Without the unsigned casts a byte of 0x80 or more could be sign-extended and overwrite the
    // bits of its neighbours.
    unsigned v = (static_cast<unsigned char>(o[i]) << 16) | (static_cast<unsigned char>(o[i + 1]) << 8) | static_cast<unsigned char>(o[i + 2]);
    r += a[v >> 18];
    r += a[(v >> 12) & 63];
    r += a[(v >> 6) & 63];
    r += a[v & 63];
  }
  // One leftover byte gives two characters and "==", two give three characters and "=". "M" alone
  // becomes "TQ==".
  if (i < o.size()) {
    unsigned v = static_cast<unsigned char>(o[i]) << 16;
    if (i + 1 < o.size()) v |= static_cast<unsigned char>(o[i + 1]) << 8;
    r += a[v >> 18];
    r += a[(v >> 12) & 63];
    r += i + 1 < o.size() ? a[(v >> 6) & 63] : '=';
    r += '=';
  }
  return r;
}

// Reads the standard alphabet and the URL one (- and _), with or without padding. On failure out
// may already hold the bytes decoded before the faulty character.
bool depuisBase64(std::string_view t, std::string& out) {
  out.clear();
  out.reserve(t.size() / 4 * 3);
  unsigned v = 0;
  int n = 0;
  bool fin = false;
  for (char c : t) {
    int d;
    if (c >= 'A' && c <= 'Z') d = c - 'A';
    else if (c >= 'a' && c <= 'z') d = c - 'a' + 26;
    else if (c >= '0' && c <= '9') d = c - '0' + 52;
    else if (c == '+' || c == '-') d = 62;
    else if (c == '/' || c == '_') d = 63;
    else if (c == '=') {
      // After a first "=" just blanks and further "=" are accepted; their number is not checked.
      fin = true;
      continue;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      continue;
    } else {
      return false;
    }
    if (fin) return false;
    v = (v << 6) | static_cast<unsigned>(d);
    if (++n == 4) {
      out += static_cast<char>(v >> 16);
      out += static_cast<char>((v >> 8) & 0xFF);
      out += static_cast<char>(v & 0xFF);
      v = 0;
      n = 0;
    }
  }
  // A single leftover digit carries 6 bits, too few for a byte. Two carry 12, whose low 4 are
  // dropped; three carry 18, whose low 2 are dropped. "TQ" is 19 and 16, so 1232, and 1232 >> 4 is
  // 77, the letter M.
  if (n == 1) return false;
  if (n == 2) out += static_cast<char>(v >> 4);
  if (n == 3) {
    out += static_cast<char>(v >> 10);
    out += static_cast<char>((v >> 2) & 0xFF);
  }
  return true;
}

Json lireClasseurOctets(std::string_view octets, const std::string& nom) {
  try {
    return Json{{"texte", tb::lireClasseur(octets)}};
  } catch (const tb::Echec& e) {
    // Codes other than "zip" and "feuille" share the last wording; the code itself is still
    // returned as it is.
    std::string pourquoi = e.code() == "zip"       ? "ce n’est pas un classeur XLSX lisible"
                           : e.code() == "feuille" ? "le classeur n’a pas de feuille lisible"
                                                   : "le classeur est abîmé";
    return Json{{"erreur", e.code()}, {"message", nomFichier(nom) + " : " + pourquoi + " (" + e.what() + ")."}};
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported under the "zip" code, with its own message naming the
    // file.
    return Json{{"erreur", "zip"}, {"message", nomFichier(nom) + " : classeur trop volumineux pour être lu."}};
  }
}

Json entreeClasseurLire(const Json& args) {
  std::string octets;
  Json erreur;
  if (!octetsDe(args, octets, erreur)) return erreur;
  return lireClasseurOctets(octets, texteDe(args, "nom"));
}

Json entreeClasseurEcrire(const Json& args) {
  try {
    return Json{{"base64", enBase64(tb::ecrireClasseur(tableDe(args)))}, {"type", tb::kTypeClasseur}};
  } catch (const std::invalid_argument& e) {
    // The writer's refusal of a table is passed on with its own text as the message.
    return Json{{"erreur", "colonnes"}, {"message", e.what()}};
  }
}

Json entreeCsvEcrire(const Json& args) {
  std::string d = texteDe(args, "dialecte");
  // An absent or unknown dialect falls back to the articles one.
  tb::Dialecte dialecte = d == "stock" ? tb::Dialecte::Stock : d == "autres" ? tb::Dialecte::Autres : tb::Dialecte::Articles;
  return Json{{"texte", tb::ecrireCsv(tableDe(args), dialecte)}, {"type", tb::kTypeCsv}};
}

Json entreeCsvChamps(const Json& args) {
  std::string sep = texteDe(args, "sep");
  // The separator must be exactly one byte; an empty, longer or accented one gives the semicolon.
  return Json{{"champs", tb::decouperCsv(texteDe(args, "ligne"), sep.size() == 1 ? sep[0] : ';')}};
}

Json entreeDecimal(const Json& args) {
  auto v = tb::lireDecimal(texteDe(args, "texte"));
  // Tests whether a number was read, not its value: "0" answers 0 and unreadable text answers
  // null.
  return Json{{"r", v ? Json(*v) : Json()}};
}

Json lireTexteOctets(std::string_view octets) {
  tb::TexteLu t = tb::lireTexte(octets);
  return Json{{"lignes", t.lignes}, {"encodage", t.windows1252 ? "windows-1252" : "utf-8"}};
}

Json entreeTexteLire(const Json& args) {
  std::string octets;
  Json erreur;
  if (!octetsDe(args, octets, erreur)) return erreur;
  return lireTexteOctets(octets);
}

}  // namespace qv
