// Spreadsheet and CSV files (engine/tableur): the reader on hand-made and
// real workbooks, the writer, the CSV dialects, the splitter, the decimal
// reader, the text decoding, and hostile files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "api.hpp"
#include "json.hpp"
#include "tableur/tableur.hpp"
#include "tableur_api.hpp"
#include "tableur_outils.hpp"

namespace {

namespace tb = qv::tableur;
using tb::essai::classeurSimple;
using tb::essai::PartieZip;
using tb::essai::zip;

// Gives the raw deflate stream that a ZIP entry holds. The output buffer is sized by deflateBound,
// so one call with Z_FINISH writes the whole stream, and total_out then trims the unused end. This
// helper hides zlib's function of the same name, and the inner call still reaches zlib because its
// z_stream argument brings in the global namespace.
std::string deflate(const std::string& s, int niveau = 6, int strategie = Z_DEFAULT_STRATEGY) {
  z_stream z{};
  // The negative window size asks for a 32 KB window with no zlib header or trailer, since a ZIP
  // entry has its own header and checksum.
  deflateInit2(&z, niveau, Z_DEFLATED, -15, 8, strategie);
  std::string out(deflateBound(&z, s.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data()));
  z.avail_in = static_cast<uInt>(s.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// Method 8 is deflate in the ZIP format. The plain size has to be given separately, because the
// compressed bytes no longer show it.
PartieZip comprime(const std::string& nom, const std::string& contenu, int niveau = 6) {
  return {nom, deflate(contenu, niveau), 8, static_cast<std::uint32_t>(contenu.size())};
}

std::string lire(const std::string& octets) { return tb::lireClasseur(octets); }

// The failure code of a read, or "ok".
std::string echec(const std::string& octets) {
  // Only tb::Echec becomes a code. An exception of another type leaves the function and fails the
  // calling test, so each comparison with a code also checks the kind of error thrown.
  try {
    tb::lireClasseur(octets);
    return "ok";
  } catch (const tb::Echec& e) {
    return e.code();
  }
}

// The path is relative to the source tree. Binary mode keeps CR and LF as they are, which the
// encoding tests depend on. A file that cannot be opened gives an empty string rather than an
// error, so callers have to notice that themselves.
std::string fichier(const std::string& chemin) {
  std::ifstream in(std::string(QV_SOURCE_DIR) + "/" + chemin, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The text read back has a tab between columns and a line feed between rows. Columns count from
// zero: AA is 1 × 26 + 1 = 27th, hence index 26 and 26 tabs before its value. Rows holding only
// blanks vanish, but an empty column A in a kept row still leaves its tab.
TEST(TableurLecture, CellulesColonnesEtTrous) {
  struct Cas {
    const char* nom;
    std::string lignes, partages, attendu;
  } cas[] = {
      {"AA7 va en colonne 26", R"(<row r="7"><c r="AA7"><v>1</v></c></row>)", "", std::string(26, '\t') + "1"},
      {"A et C laissent un champ vide", R"(<row><c r="A1"><v>a</v></c><c r="C1"><v>c</v></c></row>)", "", "a\t\tc"},
      {"sans référence : la place dans la ligne", R"(<row><c><v>1</v></c><c><v>2</v></c></row>)", "", "1\t2"},
      {"minuscules et lignes vides retirées",
       R"(<row><c r="b1"><v>x</v></c></row><row><c r="A2"><v> </v></c></row><row/><row><c r="A4"><v>y</v></c></row>)", "", "\tx\ny"},
      {"partagée, en ligne, nombre, formule", R"(<row><c r="A1" t="s"><v>1</v></c><c r="B1" t="inlineStr"><is><t>en ligne</t></is></c><c r="C1"><v>12.5</v></c><c r="D1"><f>C1*2</f><v>25</v></c></row>)",
       "<si><t>zéro</t></si><si><t>un</t></si>", "un\ten ligne\t12.5\t25"},
      {"texte riche joint", R"(<row><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><r><t>gr</t></r><r><rPr><b/></rPr><t>as</t></r></is></c></row>)",
       "<si><r><t>Feutre </t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">400 g</t></r></si>", "Feutre 400 g\tgras"},
      {"index partagé absent ou faux : vide", R"(<row><c r="A1" t="s"><v>9</v></c><c r="B1" t="s"/><c r="C1" t="s"><v>x</v></c><c r="D1"><v>z</v></c></row>)",
       "<si><t>a</t></si>", "\t\t\tz"},
      {"tabulations et sauts deviennent une espace", "<row><c r=\"A1\" t=\"inlineStr\"><is><t>a\t\r\n\tb\nc</t></is></c><c r=\"B1\"><v>2</v></c></row>", "",
       "a b c\t2"},
      {"entités et CDATA", R"(<row><c r="A1" t="inlineStr"><is><t>&lt;x&gt; &amp; &#233;&#x20AC;</t></is></c><c r="B1" t="inlineStr"><is><t><![CDATA[<y>&]]></t></is></c></row>)",
       "", "<x> & é€\t<y>&"},
      {"deux fois la même colonne : la dernière", R"(<row><c r="B1"><v>1</v></c><c r="A1"><v>0</v></c><c r="B1"><v>2</v></c></row>)", "", "0\t2"},
  };
  for (const auto& c : cas) EXPECT_EQ(lire(classeurSimple(c.lignes, c.partages)), c.attendu) << c.nom;
  // Some writers prefix the main namespace.
  EXPECT_EQ(lire(zip({{"xl/worksheets/sheet1.xml", R"(<x:worksheet xmlns:x="m"><x:sheetData><x:row><x:c r="B1" t="s"><x:v>0</x:v></x:c></x:row></x:sheetData></x:worksheet>)"},
                      {"xl/sharedStrings.xml", R"(<x:sst xmlns:x="m"><x:si><x:t>p</x:t></x:si></x:sst>)"}})),
            "\tp");
}

// The archive holds a decoy sheet1 beside the part under test, and each has its own text. The
// value read therefore tells which part was opened: "la bonne" through the relationship, "sheet1"
// through the fallback.
std::string classeurAvecRelations(const std::string& feuilleXml, const std::string& relXml, const std::string& nomPartie) {
  return zip({{"xl/workbook.xml", feuilleXml},
              {"xl/_rels/workbook.xml.rels", relXml},
              {"xl/worksheets/sheet1.xml", tb::essai::enFeuille(R"(<row><c r="A1"><v>sheet1</v></c></row>)")},
              {nomPartie, tb::essai::enFeuille(R"(<row><c r="A1"><v>la bonne</v></c></row>)")}});
}

// The first sheet is the first one listed in the workbook, whatever its sheetId: in the first case
// Tarif, with sheetId 3, comes before B, with sheetId 1, and wins.
TEST(TableurLecture, PremiereFeuilleParLesRelations) {
  const std::string ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
  auto classeur = [&](const std::string& sheet) { return "<workbook" + ns + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" + sheet + "</sheets></workbook>"; };
  // rId1 leads to the decoy and rId7 to the target under test, so a reader that took the first
  // relationship instead of the sheet's own id would return "sheet1".
  auto rels = [](const std::string& cible) {
    return R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="t" Target="worksheets/sheet1.xml"/><Relationship Id="rId7" Type="t" Target=")" +
           cible + R"("/></Relationships>)";
  };
  struct Cas {
    const char* nom;
    std::string classeur, rels, partie, attendu;
  } cas[] = {
      {"cible relative", classeur(R"(<sheet name="Tarif" sheetId="3" r:id="rId7"/><sheet name="B" sheetId="1" r:id="rId1"/>)"), rels("worksheets/tarif.xml"),
       "xl/worksheets/tarif.xml", "la bonne"},
      {"cible absolue", classeur(R"(<sheet name="Tarif" sheetId="3" r:id="rId7"/>)"), rels("/xl/feuilles/t.xml"), "xl/feuilles/t.xml", "la bonne"},
      {"cible en ./", classeur(R"(<sheet name="Tarif" sheetId="3" r:id="rId7"/>)"), rels("./worksheets/t.xml"), "xl/worksheets/t.xml", "la bonne"},
      {"autre préfixe de l’espace des relations",
       "<workbook" + ns + R"( xmlns:rel="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="T" sheetId="1" rel:id="rId7"/></sheets></workbook>)",
       rels("worksheets/t.xml"), "xl/worksheets/t.xml", "la bonne"},
      {"relation introuvable : sheet1", classeur(R"(<sheet name="T" sheetId="1" r:id="rId9"/>)"), rels("worksheets/t.xml"), "xl/worksheets/t.xml", "sheet1"},
  };
  // In the last case rId9 matches no relationship, so the read falls back to sheet1 instead of
  // failing.
  for (const auto& c : cas) EXPECT_EQ(lire(classeurAvecRelations(c.classeur, c.rels, c.partie)), c.attendu) << c.nom;

  // Without its relationships part, the workbook's sheet list is not followed.
  EXPECT_EQ(lire(zip({{"xl/workbook.xml", classeur(R"(<sheet name="T" sheetId="1" r:id="rId7"/>)")},
                      {"xl/worksheets/sheet1.xml", tb::essai::enFeuille(R"(<row><c><v>s1</v></c></row>)")}})),
            "s1");
  // The relationship resolves, but the archive has neither its target nor a sheet1 to fall back
  // on. The archive itself opens, so the code is "feuille" and not "zip".
  EXPECT_EQ(echec(zip({{"xl/workbook.xml", classeur(R"(<sheet name="T" sheetId="1" r:id="rId7"/>)")}, {"xl/_rels/workbook.xml.rels", rels("worksheets/x.xml")}})),
            "feuille");
  EXPECT_EQ(echec(zip({{"autre.txt", "rien"}})), "feuille");
}

TEST(TableurLecture, PartiesStockeesOuComprimees) {
  std::string f = tb::essai::enFeuille(R"(<row><c r="A1" t="s"><v>0</v></c><c r="B1"><v>3.5</v></c></row>)");
  std::string s = R"(<sst><si><t>Liner 75/100</t></si></sst>)";
  // Level 0 is still a deflate stream, made of uncompressed blocks and declared as method 8. It
  // takes the inflating path, unlike the plain entry used in the mixed archive below.
  for (int niveau : {0, 1, 9}) {
    EXPECT_EQ(lire(zip({comprime("xl/worksheets/sheet1.xml", f, niveau), comprime("xl/sharedStrings.xml", s, niveau)})), "Liner 75/100\t3.5") << niveau;
  }
  EXPECT_EQ(lire(zip({{"xl/worksheets/sheet1.xml", f}, comprime("xl/sharedStrings.xml", s)})), "Liner 75/100\t3.5");
  // Part names are matched regardless of case, as some writers capitalise them.
  EXPECT_EQ(lire(zip({{"XL/Worksheets/Sheet1.xml", f}, {"xl/sharedstrings.xml", s}})), "Liner 75/100\t3.5");
}

// Workbooks made by other software (tests/tableur/*.xlsx): LibreOffice
// converting headless, and exceljs; the expected lines were checked against
// what LibreOffice shows.
TEST(TableurLecture, ClasseursReels) {
  namespace fs = std::filesystem;
  // Counts the workbooks compared, since a loop over a folder without any would otherwise pass
  // without checking anything.
  int n = 0;
  for (const auto& e : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "tests" / "tableur")) {
    if (e.path().extension() != ".xlsx") continue;
    std::string nom = e.path().filename().string();
    // The expected text sits beside the workbook under the same stem. If it is missing it reads as
    // empty, and the comparison fails for a workbook that has content.
    std::string attendu = fichier("tests/tableur/" + e.path().stem().string() + ".txt");
    // One final line feed is dropped because the reader puts none after the last row. A second one
    // would stay and count as a difference.
    if (!attendu.empty() && attendu.back() == '\n') attendu.pop_back();
    EXPECT_EQ(lire(fichier("tests/tableur/" + nom)), attendu) << nom;
    ++n;
  }
  EXPECT_GE(n, 2);
}

// A text that looks like a formula has to come back as the same text, outer spaces have to
// survive, and an empty last cell still leaves its tab at the end of the row.
TEST(TableurEcriture, RelectureEtOctetsFixes) {
  tb::Table t = {{std::string("Code"), std::string("Désignation"), std::string("Prix"), std::string("Unité")},
                 {std::string("LIN-75"), std::string("Liner <75/100> & \"armé\""), 12.5, std::string("m²")},
                 {std::string("=SOMME(A1)"), std::string("  espaces  "), -3.0, 1e21},
                 {0.1, 123456789.0, 1e-7, std::string("")}};
  std::string x = tb::ecrireClasseur(t);
  // Two writes of one table must agree byte for byte, so nothing in the file may depend on the
  // moment of the call, such as a clock time in the ZIP headers.
  EXPECT_EQ(x, tb::ecrireClasseur(t));
  EXPECT_EQ(lire(x),
            "Code\tDésignation\tPrix\tUnité\nLIN-75\tLiner <75/100> & \"armé\"\t12.5\tm²\n=SOMME(A1)\t  espaces  \t-3\t1e+21\n0.1\t123456789\t1e-7\t");
  // The six parts, in order, stored, with the UTF-8 name flag.
  std::vector<std::string> noms;
  // Walks the local headers from the start of the file: 30 fixed bytes, then the name (length at
  // offset 26), then the data (size at offset 18). It stops at the first other signature, which is
  // the central directory. The step does not count an extra field, so it holds for entries that
  // have none.
  for (std::size_t i = 0; i + 30 < x.size() && x.compare(i, 4, "PK\x03\x04") == 0;) {
    // ZIP numbers are little-endian. The casts to unsigned char matter where char is signed: a
    // byte of 0x80 or more would otherwise be extended with ones and spoil the sum.
    auto u16 = [&](std::size_t k) { return static_cast<unsigned>(static_cast<unsigned char>(x[k]) | (static_cast<unsigned char>(x[k + 1]) << 8)); };
    // Testing the whole flag word also shows that bit 3 is clear, which means the sizes stand in
    // the local header rather than after the data. The walk relies on that.
    EXPECT_EQ(u16(i + 6), 0x0800u);
    EXPECT_EQ(u16(i + 8), 0u);
    unsigned taille = u16(i + 18) | (u16(i + 20) << 16);
    noms.push_back(x.substr(i + 30, u16(i + 26)));
    i += 30 + u16(i + 26) + taille;
  }
  EXPECT_EQ(noms, (std::vector<std::string>{"[Content_Types].xml", "_rels/.rels", "xl/workbook.xml", "xl/_rels/workbook.xml.rels",
                                             "xl/styles.xml", "xl/worksheets/sheet1.xml"}));
  // The fragments can be searched for in the raw archive only because the parts are stored. With
  // compression they would no longer appear as text.
  for (const char* morceau : {"<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>",
                              "<col min=\"2\" max=\"2\" width=\"58\" customWidth=\"1\"/>",
                              "<c r=\"A1\" t=\"inlineStr\" s=\"1\"><is><t>Code</t></is></c>",
                              "<c r=\"C2\" s=\"2\"><v>12.5</v></c>",
                              "<c r=\"B2\" t=\"inlineStr\"><is><t>Liner &lt;75/100&gt; &amp; &quot;armé&quot;</t></is></c>",
                              "<sheet name=\"Articles\" sheetId=\"1\" r:id=\"rId1\"/>",
                              "<xf numFmtId=\"2\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"})
    EXPECT_NE(x.find(morceau), std::string::npos) << morceau;
  // Characters XML cannot hold are left out rather than spoiling the file.
  EXPECT_EQ(lire(tb::ecrireClasseur({{std::string("a\x01" "b\x1F" "c\xFF")}})), "abc");
  // The writer takes at most 26 columns, A to Z. These two lines hold both sides of that limit.
  EXPECT_THROW(tb::ecrireClasseur({tb::Ligne(27, 1.0)}), std::invalid_argument);
  EXPECT_NO_THROW(tb::ecrireClasseur({tb::Ligne(26, 1.0)}));
  // This is the published check value of the standard CRC-32, the one ZIP uses.
  EXPECT_EQ(tb::crc32("123456789"), 0xCBF43926u);
}

TEST(TableurCsv, TroisDialectes) {
  tb::Table t = {{std::string("Code"), std::string("Prix")},
                 {std::string("a;b"), 12.5},
                 {std::string("dit \"x\""), -3.0},
                 {std::string("=1+1"), std::string(" -2")},
                 {std::string("@cmd"), std::string("\tx")},
                 {std::string("deux\nlignes"), 0.1}};
  const std::string bom = "\xEF\xBB\xBF";
  // A field is quoted only when it holds the separator, a quote or a line break, and inner quotes
  // are doubled. Numbers take a decimal comma. Text starting like a formula goes out unchanged in
  // this dialect and in the next.
  EXPECT_EQ(tb::ecrireCsv(t, tb::Dialecte::Articles),
            bom + "Code;Prix\r\n\"a;b\";12,5\r\n\"dit \"\"x\"\"\";-3\r\n=1+1; -2\r\n@cmd;\tx\r\n\"deux\nlignes\";0,1\r\n");
  EXPECT_EQ(tb::ecrireCsv(t, tb::Dialecte::Stock),
            bom + "Code;Prix\r\n\"a;b\";12,5\r\n\"dit \"\"x\"\"\";-3\r\n=1+1; -2\r\n@cmd;\tx\r\n\"deux\nlignes\";0,1\r\n");
  // Here an apostrophe goes before text that a spreadsheet could take for a formula, even behind a
  // space or a tab. The number -3 stays bare while the text " -2" is marked: the cell's type
  // decides, not only its first character.
  EXPECT_EQ(tb::ecrireCsv(t, tb::Dialecte::Autres),
            bom + "Code;Prix\r\n\"a;b\";12,5\r\n\"dit \"\"x\"\"\";-3\r\n'=1+1;' -2\r\n'@cmd;'\tx\r\n\"deux\nlignes\";0,1\r\n");
  // A byte order mark ahead of the plus sign does not hide it. The apostrophe is added before
  // quoting, so it ends up inside the quotes.
  EXPECT_EQ(tb::ecrireCsv({{std::string("\xEF\xBB\xBF+x"), std::string("+;y")}}, tb::Dialecte::Autres), bom + "'\xEF\xBB\xBF+x;\"'+;y\"\r\n");
}

TEST(TableurCsv, DecoupageDesChamps) {
  struct Cas {
    std::string ligne;
    char sep;
    std::vector<std::string> champs;
  } cas[] = {
      {R"("a;b" ; c)", ';', {"a;b", "c"}},
      {R"(x"y";z)", ';', {"x\"y\"", "z"}},
      {R"("dit ""x""";2)", ';', {"dit \"x\"", "2"}},
      {R"(  "  garde  " ;)", ';', {"garde", ""}},
      {R"(a,"b,c",d)", ',', {"a", "b,c", "d"}},
      {"a\tb\t", '\t', {"a", "b", ""}},
      {R"("non fermé;x)", ';', {"non fermé;x"}},
      {"", ';', {""}},
      {"\xC2\xA0" "12,5\xC2\xA0;\xEF\xBB\xBF" "x", ';', {"12,5", "x"}},
  };
  // A quote opens a quoted field only at its start; in x"y" it is plain text. Blanks are trimmed
  // even inside quotes, and no-break spaces and byte order marks go too. An unclosed quote takes
  // the rest of the line, separators included, and an empty line gives one empty field, not none.
  for (const auto& c : cas) EXPECT_EQ(tb::decouperCsv(c.ligne, c.sep), c.champs) << c.ligne;
}

TEST(TableurNombres, LecteurDecimal) {
  struct Cas {
    const char* texte;
    // Empty when the text is not a number, which keeps it apart from a real zero such as "0,0".
    std::optional<double> r;
  } cas[] = {
      {"12,5", 12.5},          {"9,99 € HT", 9.99},       {"-3", -3.0},          {"1.234,56", 1234.56},   {"1,234.56", 1234.56},
      {"1,234,567", 1234567.}, {"1.234.567", {}},         {"12a", {}},           {"", {}},                {" € ", {}},
      {"EUR 15", 15.0},        {"15 eur ht", 15.0},       {"1\xE2\x80\xAF" "234,5", 1234.5}, {"1\xC2\xA0" "000", 1000.0},
      {"£3.5", 3.5},           {"$-2", -2.0},             {"12.", {}},           {".5", {}},              {"--1", {}},
      {"1e5", {}},             {"0,0", 0.0},
  };
  // With both signs present the last one is the decimal sign: 1.234,56 and 1,234.56 both give
  // 1234.56. Repeated commas group thousands, but repeated points are refused. Digits are needed
  // on both sides of the decimal sign, and exponents are not read.
  for (const auto& c : cas) EXPECT_EQ(tb::lireDecimal(c.texte), c.r) << c.texte;
  struct Court {
    double v;
    const char* t;
  } courts[] = {{0.1 + 0.2, "0.30000000000000004"}, {1e21, "1e+21"}, {1e20, "100000000000000000000"}, {1e-7, "1e-7"}, {0.000001, "0.000001"},
                {-0.0, "0"}, {12.5, "12.5"}, {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"}};
  // The text is the shortest that reads back as the same double. Exponents appear at 1e21 and at
  // 1e-7, while 1e20 and 0.000001 are written out, and minus zero loses its sign.
  for (const auto& c : courts) EXPECT_EQ(tb::nombreCourt(c.v), c.t);
}

// The reader's own path for short decimals gives strtod's double, to the bit,
// on both sides of its limits (15 significant digits, 22 decimals).
TEST(TableurNombres, LecteurDecimalCommeStrtod) {
  // A fixed seed gives the same numbers on each run, so a failure can be replayed. The limits
  // tested are those where a double is still exact: integers of 15 digits and powers of ten up to
  // 1e22, which leave a single rounding.
  std::mt19937_64 alea(11);
  auto chiffres = [&alea](std::size_t n) {
    std::string t;
    for (std::size_t i = 0; i < n; ++i) t += static_cast<char>('0' + alea() % 10);
    return t;
  };
  for (int k = 0; k < 200000; ++k) {
    // Odd rounds draw up to 17 integer digits and even ones up to 8, so both short and overlong
    // numbers come up.
    std::string entier = chiffres(1 + alea() % (k % 2 ? 17 : 8));
    std::string t = (alea() % 4 == 0 ? "-" : "") + entier;
    // About four numbers in five get decimals: up to 25 when k is a multiple of 3, otherwise up to
    // 6. As strtod is the reference, a lone point followed by three digits has to read as a
    // decimal sign, not as a thousands mark.
    if (alea() % 5) t += "." + chiffres(1 + alea() % (k % 3 ? 6 : 25));
    double attendu = std::strtod(t.c_str(), nullptr);
    std::optional<double> lu = tb::lireDecimal(t);
    // An assertion rather than an expectation: it guards the dereference below and stops at the
    // first bad number instead of reporting thousands.
    ASSERT_TRUE(lu.has_value()) << t;
    ASSERT_EQ(std::memcmp(&*lu, &attendu, sizeof attendu), 0) << t;
  }
  // Values picked at the edges: 15 and 16 nines, two tiny numbers one decimal apart, and "-0",
  // whose sign only a comparison of bytes can see since -0.0 == 0.0.
  for (const char* t : {"-0", "0.0000000000000000000001", "0.00000000000000000000001", "999999999999999", "9999999999999999",
                        "0.1", "-0.30000000000000004", "123456789012345.5", "4.35", "1.005"}) {
    double attendu = std::strtod(t, nullptr);
    std::optional<double> lu = tb::lireDecimal(t);
    ASSERT_TRUE(lu.has_value()) << t;
    EXPECT_EQ(std::memcmp(&*lu, &attendu, sizeof attendu), 0) << t;
  }
}

// Bytes that are not valid UTF-8 make the whole text be read again as Windows-1252, and so does a
// replacement character already in it: EF BF BD then gives the three characters ï¿½. Lines that
// are empty or blank are dropped.
TEST(TableurTexte, EncodagesEtFinsDeLigne) {
  struct Cas {
    const char* nom;
    std::string octets;
    std::vector<std::string> lignes;
    bool w1252;
  } cas[] = {
      {"UTF-8 avec BOM, CRLF", "\xEF\xBB\xBF" "Code;Prix\r\nÉ;1\r\n", {"Code;Prix", "É;1"}, false},
      {"UTF-8 sans BOM, LF", "a\n\n  \nb\n", {"a", "b"}, false},
      {"CR seuls", "a\rb\r\rc", {"a", "b", "c"}, false},
      {"Windows-1252", "Caf\xE9;\x80;\x9C\r\n", {"Café;€;œ"}, true},
      {"caractère de remplacement : relu en Windows-1252", "\xEF\xBF\xBD", {"ï¿½"}, true},
      {"UTF-8 tronqué", "\xC3", {"Ã"}, true},
      {"vide", "", {}, false},
  };
  for (const auto& c : cas) {
    tb::TexteLu t = tb::lireTexte(c.octets);
    EXPECT_EQ(t.lignes, c.lignes) << c.nom;
    EXPECT_EQ(t.windows1252, c.w1252) << c.nom;
  }
  // The committed CSV files: the same four rows whatever their encoding and line ends.
  for (const char* f : {"utf8-bom-crlf.csv", "utf8-lf.csv", "windows1252-cr.csv"}) {
    tb::TexteLu t = tb::lireTexte(fichier(std::string("tests/tableur/") + f));
    // Has to stop the test on failure, as rows 2 and 3 are indexed just below.
    ASSERT_EQ(t.lignes.size(), 4u) << f;
    EXPECT_EQ(tb::decouperCsv(t.lignes[2], ';'), (std::vector<std::string>{"FEU-400", "Feutre anti-poinçonnement 400 g/m²", "3,90", "m²"})) << f;
    EXPECT_EQ(tb::lireDecimal(tb::decouperCsv(t.lignes[3], ';')[2]), 1234.5) << f;
  }
}

// Files built to hurt: each ends with a failure or a capped result, quickly.
TEST(TableurHostile, FichiersPieges) {
  // A steady clock is not moved by changes of the system time, so the limit at the end measures
  // real duration.
  auto debut = std::chrono::steady_clock::now();
  std::string bon = fichier("tests/tableur/libreoffice-tarif.xlsx");
  // A missing file would read as empty, and the truncation loop would then run zero times and
  // pass.
  ASSERT_GT(bon.size(), 1000u);

  // Truncated anywhere: never a crash, and a failure once the end record is gone.
  for (std::size_t n = 0; n < bon.size(); n += 37) {
    // Every n is short of the full size, so "ok" is not accepted. Which of the three codes comes
    // back depends on where the cut falls.
    std::string e = echec(bon.substr(0, n));
    EXPECT_TRUE(e == "zip" || e == "xml" || e == "feuille") << n;
  }
  EXPECT_EQ(echec(""), "zip");
  EXPECT_EQ(echec("PK\x03\x04 pas une archive"), "zip");

  // A central directory that points outside the file, or into another part.
  std::string sain = zip({{"xl/worksheets/sheet1.xml", tb::essai::enFeuille("<row><c><v>1</v></c></row>")}, {"b.xml", "<b/>"}});
  // The last central record is that of b.xml, and its bytes 42 to 45 give the position of its
  // local header, low byte first. The sheet's own entry stays intact, yet one bad entry is enough
  // for the whole archive to be refused.
  std::size_t rep = sain.rfind("PK\x01\x02");
  std::string faux = sain;
  faux[rep + 42] = '\x7F';
  EXPECT_EQ(echec(faux), "zip");
  faux = sain;
  faux[rep + 45] = '\x10';  // offset beyond 256 MB
  EXPECT_EQ(echec(faux), "zip");
  // The end record holds the start of the central directory at offset 16, low byte first.
  std::size_t eocd = sain.rfind("PK\x05\x06");
  faux = sain;
  faux[eocd + 16] = '\x02';  // central directory offset shifted
  EXPECT_EQ(echec(faux), "zip");

  // Two entries sharing the same bytes (the overlapping-files bomb).
  {
    std::string f = tb::essai::enFeuille("<row><c><v>1</v></c></row>");
    std::string o = zip({{"xl/worksheets/sheet1.xml", f}, {"xl/worksheets/sheet2.xml", f}});
    std::size_t r1 = o.find("PK\x01\x02"), r2 = o.find("PK\x01\x02", r1 + 4);
    // Copies the four offset bytes of the first record into the second, so two entries with
    // different names claim the same local header.
    for (int k = 0; k < 4; ++k) o[r2 + 42 + k] = o[r1 + 42 + k];
    EXPECT_EQ(echec(o), "zip");
  }

  // Deflate bombs: honest about a size over the cap, lying about it, and
  // claiming a ratio no deflate stream reaches.
  {
    std::string zeros(tb::kPlafondOctets + 1024, '0');
    std::string bombe = deflate(zeros, 9);
    EXPECT_EQ(echec(zip({{"xl/worksheets/sheet1.xml", bombe, 8, static_cast<std::uint32_t>(zeros.size())}})), "zip");
    // The declared size is well under the cap while the stream inflates beyond it, so the check
    // has to follow the bytes actually produced.
    EXPECT_EQ(echec(zip({{"xl/worksheets/sheet1.xml", bombe, 8, 100000}})), "zip");
    // Twenty bytes claiming 4,000,000 is a ratio of 200,000 to 1, where deflate reaches about
    // 1,032 to 1 at best.
    EXPECT_EQ(echec(zip({{"xl/worksheets/sheet1.xml", bombe.substr(0, 20), 8, 4000000}})), "zip");
    EXPECT_EQ(echec(zip({{"xl/worksheets/sheet1.xml", bombe, 8, 0xFFFFFFFFu}})), "zip");
    // Several parts each under the cap, together over it.
    std::string moitie(tb::kPlafondOctets / 2 + 1024, ' ');
    std::string f = tb::essai::enFeuille("<row><c><v>1</v></c></row>" + moitie);
    std::string s = "<sst>" + moitie + "</sst>";
    // Each part carries half the cap plus 1,024 spaces, so the two pass it by about 2 KB together.
    // The limit therefore applies to the sum over the parts read.
    EXPECT_EQ(echec(zip({comprime("xl/worksheets/sheet1.xml", f, 1), comprime("xl/sharedStrings.xml", s, 1)})), "zip");
  }

  // Entity expansion: refused before any expansion.
  {
    std::string lol = "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    // Each level refers ten times to the one before, so lol9 stands for 10^9 copies of "lol",
    // about 3 GB of text from a file of a few hundred bytes.
    for (int i = 1; i < 10; ++i)
      lol += "<!ENTITY lol" + std::to_string(i) + " \"" + [&] {
        std::string r;
        for (int k = 0; k < 10; ++k) r += "&lol" + (i > 1 ? std::to_string(i - 1) : "") + ";";
        return r;
      }() + "\">";
    lol += "]><worksheet><sheetData><row><c t=\"inlineStr\"><is><t>&lol9;</t></is></c></row></sheetData></worksheet>";
    EXPECT_EQ(echec(zip({{"xl/worksheets/sheet1.xml", lol}})), "xml");
    // The same entity without any declaration is refused as well, rather than dropped or left as
    // typed.
    EXPECT_EQ(echec(classeurSimple(R"(<row><c t="inlineStr"><is><t>&lol;</t></is></c></row>)")), "xml");
  }

  // 20,000 columns: the row is cut at the last column a spreadsheet has (XFD).
  {
    std::string l = "<row>";
    for (int c = 0; c < 20000; ++c) l += "<c><v>" + std::to_string(c % 10) + "</v></c>";
    // These letters make a column number far beyond 32 bits. A sum that wrapped around could land
    // on a real column and put "loin" in the text.
    l += R"(<c r="ZZZZZZZZZZZZZZ1"><v>loin</v></c></row>)";
    std::string r = lire(zip({comprime("xl/worksheets/sheet1.xml", tb::essai::enFeuille(l))}));
    // N columns are separated by N - 1 tabs.
    EXPECT_EQ(std::count(r.begin(), r.end(), '\t'), static_cast<long>(tb::kColonnesMax) - 1);
    EXPECT_EQ(r.find("loin"), std::string::npos);
  }
  // Many rows holding one blank cell far right: dropped, without filling the gaps.
  {
    std::string l;
    // XFD is column 16,384. Filling the gaps before dropping the rows would build 200,000 × 16,383
    // tabs, more than 3 GB.
    for (int k = 0; k < 200000; ++k) l += R"(<row><c r="XFD1"><v> </v></c></row>)";
    EXPECT_EQ(lire(zip({comprime("xl/worksheets/sheet1.xml", tb::essai::enFeuille(l), 1)})), "");
  }
  // A cell of 50 MB: over the cap.
  {
    std::string l = "<row><c t=\"inlineStr\"><is><t>" + std::string(50u << 20, 'x') + "</t></is></c></row>";
    EXPECT_EQ(echec(zip({comprime("xl/worksheets/sheet1.xml", tb::essai::enFeuille(l), 1)})), "zip");
  }
  // One shared string of 1 MB used by 100 cells: the output is capped too.
  {
    std::string l;
    // The parts inflate to little more than 1 MB, so the cap on input does not catch this one. It
    // is the text being built, 100 rows of 1 MB each, that has to be measured.
    for (int k = 0; k < 100; ++k) l += "<row><c t=\"s\"><v>0</v></c></row>";
    EXPECT_EQ(echec(zip({comprime("xl/worksheets/sheet1.xml", tb::essai::enFeuille(l)),
                         comprime("xl/sharedStrings.xml", "<sst><si><t>" + std::string(1u << 20, 'y') + "</t></si></sst>")})),
              "zip");
  }
  // Malformed or absurdly nested XML.
  EXPECT_EQ(echec(classeurSimple("<row><c><v>1</c></row>")), "xml");
  EXPECT_EQ(echec(zip({{"xl/worksheets/sheet1.xml", std::string(100000, '<') }})), "xml");
  {
    std::string n;
    // A parser that called itself once per level could run out of stack here, so the depth has to
    // end in an ordinary failure.
    for (int k = 0; k < 100000; ++k) n += "<a>";
    EXPECT_EQ(echec(zip({{"xl/worksheets/sheet1.xml", n}})), "xml");
  }
  // One limit for all the cases together, wide enough that only a real blow-up in time reaches it.
  EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count(), 60.0);
}

TEST(TableurEntrees, MessagesEtAllersRetours) {
  qv::Json r = qv::parseJson(qv::appeler("classeur-lire", R"({"nom":"tarif.xlsx","base64":"bm9uIHppcA=="})"));
  EXPECT_EQ(r["erreur"], "zip");
  EXPECT_NE(r["message"].get<std::string>().find("« tarif.xlsx »"), std::string::npos);
  // Text that is not base64 has its own code, so it is told apart from bytes that decode but are
  // not an archive.
  EXPECT_EQ(qv::parseJson(qv::appeler("classeur-lire", R"({"nom":"x","base64":"@@"})"))["erreur"], "base64");
  qv::Json e = qv::parseJson(qv::appeler("classeur-ecrire", R"({"table":[["Code","Prix"],["A",1.5],[true,null]]})"));
  EXPECT_EQ(e["type"], tb::kTypeClasseur);
  qv::Json l = qv::parseJson(qv::appeler("classeur-lire", qv::ecrireJson(qv::Json{{"nom", "a.xlsx"}, {"base64", e["base64"]}})));
  // The third row, a boolean and a null, leaves nothing in the text read back, while the number
  // keeps its value.
  EXPECT_EQ(l["texte"], "Code\tPrix\nA\t1.5");
  std::string octets;
  ASSERT_TRUE(qv::depuisBase64(e["base64"].get<std::string>(), octets));
  // The raw bytes passed beside the arguments give the same text as the base64 route above.
  EXPECT_EQ(qv::parseJson(qv::appelerOctets("classeur-lire", "{}", octets))["texte"], "Code\tPrix\nA\t1.5");
  EXPECT_EQ(qv::parseJson(qv::appelerOctets("texte-lire", "{}", "Caf\xE9\r\n"))["encodage"], "windows-1252");
  EXPECT_EQ(qv::parseJson(qv::appeler("decimal", R"({"texte":"9,99 € HT"})"))["r"], 9.99);
  // An unreadable number comes back as a null result, not as zero.
  EXPECT_TRUE(qv::parseJson(qv::appeler("decimal", R"({"texte":"12a"})"))["r"].is_null());
  EXPECT_EQ(qv::parseJson(qv::appeler("csv-ecrire", R"({"table":[["=x",1.5]],"dialecte":"autres"})"))["texte"], "\xEF\xBB\xBF'=x;1,5\r\n");
  for (std::string b : {"", "Zg", "Zm8", "Zm9v", "AAECAwQFBgc="}) {
    std::string o;
    ASSERT_TRUE(qv::depuisBase64(b, o));
    // The decoder accepts missing padding but the encoder writes it, so "Zg" comes back as "Zg=="
    // and "Zm8" as "Zm8=". The other inputs are already complete and return unchanged.
    EXPECT_EQ(qv::enBase64(o), b == "Zg" ? "Zg==" : b == "Zm8" ? "Zm8=" : b);
  }
}

}  // namespace
