// Article list, supplier price lists, roll tariffs and backups.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "articles/articles.hpp"
#include "articles/entrees.hpp"
#include "articles_interne.hpp"
#include "texte.hpp"
#include "tableur/tableur.hpp"

namespace qv::articles {
namespace {

// Only the texte of each span is read, and spans are joined with nothing between them, so expected
// strings must match to the letter. The line break is added when t already holds something:
// leading empty paragraphs leave no blank line, while an empty one in the middle does.
std::string texteRapport(const std::vector<Paragraphe>& r) {
  std::string t;
  for (const auto& p : r) {
    if (!t.empty()) t += "\n";
    for (const auto& s : p) t += s.texte;
  }
  return t;
}

// Keeps the structured result beside its report flattened to one string, so a test can check both
// and print the report when an assertion fails.
struct Import {
  ResultatImport r;
  std::string rapport;
};

// Runs one import from memory. The date and the ids are fixed so that results can be compared
// literally: the first supplier an import creates is expected under "id1aaaa". A null f stands for
// no supplier record yet. The report is filled in after the import because it is read from the
// stored result.
Import importe(const std::string& nom, const std::string& contenu, const Liste& l = {}, const Json& f = Json(),
               const Liens& liens = {}) {
  Fichier fi;
  fi.nom = nom;
  fi.octets = contenu;
  fi.date = "2026-12-17T05:00:00.000Z";
  fi.ids = {"id1aaaa", "id2bbbb", "id3cccc", "id4dddd"};
  Import i{importer(fi, l, f, liens), ""};
  i.rapport = texteRapport(i.r.rapport);
  return i;
}

// Expects three texts per code, in the typographic spelling with the curly apostrophe.
// Neighbouring cases guard against matching by prefix: "poserail" belongs to the professional
// sub-family and "poserails" does not, and a range code is found alone as well as with a colour
// and a width behind it.
TEST(ArticlesCodes, ClassificationOfBuiltInCodes) {
  struct Cas {
    const char* code;
    const char* type;
    const char* famille;
    const char* sousFamille;
  } cas[] = {
      {"KVPPARTICU", "Main d’oeuvre", "Main d’oeuvre", "Pose PVC armé"},
      {"deplacementkm", "Main d’oeuvre", "Main d’oeuvre", "Pose PVC armé"},
      {"KV00416", "Main d’oeuvre", "Main d’oeuvre", "Pose PVC armé (professionnels)"},
      {"KVPSPROFP", "Main d’oeuvre", "Main d’oeuvre", "Pose PVC armé (professionnels)"},
      {"poserail", "Main d’oeuvre", "Main d’oeuvre", "Pose PVC armé (professionnels)"},
      {"poserails", "Main d’oeuvre", "Main d’oeuvre", "Pose PVC armé"},
      {"draper", "Main d’oeuvre", "Main d’oeuvre", "Pose PVC armé (professionnels)"},
      {"F_aquacolor", "Fourniture", "Membrane PVC armé", "Membrane CGT Alkor Aquacolor"},
      {"F_aquastone", "Fourniture", "Membrane PVC armé", "Membrane CGT Alkor Aquastone (antidérapant)"},
      {"F_aquacolor|Adriatic Blue|2.05", "Fourniture", "Membrane PVC armé", "Membrane CGT Alkor Aquacolor"},
      {"PVCLIQASS", "Fourniture", "Accessoires PVC armé", "PVC liquide"},
      {"PVCBlanc", "Fourniture", "Accessoires PVC armé", "PVC liquide"},
      {"159156", "Fourniture", "Accessoires PVC armé", "PVC liquide"},
      {"Feutre270grs", "Fourniture", "Accessoires PVC armé", "Feutre"},
      {"152890", "Fourniture", "Accessoires PVC armé", "Feutre"},
      {"ecouni", "Fourniture", "Accessoires PVC armé", "Écocontribution"},
      {"HUNGVERT15CM", "Fourniture", "Accessoires PVC armé", "Accrochage"},
      {"107237HB", "Fourniture", "Accessoires PVC armé", "Accrochage"},
      {"SIKA", "Fourniture", "Accessoires PVC armé", "Accrochage"},
      {"159005", "Fourniture", "Accessoires PVC armé", "Fournitures de pose"},
  };
  for (const auto& c : cas) {
    // trouver gives a null pointer for a code it does not know. ASSERT leaves the test there,
    // since the next lines dereference k.
    const CodeInterne* k = referentiel().trouver(c.code);
    ASSERT_TRUE(k) << c.code;
    EXPECT_EQ(k->type, c.type) << c.code;
    EXPECT_EQ(k->famille, c.famille) << c.code;
    EXPECT_EQ(k->sousFamille, c.sousFamille) << c.code;
  }
  // The F_ prefix alone must not make a range: an unlisted one is not found.
  EXPECT_FALSE(referentiel().trouver("F_autre"));
  EXPECT_FALSE(referentiel().trouver("F_ad_cgt")) << "the manufacturer has its own anti-slip range";
  // Searching from position 0 backwards can match only at the start, so rfind serves as a prefix
  // test and a code with F_ad_ further along is left out.
  for (const auto& c : referentiel().codes)
    if (c.code.rfind("F_ad_", 0) == 0) {
      EXPECT_EQ(c.sousFamille, "Membrane antidérapante") << c.code;
    }
}

// A colour key is range|colour, with |2.05 added for the wide roll, and the two widths carry
// different supplier references. The generated code drops spaces and the point of the width:
// Adriatic Blue in 2.05 gives ADRIATICBLUE-205, while the key without a width gives no width part.
TEST(ArticlesCodes, ColourKeysReferencesAndGeneratedCodes) {
  const CodeInterne* a = referentiel().trouver("F_aquacolor|White");
  const CodeInterne* b = referentiel().trouver("F_aquacolor|White|2.05");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->reference, "4K000009");
  EXPECT_EQ(b->reference, "4K000012");
  EXPECT_EQ(a->codeGenere, "MB-AQUACOLOR-WHITE");
  EXPECT_EQ(referentiel().trouver("F_aquacolor|Adriatic Blue|2.05")->codeGenere, "MB-AQUACOLOR-ADRIATICBLUE-205");
  EXPECT_FALSE(referentiel().trouver("F_aquasense|Granit Gold|1.65")) << "one width: no width part";
  // The built-in order: labour, supplies, ranges, anti-slip, colour keys.
  const auto& c = referentiel().codes;
  // Pins the two ends of the list only: a labour code first and a colour key last.
  EXPECT_EQ(c.front().code, "KVPPARTICU");
  EXPECT_EQ(c.back().sorte, Sorte::Coloris);
}

// Spellings in French, German and abbreviated form fold to one short unit. A bare "m" means a
// linear metre, never a square one. An unknown unit such as "kg" passes through, and an empty one
// stays empty. An unknown type is kept too, merely trimmed, as "Service" shows.
TEST(ArticlesNormalisation, UnitsAndTypes) {
  std::pair<const char*, const char*> unites[] = {
      {"M2", "m²"}, {"m²", "m²"}, {"Mètre carré", "m²"}, {"qm", "m²"}, {"m.l.", "ml"}, {"Mètres linéaires", "ml"},
      {"m", "ml"}, {"Pièce", "u"}, {"PCS", "u"}, {"Stk", "u"}, {"Unité", "u"}, {"Forfait", "forfait"}, {"Ens.", "forfait"},
      {"pauschal", "forfait"}, {"KMS", "km"}, {"Marches", "marche"}, {"plaques", "plaque"}, {"Heure", "h"}, {"Std", "h"},
      {"  rouleau ", "rouleau"}, {"", ""}, {"kg", "kg"},
  };
  for (const auto& [u, n] : unites) EXPECT_EQ(normaliserUnite(u), n) << u;
  std::pair<const char*, const char*> types[] = {
      {"MAIN D'OEUVRE", "Main d’oeuvre"}, {"Main-d’œuvre", "Main d’oeuvre"}, {"négoce", "Négoce"},
      {"Fournitures", "Fourniture"}, {"  Service ", "Service"},
  };
  for (const auto& [t, n] : types) EXPECT_EQ(normaliserType(t), n) << t;
}

// The separator is chosen from the rows' contents. In the tie case below, semicolons cut the row
// into four fields and commas into three, so both reach the 3 passed in and the semicolon is
// preferred.
TEST(ArticlesNormalisation, SeparatorDetection) {
  EXPECT_EQ(detecterSeparateur({"a;b;c", "1;2;3"}, 3), ';');
  EXPECT_EQ(detecterSeparateur({"a\tb\tc", "1\t2\t3"}, 3), '\t');
  EXPECT_EQ(detecterSeparateur({"a,b,c", "1,2,3"}, 3), ',');
  EXPECT_EQ(detecterSeparateur({"a|b|c", "1|2|3"}, 3), '|');
  // A tie goes to the earlier separator; decimal commas do not make a comma list.
  EXPECT_EQ(detecterSeparateur({"a;b,c;d,e;f"}, 3), ';');
  // Semicolons give four fields on both rows; the commas inside 12,50 and 3,10 would give two.
  EXPECT_EQ(detecterSeparateur({"X1;Colle;u;12,50", "X2;Feutre;m2;3,10"}, 3), ';');
}

TEST(ArticlesMembrane, Recognition) {
  struct Cas {
    const char* texte;
    const char* codeF;
    const char* code;
    const char* cle;
  } cas[] = {
      {"", "4k000009", "", "F_aquacolor|White"},
      {"Rouleau 2,05 m", "4K000009", "", "F_aquacolor|White|2.05"},
      {"", "4K000009", "ALK-205", "F_aquacolor|White|2.05"},
      {"Membrane Alkor Aquacolor Bleu Adriatique", "", "", "F_aquacolor|Adriatic Blue"},
      {"membrane aquacolor adriatic blue 2m", "", "", "F_aquacolor|Adriatic Blue|2.05"},
      {"PVC armé Aquacolor blanc", "", "", "F_aquacolor|White"},
      {"Aquacolor Adriatic Blue", "", "", "F_aquacolor|Adriatic Blue"},
      {"Colle Aquacolor", "", "", ""},
      {"Feutre 270 g", "", "", ""},
      {"Membrane Renolit Alkorplan 2000 Blanc 1,65", "", "", "F_ren2000|Blanc"},
      {"Membrane Alkorplan 2000 Blanc", "", "", ""},
      {"Membrane Renolit Alkorplan 2000 Blanc 12050", "", "", "F_ren2000|Blanc"},
  };
  for (const auto& c : cas) EXPECT_EQ(membraneDe(c.texte, c.codeF, c.code), c.cle) << c.texte << " / " << c.codeF;
}

// The width mention and the supplier-name suffix are read by scans; they must
// answer as the expressions that state the rule do, on chosen texts and on
// random ones made of the characters that matter.
TEST(ArticlesMembrane, ScansAgreeWithTheirExpressions) {
  // The mention may not touch a digit on either side, but may touch a letter: "2mm" matches,
  // "12m", "2m5" and "2050" do not. One space at most is allowed before the m, so "2  m" with two
  // fails.
  const std::regex deuxM("(^|[^0-9])(2 ?m|2,05|2\\.05|205)([^0-9]|$)", std::regex::icase);
  // The suffix counts only at the end of the name, trailing blanks included, so "Dupont
  // (principal) x" keeps it. The word fournisseur needs a blank after it: "(fournisseurprincipal)"
  // is part of the name. A name that is nothing but the suffix becomes empty.
  const std::regex suffixe("\\s*\\((fournisseur\\s+)?(principal|secondaire)\\)\\s*$", std::regex::icase);
  auto nomAttendu = [&suffixe](const std::string& n) { return trim(std::regex_replace(n, suffixe, "")); };
  const std::vector<std::string> choisis = {
      "", "2m", "2 m", "2M", "2  m", "12m", "2mm", "2m5", "a2,05b", "2,050", "2.05", "2.051", "x205", "1205", "2050",
      "22 m", "2 2m", "rouleau 2,05 m", "MB-X-205", "2", "2 ", "m2", "20,5", "Dupont (principal)", "Dupont(PRINCIPAL)  ",
      "Dupont (Fournisseur   secondaire)", "Dupont (fournisseurprincipal)", "Dupont (fournisseur)", "(principal)",
      "Dupont (principal) x", "Dupont (secondaire)\t\n", "A (b) (principal)", "Dupont ( principal)", "Dupont principal)",
      "Dupont \xC2\xA0(principal)", "Négoce Sud (fournisseur principal)"};
  for (const auto& t : choisis) {
    EXPECT_EQ(mentionne2m(t), std::regex_search(t, deuxM)) << t;
    EXPECT_EQ(nomFournisseur(t), nomAttendu(t)) << t;
  }
  // A small alphabet taken from the widths, the blanks, the parentheses and the suffix words, so
  // that random texts often come close to a match, where a scan and an expression are most likely
  // to differ.
  const std::string lettres = "2205mM ,.9(()) \tpincalrsedoufPSF";
  // The seed is fixed and the numbers are reduced with % instead of a library distribution: the
  // generator's sequence is set by the standard, so a failing text comes back on every platform.
  std::mt19937 alea(7);
  for (int k = 0; k < 20000; ++k) {
    std::string t;
    // Lengths run from 0 to 13. The count is tested before it is decremented, so a length of 0
    // gives an empty text.
    for (std::size_t n = alea() % 14; n--;) t += lettres[alea() % lettres.size()];
    // Random letters would hardly ever spell a whole suffix, so every third text gets a real one
    // at its end.
    if (k % 3 == 0) t += std::vector<std::string>{"(principal)", " (fournisseur secondaire) ", "(Secondaire)"}[alea() % 3];
    // ASSERT stops at the first disagreement; EXPECT could print thousands of them.
    ASSERT_EQ(mentionne2m(t), std::regex_search(t, deuxM)) << t;
    ASSERT_EQ(nomFournisseur(t), nomAttendu(t)) << t;
  }
}

// Texts are folded through a table of the ASCII characters and the general
// folding of the other runs; the result must be the general folding of the
// whole text, broken UTF-8 included.
TEST(ArticlesNormalisation, FoldingOfAsciiTextsAsTheGeneralPath) {
  std::mt19937 alea(13);
  // Lengths go from 0 to 19 bytes or pieces. The index k picks the kind of text, so the kinds
  // alternate in a fixed pattern.
  for (int k = 0; k < 5000; ++k) {
    std::string t;
    for (std::size_t n = alea() % 20; n--;) {
      // Every third text is built from whole pieces: accented letters, an e with a separate
      // combining accent, ligatures, and a lone lead byte and lone continuation byte. Those last
      // two can land side by side and form a valid é. Of the other texts, those with k divisible
      // by 5 draw from all 256 byte values and the rest stay in ASCII, control characters and zero
      // included.
      if (k % 3 == 0) t += std::vector<std::string>{"é", "È", "e\xCC\x81", "ß", "한", "\xC3", "\xA9", "Œ", "ﬁ", "A"}[alea() % 10];
      else t += static_cast<char>(alea() % (k % 5 ? 128 : 256));
    }
    ASSERT_EQ(plierTexte(t), qv::plier(t)) << t;
  }
}

// Stored records are read by the engine's parser, which indexes the keys of a
// large object: it must give the library's value for its ordered objects,
// member order and repeated keys included, and refuse what it refuses.
TEST(ArticlesStockage, RecordReaderGivesTheLibrarysValue) {
  std::string grand = "{\"liste\":[{\"id\":\"a\",\"nom\":\"Dupont\"}],\"art\":{";
  // 3000 members over 2500 names, so K0 to K499 come twice: K7 is written with 7.5 and then with
  // 2507.5. The object is far larger than the 16 members at which Constructeur starts its index,
  // so small and indexed lookups are both covered.
  for (int i = 0; i < 3000; ++i) grand += (i ? "," : "") + std::string("\"K") + std::to_string(i % 2500) + "\":[{\"f\":\"a\",\"pa\":" + std::to_string(i) + ".5}]";
  // The whole "art" member is itself repeated, with a small object in place of the large one.
  grand += "},\"art\":{\"x\":1}}";
  // Accepted and refused texts are mixed: the largest unsigned 64-bit integer, a surrogate pair
  // and nested arrays on one side; an empty text, a trailing comma, text after the value, a lone
  // surrogate and a number too large for a double on the other.
  const std::vector<std::string> textes = {
      grand, "{}", "[]", "null", "12", "-3", "18446744073709551615", "1.5e3", "\"\\u00e9\\ud83d\\ude00\"",
      "{\"a\":1,\"b\":{\"c\":[1,2,{\"d\":null}]},\"a\":[true,false]}", "{\"b\":1,\"a\":2}", "[[],[[]],{}]",
      "", "{", "{\"a\":}", "[1,]", "{\"a\":1} x", "\"\\ud800\"", "1e400", "{\"a\":1,}", "nul"};
  for (const auto& t : textes) {
    // The last argument turns exceptions off: a refused text gives a discarded value, which can be
    // compared with the engine's answer.
    nlohmann::ordered_json attendu = nlohmann::ordered_json::parse(t, nullptr, false);
    Json lu = qv::parseJson(t);
    ASSERT_EQ(lu.is_discarded(), attendu.is_discarded()) << t.substr(0, 80);
    if (!attendu.is_discarded()) {
      // Comparing the serialised texts makes member order count, and tells 1 from 1.0 as well. A
      // discarded value is kept out since it has no content to compare.
      EXPECT_EQ(lu.dump(), attendu.dump()) << t.substr(0, 80);
    }
  }
  Json r = qv::parseJson(grand);
  EXPECT_EQ(r["art"].size(), 1u) << "the last value of a key read twice";
  // Cuts off the second "art" together with the brace that closes the record, then puts that brace
  // back, which leaves the large object as the only "art".
  Json premier = qv::parseJson(grand.substr(0, grand.size() - std::string(",\"art\":{\"x\":1}}").size()) + "}");
  ASSERT_EQ(premier["art"].size(), 2500u);
  EXPECT_EQ(premier["art"]["K7"][0]["pa"], 2507.5) << "a key read twice keeps its first place and its last value";
  EXPECT_EQ(premier["art"].begin().key(), "K0");
}

TEST(ArticlesImport, SimpleListWithHeaderRejectionsAndLinks) {
  Liens liens;
  // The quote line KVPPARTICU is linked to POSE1 before the import, so the import must bring that
  // article's price and label to it.
  liens.codes["KVPPARTICU"] = "POSE1";
  Import i = importe("liste.csv",
                     "Code;Désignation;Unité;Prix HT\n"
                     "POSE1;Pose liner;m2;12,50\n"
                     ";Sans code;u;3\n"
                     "X2;Prix faux;u;12,5O\n"
                     "POSE1;Doublon;m2;99\n"
                     "159005;Colle PVC 5 L;u;1 234,50 €\n",
                     {}, Json(), liens);
  ASSERT_TRUE(i.r.ok) << i.rapport;
  EXPECT_EQ(i.r.format, "simple");
  ASSERT_EQ(i.r.liste.items.size(), 2u);
  // The space between thousands and the euro sign are accepted in a price: "1 234,50 €" is 1234.5.
  EXPECT_EQ(i.r.liste.items[1].pu, 1234.5);
  EXPECT_EQ(i.r.liste.enc, "UTF-8");
  EXPECT_EQ(i.rapport,
            "2 articles importés. Séparateur : point-virgule. Ligne d’en-tête reconnue. 2 lignes du devis liées automatiquement.\n"
            "3 lignes ignorées : ligne 3 (code manquant), ligne 4 (prix illisible), ligne 5 (code en double, première ligne gardée)");
  EXPECT_EQ(i.r.liens.tarifs["KVPPARTICU"], 12.5);
  EXPECT_EQ(i.r.liens.libs["KVPPARTICU"], "Pose liner");
  EXPECT_EQ(i.r.liens.cunits["159005"], "u");
  // 159005 is also a built-in code, so the article is linked to the line of the same name without
  // a prior link. With KVPPARTICU this makes the 2 linked lines of the report.
  EXPECT_EQ(i.r.liens.codes["159005"], "159005");
}

TEST(ArticlesImport, SimpleListWithoutHeaderAndWindows1252) {
  // With no header the first row must already be an article, and the report must not speak of one.
  Import i = importe("l.txt", "A1\tCâble\tml\t2.5\nA2\tTé\tu\t1\n");
  ASSERT_TRUE(i.r.ok);
  EXPECT_EQ(i.r.liste.items[0].u, "ml");
  EXPECT_NE(i.rapport.find("Séparateur : tabulation."), std::string::npos);
  EXPECT_EQ(i.rapport.find("en-tête"), std::string::npos);
  // The byte E8 followed by a plain letter is not valid UTF-8, which brings in the Windows-1252
  // reading, where it is è. The report has to tell the user of this.
  Import w = importe("w.csv", std::string("B1;R\xE8gle;u;4\n"));
  ASSERT_TRUE(w.r.ok);
  EXPECT_EQ(w.r.liste.items[0].lib, "Règle");
  EXPECT_EQ(w.r.liste.enc, "Windows-1252");
  EXPECT_NE(w.rapport.find("Fichier lu en Windows-1252 car il n’était pas en UTF-8."), std::string::npos);
  // With three columns the third is the price, not the unit, and the unit stays empty.
  Import trois = importe("t.csv", "C1;Trois colonnes;7,5\n");
  ASSERT_TRUE(trois.r.ok);
  EXPECT_EQ(trois.r.liste.items[0].pu, 7.5);
  EXPECT_EQ(trois.r.liste.items[0].u, "");
}

TEST(ArticlesImport, ArticlesFormatSuppliersFirstLinkAndInactive) {
  // One supplier is already known as "ancien". The file writes its name in capitals, with a stray
  // accent and with role suffixes, and all of these must lead back to this id instead of creating
  // suppliers.
  Json four{{"liste", Json::array({Json{{"id", "ancien"}, {"nom", "Piscines Dupont"}}})}, {"art", Json::object()}};
  Import i = importe("export.csv",
                     "Code article;Libellé;Unité;Prix de vente HT;Prix d'achat;Fournisseur;Code fournisseur;Type;Famille;Sous-famille;Code Tovelisk;Actif\n"
                     "MEMB1;Membrane Aquacolor Adriatic Blue;m2;30;15;PISCINES DUPONT (principal);AQ-AB;Fourniture;Membranes;Aquacolor;;oui\n"
                     "MEMB1;Membrane Aquacolor Adriatic Blue;m2;31;16;Piscinès dupont (fournisseur secondaire);X;Fourniture;Membranes;Aquacolor;;\n"
                     "MEMB1;idem;m2;30;14;Négoce Sud;AQ2;Fourniture;Membranes;Aquacolor;;\n"
                     "MEMB2;Autre bleu;m2;40;20;Négoce Sud;Z;Fourniture;Membranes;Aquacolor;F_aquacolor|Adriatic Blue;\n"
                     "MO1;Pose;m2;20;;Négoce Sud;;Main d'oeuvre;Pose;;KVPPARTICU;\n"
                     "OLD;Ancien;u;1;;;;Négoce;;;;NON\n"
                     "NEW;Neuf inactif;u;1;;;;Négoce;;;;non\n"
                     "BAD;Mauvais prix;u;12,5O;;;;Négoce;;;;\n",
                     {}, four);
  ASSERT_TRUE(i.r.ok) << i.rapport;
  EXPECT_EQ(i.r.format, "articles");
  ASSERT_EQ(i.r.liste.items.size(), 3u);
  EXPECT_EQ(i.r.liste.items[0].pu, 30) << "the first row of a code makes the article";
  EXPECT_EQ(i.r.liste.items[0].fam, "Membranes › Aquacolor");
  EXPECT_EQ(i.r.liens.codes["F_aquacolor|Adriatic Blue"], "MEMB1") << "first link wins";
  const Json& f = i.r.fournisseurs;
  ASSERT_EQ(f["liste"].size(), 2u) << f.dump();
  EXPECT_EQ(f["liste"][1]["nom"], "Négoce Sud");
  const Json& e = f["art"]["F_aquacolor|Adriatic Blue"];
  // The report counts 4 purchase references, three rows for MEMB1 and one for MEMB2, but rows of
  // the same supplier update one entry, so two remain under the colour key.
  ASSERT_EQ(e.size(), 2u) << e.dump();
  EXPECT_EQ(e[0]["f"], "ancien");
  EXPECT_EQ(e[0]["code"], "X") << "a later row of the same supplier updates its entry";
  EXPECT_EQ(e[1]["f"], "id1aaaa");
  EXPECT_FALSE(f["art"].contains("KVPPARTICU")) << "labour gives no purchase entry";
  EXPECT_EQ(i.r.liens.cmdF, "ancien");
  EXPECT_NE(i.rapport.find("3 articles importés (2 familles). 1 main d’oeuvre, 2 fournitures, 0 négoce."), std::string::npos) << i.rapport;
  EXPECT_NE(i.rapport.find("4 références d’achat chez 2 fournisseur(s), dont 1 nouveau(x)"), std::string::npos) << i.rapport;
  EXPECT_NE(i.rapport.find("2 articles inactifs ignorés."), std::string::npos);
  EXPECT_NE(i.rapport.find("1 lignes ignorées : ligne 9 (prix illisible)"), std::string::npos) << i.rapport;
}

TEST(ArticlesImport, TemplateColourRowsAndRangePrice) {
  Liens liens;
  // A price set on the whole range, which a colour row without a price of its own can fall back
  // on.
  liens.tarifs["F_aquacolor"] = 28;
  // White has no supplier and no price at all: it is an unfilled template row and is passed over
  // without being reported. Sand has a purchase price but no coefficient, so it takes the range's
  // 28. COL5 has both, and 8 times 1.5 gives 12.
  Import i = importe("modele.csv",
                     "Fournisseurs;Famille;Sous-famille;Type d’article;Code de l’article;Libellé de l’article;Code fournisseur;Prix d’achat;Coefficient;Prix de l’article HT;Taux TVA;Unité;code Tovelisk\n"
                     ";Membrane PVC armé;x;Fourniture;MB-AQUACOLOR-WHITE;Blanc;4K000009;;;;20;m²;F_aquacolor|White\n"
                     "Dupont;Membrane PVC armé;x;Fourniture;MB-AQUACOLOR-SAND;Sable;;10;;;20;m²;F_aquacolor|Sand\n"
                     "Dupont;Accessoires;x;Fourniture;COL5;Colle;;8;1,5;;20;u;\n",
                     {}, Json(), liens);
  ASSERT_TRUE(i.r.ok) << i.rapport;
  ASSERT_EQ(i.r.liste.items.size(), 2u);
  EXPECT_EQ(i.r.liste.items[0].code, "MB-AQUACOLOR-SAND");
  EXPECT_EQ(i.r.liste.items[0].pu, 28) << "the range's price";
  EXPECT_EQ(i.r.liste.items[1].pu, 12) << "purchase price times coefficient";
  EXPECT_EQ(i.rapport.find("ignorées"), std::string::npos) << i.rapport;
}

TEST(ArticlesImport, SupplierFileRejectionsAndProtectedRollTariff) {
  // The price per m² gives 1.65 x 25 x 12.5 = 515.625, rounded to the 515.63 stored as pa in the
  // entry below.
  Json tr{{"largeur", "1,65"}, {"longueur", "25"}, {"prix", "12,5"}, {"unite", "m2"}, {"eco", ""}, {"ecoUnite", "rouleau"}};
  Json four{{"liste", Json::array({Json{{"id", "d"}, {"nom", "Dupont"}}})},
            {"art", Json{{"F_aquacolor", Json::array({Json{{"f", "d"}, {"code", "R"}, {"lib", ""}, {"u", "rouleau"}, {"cd", ""}, {"pa", 515.63}, {"tarifRouleau", tr}}})}}}};
  Import i = importe("tarifs.csv",
                     "Code Tovelisk;Fournisseur;Code article fournisseur;Désignation;Unité;Conditionnement;Prix d'achat HT\n"
                     "F_aquacolor;Dupont;R2;Aquacolor;m2;;13\n"
                     "158498;dupont;B9;Bandelette;ml;50;0,8\n"
                     ";Dupont;A;;;;1\n"
                     "KVPPARTICU;Dupont;A;;;;1\n"
                     "ecouni;Dupont;A;;;;1\n"
                     "F_aquacolor|White;Dupont;A;;;;1\n"
                     "159005;;A;;;;1\n"
                     "159005;Martin;A;;;;12,5O\n"
                     ";;;;;;\n"
                     "159005;Martin;C5;Colle;u;0;\n",
                     {}, four);
  ASSERT_TRUE(i.r.ok) << i.rapport;
  EXPECT_EQ(i.r.format, "fournisseurs");
  EXPECT_EQ(i.rapport,
            "3 références fournisseur importées. 1 nouveau fournisseur : complétez leurs coordonnées ci-dessous.\n"
            "1 tarif(s) au rouleau conservé(s). Modifiez-les dans la fiche fournisseur.\n"
            "6 lignes ignorées : ligne 4 (code Tovelisk manquant), ligne 5 (code Tovelisk inconnu), ligne 6 (code Tovelisk inconnu), "
            "ligne 7 (code Tovelisk inconnu), ligne 8 (fournisseur manquant), ligne 9 (prix illisible)");
  const Json& f = i.r.fournisseurs;
  EXPECT_EQ(f["art"]["F_aquacolor"][0]["pa"], 515.63) << "kept";
  EXPECT_EQ(f["art"]["158498"][0]["cd"], 50);
  // An empty packaging cell is stored as an empty string, not as 0, while a purchase price of 0 on
  // the same row is a valid price and is kept.
  EXPECT_EQ(f["art"]["159005"][0]["cd"], "");
  EXPECT_EQ(f["art"]["159005"][0]["pa"], 0);
  // The header has a Tovelisk code and a supplier but no price column: the file is refused with
  // the list of expected columns, not tried as a simple list.
  Import n = importe("x.csv", "Code Tovelisk;Fournisseur;Produit;Ref;Designation\nF_aquacolor;A;B;C;D\n");
  EXPECT_FALSE(n.r.ok);
  EXPECT_EQ(n.rapport, "Fichier non reconnu : partez du modèle (colonnes code Tovelisk, fournisseur, code article fournisseur, prix d’achat HT).");
}

TEST(ArticlesImport, CascadeBetweenFormats) {
  // "votre code" keeps a file with a product column and a supplier column out of the supplier format.
  Import a = importe("a.csv", "Code Tovelisk;Fournisseur;Votre code;Prix\nKVPPARTICU;Dupont;P1;10\n");
  EXPECT_EQ(a.r.format, "simple") << a.rapport;
  // A purchase price and a supplier without a Tovelisk code make an articles file. Without those
  // two columns, as in the next case, the same kind of header falls to the simple format.
  Import b = importe("b.csv", "Référence;Désignation;Prix d’achat;Fournisseur\nR1;Colle;3;Dupont\n");
  EXPECT_EQ(b.r.format, "articles") << b.rapport;
  Import c = importe("c.csv", "Code;Libellé;Prix\nR1;Colle;3\n");
  EXPECT_EQ(c.r.format, "simple");
  // English headings are recognised too, with their words in another order.
  Import d = importe("d.csv", "Tovelisk code;Supplier;Item code;Price;Unit\n158498;Dupont;B;1;ml\n");
  EXPECT_EQ(d.r.format, "fournisseurs") << d.rapport;
}

// For each refused file the whole report is compared, file name included. The two .xlsx cases fail
// differently, one having the zip signature with no workbook behind it and the other being an
// image, but both must give the same message.
TEST(ArticlesImport, BadInputChangesNothing) {
  struct Cas {
    const char* nom;
    std::string contenu;
    const char* attendu;
  } cas[] = {
      {"vide.csv", "", "Aucun article lisible dans « vide.csv ». Attendu : une ligne par article, code ; désignation ; unité ; prix HT."},
      {"faux.xlsx", "PK\x03\x04pas un classeur",
       "Ce fichier Excel n’a pas pu être lu. Enregistrez-le au format .xlsx, ou en CSV, puis réessayez."},
      {"photo.xlsx", "\x89PNG\r\n", "Ce fichier Excel n’a pas pu être lu. Enregistrez-le au format .xlsx, ou en CSV, puis réessayez."},
      {"mauvais.csv", "A;B;u;12,5O\nC;D;u;x\n",
       "Aucun article lisible dans « mauvais.csv ». Attendu : une ligne par article, code ; désignation ; unité ; prix HT."},
      {"art.csv", "Code article;Libellé;Prix de vente HT;Type\nA;B;12,5O;Négoce\n", "Aucun article lisible dans « art.csv »."},
  };
  for (const auto& c : cas) {
    Import i = importe(c.nom, c.contenu);
    EXPECT_FALSE(i.r.ok) << c.nom;
    EXPECT_EQ(i.rapport, c.attendu) << c.nom;
    // An import that fails must also say that the list has not changed, so that the one in use is
    // kept.
    EXPECT_FALSE(i.r.listeChangee);
  }
}

TEST(ArticlesImport, JavaScriptMemberNamesAreCodesLikeAnyOther) {
  // Links that point to such names must work as lookups like any other and bring back the price
  // and the label.
  Liens liens;
  liens.codes["KVPPARTICU"] = "__proto__";
  liens.codes["posefeutre"] = "constructor";
  Import i = importe("js.csv", "__proto__;Pose;m2;11\nconstructor;Feutre posé;m2;2\ntoString;Divers;u;3\n", {}, Json(), liens);
  ASSERT_TRUE(i.r.ok) << i.rapport;
  ASSERT_EQ(i.r.liste.items.size(), 3u);
  EXPECT_EQ(i.r.liste.trouver("toString")->pu, 3);
  EXPECT_EQ(i.r.liens.tarifs["KVPPARTICU"], 11);
  EXPECT_EQ(i.r.liens.libs["posefeutre"], "Feutre posé");
  // Goes through text and back, so that the name is also checked as a stored value and not just in
  // memory.
  Json round = ecrireListe(i.r.liste);
  EXPECT_EQ(lireListe(Json::parse(round.dump())).items[0].code, "__proto__");
  Import f = importe("f.csv", "Code Tovelisk;Fournisseur;Code fournisseur;Prix;Unité\n158498;__proto__;constructor;2;ml\n");
  ASSERT_TRUE(f.r.ok) << f.rapport;
  EXPECT_EQ(f.r.fournisseurs["liste"][0]["nom"], "__proto__");
}

TEST(ArticlesLiens, ByHandHintsAndSearch) {
  Import i = importe("l.csv", "P1;Pose marche;u;50\nP2;Pose;m2;10\nF1;Feutre épais 400;m²;4\n");
  // l refers into i, which has to stay alive for the rest of the test.
  const Liste& l = i.r.liste;
  Liens liens;
  // Linking by hand copies the article's price to the quote line at once, with no new import.
  lierCode(l, liens, "Marcheescalier", "P1");
  EXPECT_EQ(liens.tarifs["Marcheescalier"], 50);
  EXPECT_EQ(indiceLien(l, liens, "Marcheescalier", "marche")["differe"], false) << "a step accepts an article counted in u";
  lierCode(l, liens, "KVPPARTICU", "P1");
  // P1 is counted in u and this line in m², so the link is kept but flagged as differing. The step
  // line above takes the same unit without a flag.
  EXPECT_EQ(indiceLien(l, liens, "KVPPARTICU", "m²")["differe"], true);
  liens.tarifs["bridage"] = 7;
  // No article is called ZZ. The link is recorded all the same, as the "absent" hint below shows,
  // but with no article to copy from neither the price nor the label is touched.
  lierCode(l, liens, "bridage", "ZZ");
  EXPECT_EQ(liens.tarifs["bridage"], 7) << "an unknown code keeps the typed price";
  EXPECT_FALSE(liens.libs.contains("bridage"));
  EXPECT_EQ(indiceLien(l, liens, "bridage", "forfait")["genre"], "absent");
  // A line never linked gives an empty kind, distinct from a link whose article is absent.
  EXPECT_EQ(indiceLien(l, liens, "posefeutre", "m²")["genre"], "");
  // Outer blanks, case and accents do not count in a search: this finds "Feutre épais 400". An
  // empty search finds nothing, not the whole list.
  auto r = chercher(l, "  FEUTRE epais ");
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]->code, "F1");
  EXPECT_EQ(chercher(l, "pose").size(), 2u);
  EXPECT_TRUE(chercher(l, "").empty());
}

TEST(ArticlesExport, TemplateRoundTrip) {
  Json four{{"liste", Json::array({Json{{"id", "d"}, {"nom", "Dupont"}}})},
            {"art", Json{{"A2", Json::array({Json{{"f", "d"}, {"code", "DA2"}, {"lib", "Colle"}, {"u", "u"}, {"cd", ""}, {"pa", 4}}})}}}};
  Import i = importe("l.csv", "A1;Bâche; m2 ;12,5\nA2;Colle;u;8\n__proto__;Spécial;u;1\n", {}, four);
  ASSERT_TRUE(i.r.ok);
  ASSERT_TRUE(i.r.fournisseurs.is_null()) << "a simple list leaves the suppliers alone";
  auto rows = lignesExport(i.r.liste, four, i.r.liens, 20);
  // Guards the indexing from the end below. The user's articles are looked up from the back of the
  // rows, in the order of the list.
  ASSERT_GT(rows.size(), 3u);
  EXPECT_EQ(rows[0][4], "Code de l’article");
  const auto& der = rows.back();
  EXPECT_EQ(der[4], "__proto__");
  const auto& a2 = rows[rows.size() - 2];
  EXPECT_EQ(a2[0], "Dupont");
  // Sale price over purchase price: 8 / 4.
  EXPECT_EQ(a2[8], 2) << "coefficient";
  qv::tableur::Table t;
  for (const auto& r : rows) {
    qv::tableur::Ligne l;
    // A cell of the export is a number or a string. Anything else, a null for instance, would make
    // the string conversion throw and fail the test.
    for (const auto& c : r) l.emplace_back(c.is_number() ? qv::tableur::Cellule(c.get<double>()) : qv::tableur::Cellule(c.get<std::string>()));
    t.push_back(l);
  }
  // The same table is read back as CSV and as a workbook. A workbook is a zip file and starts with
  // P, which is how the matching file name is chosen below. Importing over the current list and
  // suppliers must change nothing.
  for (std::string octets : {qv::tableur::ecrireCsv(t, qv::tableur::Dialecte::Articles), qv::tableur::ecrireClasseur(t)}) {
    Import r = importe(octets[0] == 'P' ? "articles-tovelisk.xlsx" : "articles-tovelisk.csv", octets, i.r.liste, four, i.r.liens);
    ASSERT_TRUE(r.r.ok) << r.rapport;
    EXPECT_EQ(r.r.format, "articles");
    for (const auto& a : i.r.liste.items) {
      const Article* b = r.r.liste.trouver(a.code);
      ASSERT_TRUE(b) << a.code;
      EXPECT_EQ(b->lib, a.lib);
      EXPECT_EQ(b->pu, a.pu);
      EXPECT_EQ(b->u, a.u);
    }
    EXPECT_EQ(r.r.fournisseurs["art"]["A2"], four["art"]["A2"]);
    EXPECT_EQ(r.rapport.find("ignorées"), std::string::npos) << r.rapport;
  }
}

// Amounts are exact decimals rounded half up to the cent: 2.05 x 25 x 2.5 = 128.125 gives 128.13,
// and with 189 the total is 317.13. The largest case needs 20 digits, more than a double holds,
// which is why results are compared as texts. Four decimals are accepted and five refused; zero
// sizes, negative prices, an empty price and unknown units are refused, while an empty eco amount
// is allowed.
TEST(RouleauxTarifs, ExactRollPrices) {
  struct Cas {
    const char *l, *L, *prix, *unite, *eco, *ecoUnite;
    bool valide;
    const char *membrane, *ecoAttendu, *total;
  } cas[] = {
      {"1,65", "25", "12,5", "m2", "", "rouleau", true, "515.63", "", "515.63"},
      {"2,05", "25", "189", "rouleau", "2,5", "m2", true, "189.00", "128.13", "317.13"},
      {"1.6525", "25", "10", "m2", "", "rouleau", true, "413.13", "", "413.13"},
      {"1.65251", "25", "10", "m2", "", "rouleau", false, "", "", ""},
      {"0", "25", "10", "m2", "", "rouleau", false, "", "", ""},
      {"1,65", "0,0000", "10", "m2", "", "rouleau", false, "", "", ""},
      {"1,65", "25", "", "m2", "", "rouleau", false, "", "", ""},
      {"1,65", "25", "10", "kg", "", "rouleau", false, "", "", ""},
      {"1,65", "25", "10", "rouleau", "x", "rouleau", false, "", "", ""},
      {"1,65", "25", "-3", "rouleau", "", "rouleau", false, "", "", ""},
      {"999999.9999", "999999.9999", "999999.9999", "m2", "999999.9999", "m2", true,
       "999999999700000000.03", "999999999700000000.03", "1999999999400000000.06"},
      {"1", "1", "0.005", "rouleau", "", "rouleau", true, "0.01", "", "0.01"},
      {"1", "1", "0.0049", "rouleau", "", "rouleau", true, "0.00", "", "0.00"},
  };
  for (const auto& c : cas) {
    Json t{{"largeur", c.l}, {"longueur", c.L}, {"prix", c.prix}, {"unite", c.unite}, {"eco", c.eco}, {"ecoUnite", c.ecoUnite}};
    PrixRouleau p = prixRouleau(t);
    EXPECT_EQ(p.valide, c.valide) << c.l << " " << c.prix;
    // A refused tariff has no amounts worth comparing.
    if (!c.valide) continue;
    EXPECT_EQ(p.membrane, c.membrane) << c.l << " " << c.prix;
    EXPECT_EQ(p.eco, c.ecoAttendu);
    EXPECT_EQ(p.total, c.total);
  }
  Json e{{"u", "rouleau"}, {"pa", 189}, {"tarifRouleau", {{"largeur", "2,05"}, {"longueur", "25"}, {"prix", "189"}, {"unite", "rouleau"}, {"eco", "2,5"}, {"ecoUnite", "m2"}}}};
  // 25 m and 51.25 m² are exactly one roll of 2.05 by 25. The line then costs the full total with
  // the eco amount, 317.13, and not the stored pa of 189.
  EXPECT_EQ(prixLigneMembrane(e, 25, 51.25)["pa"], 317.13);
  // 20 m and 41 m² have the right width but are not a whole roll, so the roll price cannot apply.
  // An entry without a roll tariff, as below, gives its pa for the same quantity.
  EXPECT_EQ(prixLigneMembrane(e, 20, 41)["incompatible"], true);
  EXPECT_EQ(prixLigneMembrane(Json{{"pa", 9.5}}, 20, 41)["pa"], 9.5);
}

Json fournisseur(const char* id, const char* nom) { return Json{{"id", id}, {"nom", nom}}; }
// Unit, label and packaging are the same for every entry, so two of them can differ only by
// supplier, code or price.
Json entree(const char* f, const char* code, double pa) {
  return Json{{"f", f}, {"code", code}, {"lib", ""}, {"u", "u"}, {"cd", ""}, {"pa", pa}};
}
Json record(Json liste, Json art) { return Json{{"liste", std::move(liste)}, {"art", std::move(art)}}; }

TEST(RouleauxSauvegarde, RestoreCases) {
  // Two suppliers and three entries, one for Dupont and two for Martin; the counts below all
  // follow from these.
  Json sauve = record(Json::array({fournisseur("a1", "Dupont"), fournisseur("b2", "Martin")}),
                      Json{{"158498", Json::array({entree("a1", "X", 2), entree("b2", "Y", 3)})}, {"SIKA", Json::array({entree("b2", "S", 9)})}});
  std::string message;
  auto texte = sauvegarde(sauve, message);
  ASSERT_TRUE(texte) << message;
  EXPECT_NE(texte->find("\n  \"format\": \"tovelisk-fournisseurs\""), std::string::npos) << "indented by 2";

  // A null current record counts as an empty one: the whole backup is added.
  PlanRestauration vide = planRestauration(*texte, Json());
  EXPECT_EQ(vide.fournisseursAjoutes, 2);
  EXPECT_EQ(vide.tarifsAjoutes, 3);
  EXPECT_EQ(vide.conflits + vide.ambigus, 0);

  PlanRestauration deux = planRestauration(*texte, vide.record);
  EXPECT_EQ(deux.fournisseursAjoutes + deux.tarifsAjoutes + deux.conflits + deux.ambigus, 0) << "the same backup twice adds nothing";

  // The supplier has another id, and its name differs by case and a trailing blank, so only the
  // name can match it to Dupont. The price 2.5 against 2 in the backup makes the conflict.
  Json autreId = record(Json::array({fournisseur("zz", "DUPONT ")}), Json{{"158498", Json::array({entree("zz", "X", 2.5)})}});
  PlanRestauration m = planRestauration(*texte, autreId);
  EXPECT_EQ(m.fournisseursAjoutes, 1) << "Martin";
  EXPECT_EQ(m.conflits, 1) << "Dupont's entry differs and is not replaced";
  EXPECT_EQ(m.tarifsAjoutes, 2);
  EXPECT_EQ(m.record["art"]["158498"][0]["pa"], 2.5);
  EXPECT_EQ(autreId["liste"].size(), 1u) << "the current record is not touched";

  // Two current suppliers both read as Martin, so the backup's Martin cannot be assigned to
  // either. His two entries are counted as conflicts and not placed, while Dupont is added as
  // usual.
  Json ambigu = record(Json::array({fournisseur("p", "Martin"), fournisseur("q", "martin")}), Json::object());
  PlanRestauration a = planRestauration(*texte, ambigu);
  EXPECT_EQ(a.ambigus, 1);
  EXPECT_EQ(a.conflits, 2) << "Martin's two entries";
  EXPECT_EQ(a.fournisseursAjoutes, 1);
}

TEST(RouleauxSauvegarde, RefusedFiles) {
  Json tr{{"largeur", "1,65"}, {"longueur", "25"}, {"prix", "12,5"}, {"unite", "m2"}, {"eco", ""}, {"ecoUnite", "rouleau"}};
  // Wraps the parts in a valid envelope with a known supplier "a", so that each refused case is
  // wrong in one respect only.
  auto fichier = [](Json art, Json liste = Json::array({Json{{"id", "a"}, {"nom", "A"}}})) {
    return Json{{"format", "tovelisk-fournisseurs"}, {"version", 1}, {"liste", liste}, {"art", art}}.dump();
  };
  Json bonne{{"f", "a"}, {"code", ""}, {"lib", ""}, {"u", "rouleau"}, {"cd", ""}, {"pa", 515.63}, {"tarifRouleau", tr}};
  EXPECT_TRUE(planRestauration(fichier(Json{{"F_aquacolor", Json::array({bonne})}}), Json()).erreur.empty());
  // The tariff inside works out to 515.63, so a pa of 400 contradicts it and the file is refused.
  Json falsifiee = bonne;
  falsifiee["pa"] = 400;
  // The entry itself is unchanged. It is refused for its place, a roll tariff under 158498, which
  // is not a membrane.
  Json horsMembrane = bonne;
  struct Cas {
    std::string texte;
    const char* erreur;
  } cas[] = {
      {fichier(Json{{"F_aquacolor", Json::array({falsifiee})}}), kSauvegardeInvalide},
      {fichier(Json{{"158498", Json::array({horsMembrane})}}), kSauvegardeInvalide},
      {fichier(Json{{"__proto__", Json::array()}}), kSauvegardeInvalide},
      {fichier(Json{{"constructor", Json::array()}}), kSauvegardeInvalide},
      {fichier(Json{{"158498", Json::array({Json{{"f", "inconnu"}, {"pa", 1}}})}}), kSauvegardeInvalide},
      {fichier(Json{{"158498", Json::array({Json{{"f", "a"}}, Json{{"f", "a"}}})}}), kSauvegardeInvalide},
      {fichier(Json::object(), Json::array({Json{{"id", "a b"}, {"nom", "A"}}})), kSauvegardeInvalide},
      {fichier(Json::object(), Json::array({Json{{"id", "a"}}, Json{{"id", "a"}}})), kSauvegardeInvalide},
      {fichier(Json::array()), kSauvegardeInvalide},
      {R"({"format":"autre-programme","version":1,"liste":[],"art":{}})", kSauvegardeNonReconnue},
      {R"({"format":"tovelisk-fournisseurs","version":2,"liste":[],"art":{}})", kSauvegardeNonReconnue},
      {"[1,2]", kSauvegardeNonReconnue},
      {"Code;Fournisseur\n", kSauvegardeIllisible},
      {"", kSauvegardeIllisible},
      {std::string(kTailleSauvegarde + 1, ' '), kSauvegardeTropGrande},
  };
  // The oversized text is one byte over the limit and all blanks: it must be refused for its size
  // before being parsed, or it would be called unreadable. The printed text is cut to 120
  // characters because of it.
  for (const auto& c : cas) EXPECT_EQ(planRestauration(c.texte, Json()).erreur, c.erreur) << c.texte.substr(0, 120);
  std::string m;
  // The entry names a supplier that is not in the list. Saving applies the same rule as restoring,
  // so no backup is written that could not be read back.
  Json abime = record(Json::array({fournisseur("a", "A")}), Json{{"X", Json::array({entree("fantome", "", 1)})}});
  EXPECT_FALSE(sauvegarde(abime, m));
  EXPECT_EQ(m, kSauvegardeInvalide) << "a damaged record is not saved";
}

}  // namespace
}  // namespace qv::articles
