// Fuzz target of the workbook reader (ZIP container, inflater, XML). The same
// checks run as a short mutation loop over tests/fuzz/classeur in the test
// suite (QV_FUZZ_N rounds) and under libFuzzer with QV_LIBFUZZER
// (bench/fuzz-classeur.sh). Input that is not an archive is read as the sheet
// part of a stored one, so the XML reader is explored too.
#include <algorithm>
#include <string>
#include <vector>

#include "fuzz_outils.hpp"
#include "tableur/tableur.hpp"
#include "tableur_outils.hpp"

namespace {

namespace tb = qv::tableur;

// Returns an empty text when all is well, otherwise the rule that was broken. A refusal by the
// reader is a good result as long as it is an Echec with one of three known codes and an
// explanation; another exception type is not caught here and escapes.
std::string verifierOctets(const std::string& octets) {
  std::string r;
  try {
    r = tb::lireClasseur(octets);
  } catch (const tb::Echec& e) {
    if (e.code() != "zip" && e.code() != "feuille" && e.code() != "xml") return "échec de code inconnu " + e.code();
    if (std::string(e.what()).empty()) return "échec sans explication";
    return "";
  }
  if (r.size() > tb::kPlafondOctets) return "texte au-delà du plafond";
  if (r.find('\r') != std::string::npos) return "retour chariot dans une ligne";
  std::size_t i = 0;
  // i may equal the size, so a text ending in a newline yields one last empty line and is reported
  // as blank: "a\n" is read at 0, then at 2. An empty result has no lines and skips the loop.
  while (i <= r.size() && !r.empty()) {
    // find gives npos on the last line; min brings it back to the end of the text.
    std::size_t f = std::min(r.find('\n', i), r.size());
    std::string_view l(r.data() + i, f - i);
    if (l.find_first_not_of(" \t") == std::string_view::npos) return "ligne blanche gardée";
    // n tabs separate n + 1 columns, so reaching kColonnesMax tabs is already one column too many.
    if (static_cast<std::size_t>(std::count(l.begin(), l.end(), '\t')) >= tb::kColonnesMax) return "trop de colonnes";
    i = f + 1;
  }
  return "";
}

std::string verifier(const std::string& entree) {
  if (entree.rfind("PK", 0) == 0) return verifierOctets(entree);
  // The shared strings hold two entries, one plain and one in two runs, so that cells of type "s"
  // with index 0 or 1 have something to point at.
  return verifierOctets(tb::essai::zip({{"xl/worksheets/sheet1.xml", entree},
                                        {"xl/sharedStrings.xml", "<sst><si><t>a</t></si><si><r><t>b</t></r><r><t>c</t></r></si></sst>"}}));
}

}  // namespace

#ifdef QV_LIBFUZZER

QV_ENTREE_LIBFUZZER(verifier)

#else

#include <gtest/gtest.h>

namespace {

using qv::fuzz::Alea;

// Mostly unbalanced tags, broken entities and references far out of range; 99999999999 is well
// beyond the two shared strings.
const char* const kMorceauxXml[] = {"<row>", "</row>", "<c r=\"AA7\">", "<c t=\"s\">", "<c t=\"inlineStr\"><is><t>", "</t></is>", "</c>",
                                    "<v>", "</v>", "<v>1</v>", "<v>99999999999</v>", "&amp;", "&#x1F600;", "&#0;", "&bad;", "<![CDATA[x",
                                    "]]>", "<!--", "-->", "<?pi?>", "<!DOCTYPE x>", "r=\"ZZZZZZZZ1\"", "\t", "\r\n", "\xff", "<x:row>", "/>", "'", "\""};

std::string muterOctets(std::string t, Alea& a) {
  int n = 1 + static_cast<int>(a.sous(3));
  // Stops once the text is empty, since i must index an existing byte.
  for (int k = 0; k < n && !t.empty(); ++k) {
    size_t i = a.sous(t.size());
    switch (a.sous(5)) {
      case 0: t[i] = static_cast<char>(a.sous(256)); break;
      case 1: t.resize(i); break;
      case 2: t.erase(i, 1 + a.sous(16)); break;
      case 3: t.insert(i, t.substr(a.sous(t.size()), 1 + a.sous(64))); break;
      default: {  // a plausible number in the middle of a header
        std::string v(4, '\0');
        uint32_t x = static_cast<uint32_t>(a.sous(4) == 0 ? 0xFFFFFFFFu : a.sous(1u << 20));
        // Low byte first, as ZIP headers store their numbers: 0x1234 becomes 34 12 00 00.
        for (int b = 0; b < 4; ++b) v[b] = static_cast<char>(x >> (8 * b));
        // Near the end fewer than four bytes are replaced but four are still written: at the last
        // byte the text grows by three.
        t.replace(i, std::min<size_t>(4, t.size() - i), v);
      }
    }
  }
  return t;
}

std::string muterXml(std::string t, Alea& a) {
  int n = 1 + static_cast<int>(a.sous(4));
  for (int k = 0; k < n; ++k) {
    // One past the end is a valid place to insert; the erase below pulls it back so that it
    // removes at least one byte.
    size_t i = a.sous(t.size() + 1);
    if (a.sous(2)) t.insert(i, kMorceauxXml[a.sous(sizeof kMorceauxXml / sizeof *kMorceauxXml)]);
    else if (!t.empty()) t.erase(std::min(i, t.size() - 1), 1 + a.sous(12));
  }
  return t;
}

TEST(ClasseurFuzz, MutationsDuCorpus) {
  std::vector<std::string> graines = qv::fuzz::graines("classeur");
  ASSERT_FALSE(graines.empty());
  // Adds an archive from our own writer, with characters that XML must escape, to the seeds from
  // disk.
  graines.push_back(tb::ecrireClasseur({{std::string("Code"), std::string("Prix")}, {std::string("A&<"), 1.5}}));
  const std::string xml = tb::essai::enFeuille(
      R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="C1" t="inlineStr"><is><r><t>x</t></r></is></c></row><row><c><v>2.5</v></c><c r="B2" t="s"><v>1</v></c></row>)");
  long tours = qv::fuzz::tours(3000);
  Alea a{0xC0FFEE123456789ull};
  // The seeds must pass untouched, otherwise a failure in the loop would say nothing about the
  // mutation.
  for (const auto& g : graines) ASSERT_EQ(verifier(g), "");
  for (long i = 0; i < tours; ++i) {
    // Odd rounds damage a whole seed, even rounds only the sheet XML. Both start from the intact
    // original, so damage does not build up from round to round.
    std::string t = i % 2 ? muterOctets(graines[a.sous(graines.size())], a) : muterXml(xml, a);
    ASSERT_EQ(verifier(t), "") << "tour " << i;
  }
}

// Random tables written then read back give their cells again.
TEST(ClasseurFuzz, EcritureRelue) {
  Alea a{42};
  // No text holds a tab or a newline, which separate cells and rows in the result. The leading
  // spaces of "  marge" must survive.
  const char* const textes[] = {"Liner", "a<b>&c", "\"x\"", "été 2026", "  marge", "m²", "A;B", "€"};
  const double nombres[] = {0, -3, 12.5, 0.1 + 0.2, 1e21, 1e-7, 123456789.125};
  long tours = qv::fuzz::tours(3000) / 10;
  for (long i = 0; i < tours; ++i) {
    tb::Table t;
    std::string attendu;
    for (size_t r = 0, nr = 1 + a.sous(5); r < nr; ++r) {
      tb::Ligne l;
      size_t nc = 1 + a.sous(26);
      for (size_t c = 0; c < nc; ++c) {
        if (c) attendu += '\t';
        if (a.sous(2)) {
          double v = nombres[a.sous(7)];
          l.emplace_back(v);
          // The expected text uses the short number format, as the reader returns text and not
          // doubles.
          attendu += tb::nombreCourt(v);
        } else {
          std::string s = textes[a.sous(8)];
          l.emplace_back(s);
          attendu += s;
        }
      }
      attendu += '\n';
      t.push_back(std::move(l));
    }
    // The reader puts no newline after the last row.
    attendu.pop_back();
    ASSERT_EQ(tb::lireClasseur(tb::ecrireClasseur(t)), attendu) << "tour " << i;
  }
}

}  // namespace

#endif
