// Fuzz target of the CSV side: text decoding, the field splitter and the
// decimal reader, with the written dialects read back. Short mutation loop in
// the suite, libFuzzer with QV_LIBFUZZER (bench/fuzz-csv.sh).
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_outils.hpp"
#include "tableur/tableur.hpp"

namespace {

namespace tb = qv::tableur;

// Walks from lead byte to lead byte, checking that each announces a length that fits and is
// followed by that many continuation bytes less one.
bool utf8Valide(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The high bits give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is 14, so three. A
    // continuation byte in lead position gives 0 and is refused.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (!n || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Returns an empty text or the first broken rule. Each line is split by all three separators,
// whichever suits it, so the splitter also meets lines not meant for it.
std::string verifier(const std::string& octets) {
  tb::TexteLu t = tb::lireTexte(octets);
  for (const auto& l : t.lignes) {
    if (l.find_first_of("\r\n") != std::string::npos) return "saut de ligne dans une ligne";
    if (!utf8Valide(l)) return "ligne qui n'est pas de l'UTF-8";
    for (char sep : {';', ',', '\t'}) {
      std::vector<std::string> champs = tb::decouperCsv(l, sep);
      // Even an empty line must give one field.
      if (champs.empty()) return "aucun champ";
      // Written back as an article list and split again: the same fields.
      tb::Table table{{}};
      for (const auto& c : champs) table[0].emplace_back(c);
      std::string csv = tb::ecrireCsv(table, tb::Dialecte::Articles);
      // Only the semicolon split is compared, because the written row is split again with ';'.
      if (sep == ';' && l.find_first_of("\r\n") == std::string::npos) {
        // Drops three bytes in front of the row and two behind it, five in all: 12 bytes written
        // leave a row of 7.
        std::string ligne = csv.substr(3, csv.size() - 5);
        if (tb::decouperCsv(ligne, ';') != champs) return "champs changés par l'aller-retour : " + l;
      }
      for (const auto& c : champs) {
        auto v = tb::lireDecimal(c);
        if (v && !std::isfinite(*v)) return "décimal non fini";
        // The comparison is between optionals, so a second reading that fails counts as a
        // difference. Numbers whose short form uses an exponent are exempt.
        if (v && tb::lireDecimal(tb::nombreCourt(*v)) != v && tb::nombreCourt(*v).find('e') == std::string::npos)
          return "décimal qui ne se relit pas : " + c;
      }
    }
  }
  return "";
}

}  // namespace

#ifdef QV_LIBFUZZER

QV_ENTREE_LIBFUZZER(verifier)

#else

#include <gtest/gtest.h>

namespace {

using qv::fuzz::Alea;

// Includes lone bytes such as \xff and \xC3 that are not valid UTF-8, which the decoder must still
// turn into valid lines.
const char* const kMorceaux[] = {"\"", "\"\"", ";", ",", "\t", "\r\n", "\r", "\n", " ", "\xC2\xA0", "\xEF\xBB\xBF", "\xE2\x80\xAF",
                                 "\xE2\x82\xAC", "HT", "eur", "1.234,5", "-", ".", "\xff", "\xe9", "\xC3", "'", "="};

TEST(CsvFuzz, MutationsDuCorpus) {
  std::vector<std::string> graines = qv::fuzz::graines("csv");
  ASSERT_FALSE(graines.empty());
  long tours = qv::fuzz::tours(3000);
  // A fixed starting value, so the same corpus and number of rounds replay the same mutations.
  Alea a{0x5EED5EEDull};
  for (const auto& g : graines) ASSERT_EQ(verifier(g), "");
  for (long i = 0; i < tours; ++i) {
    std::string t = graines[a.sous(graines.size())];
    for (int k = 0, n = 1 + static_cast<int>(a.sous(4)); k < n; ++k) {
      size_t p = a.sous(t.size() + 1);
      // Two draws out of three insert a fragment, the third erases up to eight bytes.
      if (a.sous(3)) t.insert(p, kMorceaux[a.sous(sizeof kMorceaux / sizeof *kMorceaux)]);
      else if (!t.empty()) t.erase(std::min(p, t.size() - 1), 1 + a.sous(8));
    }
    ASSERT_EQ(verifier(t), "") << "tour " << i << " : " << t;
  }
}

}  // namespace

#endif
