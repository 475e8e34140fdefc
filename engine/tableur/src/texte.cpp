// Text files and the CSV field splitter.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tableur/tableur.hpp"
#include "texte_interne.hpp"

namespace qv::tableur {

namespace detail {

// i must be below s.size().
std::size_t blancA(std::string_view s, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c == ' ' || (c >= 0x09 && c <= 0x0D)) return 1;
  if (c < 0xC2) return 0;
  // Gives 0 past the end, which matches no continuation byte, so a sequence cut short is not taken
  // for a blank.
  auto suite = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  if (c == 0xC2 && suite(1) == 0xA0) return 2;  // U+00A0
  if (c == 0xE1 && suite(1) == 0x9A && suite(2) == 0x80) return 3;  // U+1680
  if (c == 0xE2 && suite(1) == 0x80) {
    unsigned d = suite(2);
    if ((d >= 0x80 && d <= 0x8A) || d == 0xA8 || d == 0xA9 || d == 0xAF) return 3;  // U+2000-200A, 2028, 2029, 202F
  }
  if (c == 0xE2 && suite(1) == 0x81 && suite(2) == 0x9F) return 3;  // U+205F
  if (c == 0xE3 && suite(1) == 0x80 && suite(2) == 0x80) return 3;  // U+3000
  if (c == 0xEF && suite(1) == 0xBB && suite(2) == 0xBF) return 3;  // U+FEFF
  return 0;
}

// Returns a view into the same bytes, so it lives only as long as they do.
std::string_view rogner(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    std::size_t n = blancA(s, i);
    if (!n) break;
    i += n;
  }
  s.remove_prefix(i);
  // From the end: step back over one character at a time.
  for (;;) {
    std::size_t k = s.size();
    if (!k) break;
    std::size_t d = k - 1;
    while (d > 0 && (static_cast<unsigned char>(s[d]) & 0xC0) == 0x80 && k - d < 4) --d;
    // The blank must fill the whole character stepped over. For a trailing C2 A0, d lands on C2
    // and both lengths are 2; for a space followed by a stray A0, blancA gives 1 against 2 and
    // trimming stops.
    if (blancA(s, d) == k - d) s.remove_suffix(k - d);
    else break;
  }
  return s;
}

}  // namespace detail

namespace {

// UTF-8 as a decoder would take it without replacing anything.
bool utf8Propre(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    // C0, C1 and bytes above F4 cannot start a valid sequence, nor can a continuation byte; all
    // give 0 and are refused.
    int n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (!n || i + n > s.size()) return false;
    std::uint32_t cp = n == 2 ? c & 0x1Fu : n == 3 ? c & 0x0Fu : c & 0x07u;
    for (int k = 1; k < n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3Fu);
    }
    // Refuses overlong forms, surrogates and values beyond Unicode. E0 80 AF would decode to 0x2F,
    // which fits in one byte, so it fails the 0x800 test.
    if ((n == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    // A replacement character in the file itself is taken as a sign of text
    // already damaged by a wrong decoding.
    if (cp == 0xFFFD) return false;
    i += static_cast<std::size_t>(n);
  }
  return true;
}

// Code points for bytes 0x80 to 0x9F. The five bytes Windows-1252 leaves undefined keep their own
// value.
constexpr std::array<std::uint16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Cannot fail, as each byte has a mapping: 0x80 becomes U+20AC, written E2 82 AC. Bytes from 0xA0
// up already equal their code point.
std::string depuisWindows1252(std::string_view s) {
  std::string o;
  o.reserve(s.size() + s.size() / 8);
  for (char ch : s) {
    unsigned c = static_cast<unsigned char>(ch);
    if (c >= 0x80 && c < 0xA0) c = kWindows1252[c - 0x80];
    if (c < 0x80) {
      o += static_cast<char>(c);
    } else if (c < 0x800) {
      o += static_cast<char>(0xC0 | (c >> 6));
      o += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      o += static_cast<char>(0xE0 | (c >> 12));
      o += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      o += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return o;
}

}  // namespace

// The encoding is chosen for the whole input: one sequence refused by utf8Propre makes everything
// be read as Windows-1252. Blank lines are dropped, so an index in lignes is not a line number of
// the file.
TexteLu lireTexte(std::string_view octets) {
  TexteLu r;
  std::string converti;
  std::string_view t = octets;
  if (!utf8Propre(octets)) {
    converti = depuisWindows1252(octets);
    t = converti;
    r.windows1252 = true;
  }
  if (t.substr(0, 3) == "\xEF\xBB\xBF") t.remove_prefix(3);
  std::size_t i = 0;
  while (i <= t.size()) {
    std::size_t f = t.find_first_of("\r\n", i);
    if (f == std::string_view::npos) f = t.size();
    std::string_view l = t.substr(i, f - i);
    if (!detail::rogner(l).empty()) r.lignes.emplace_back(l);
    // Steps over the LF of a CR LF pair, so that it counts as one break; a lone CR or LF also ends
    // a line.
    if (f < t.size() && t[f] == '\r' && f + 1 < t.size() && t[f + 1] == '\n') ++f;
    i = f + 1;
  }
  return r;
}

// Gives at least one field, even for an empty line, and one more for each separator outside
// quotes. A quote still open at the end of the line simply closes there.
std::vector<std::string> decouperCsv(std::string_view ligne, char sep) {
  std::vector<std::string> champs;
  std::string champ;
  bool guillemets = false;
  for (std::size_t i = 0; i < ligne.size(); ++i) {
    char c = ligne[i];
    if (guillemets) {
      if (c == '"') {
        if (i + 1 < ligne.size() && ligne[i + 1] == '"') {
          champ += '"';
          ++i;
        } else {
          guillemets = false;
        }
      } else {
        champ += c;
      }
    } else if (c == '"' && detail::rogner(champ).empty()) {
      champ.clear();
      guillemets = true;
    } else if (c == sep) {
      // Trimming applies to quoted fields as well, so blanks at the edges inside the quotes are
      // lost too.
      champs.emplace_back(detail::rogner(champ));
      champ.clear();
    } else {
      champ += c;
    }
  }
  champs.emplace_back(detail::rogner(champ));
  return champs;
}

}  // namespace qv::tableur
