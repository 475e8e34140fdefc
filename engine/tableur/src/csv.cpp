// The three CSV dialects the product writes.
#include <string>

#include "tableur/tableur.hpp"
#include "texte_interne.hpp"

namespace qv::tableur {

namespace {

void entreGuillemets(std::string_view t, std::string& out) {
  out += '"';
  for (char c : t) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string nombreVirgule(double v) {
  std::string s = nombreCourt(v);
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

// A text a spreadsheet would take for a formula once opened.
bool commeFormule(std::string_view t) {
  std::size_t i = 0;
  if (!t.empty() && (t[0] == '\t' || t[0] == '\r' || t[0] == '\n')) return true;
  while (i < t.size() && (t[i] == ' ' || t.substr(i, 3) == "\xEF\xBB\xBF")) i += t[i] == ' ' ? 1 : 3;
  return i < t.size() && (t[i] == '=' || t[i] == '+' || t[i] == '@' || t[i] == '-');
}

void champ(const Cellule& c, Dialecte d, std::string& out) {
  if (const double* v = std::get_if<double>(&c)) {
    out += nombreVirgule(*v);
    return;
  }
  const std::string& t = std::get<std::string>(c);
  if (d == Dialecte::Autres && commeFormule(t)) {
    std::string g = "'" + t;
    if (g.find_first_of(";\"\r\n") != std::string::npos) entreGuillemets(g, out);
    else out += g;
    return;
  }
  // A line break in a text would cut the row in two: such texts are quoted
  // in every dialect.
  if (t.find_first_of(";\"\r\n") != std::string::npos) entreGuillemets(t, out);
  else out += t;
}

}  // namespace

std::string ecrireCsv(const Table& table, Dialecte d) {
  std::string out = "\xEF\xBB\xBF";
  for (const auto& ligne : table) {
    for (std::size_t i = 0; i < ligne.size(); ++i) {
      if (i) out += ';';
      champ(ligne[i], d, out);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace qv::tableur
