/*
 * Checks number reading, number writing, rounding and text helpers against fixed tables, where
 * each row pairs an input with the exact result expected. The locale formatter is also compared
 * with its decimal counterpart on seeded random values, since a table cannot cover enough rounding
 * halves. The tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "nombres.hpp"
#include "texte.hpp"

using qv::Json;

// A numeric prefix is enough: "7 cm" gives 7, and "12,3,4" stops at the second comma and gives
// 12.3. Text without a leading number, an overflow such as "1e999", and JSON values that are
// neither number nor text give 0.
TEST(Nombres, LectureTable) {
  struct Cas {
    Json v;
    double attendu;
  } cas[] = {
      {Json(5), 5},
      {Json(-2.5), -2.5},
      {Json("3,5"), 3.5},
      {Json(" 1 234,5 m"), 1234.5},
      {Json("12,3,4"), 12.3},
      {Json(",5"), 0.5},
      {Json(".25"), 0.25},
      {Json("-,5"), -0.5},
      {Json("abc"), 0},
      {Json(""), 0},
      {Json("1e3"), 1000},
      {Json("1e999"), 0},
      {Json("Infinity"), 0},
      {Json(nullptr), 0},
      {Json(true), 0},
      {Json::array({1}), 0},
      {Json("7 cm"), 7},
      {Json("0x10"), 0},
  };
  for (const auto& c : cas) EXPECT_EQ(qv::lireNombre(c.v), c.attendu) << c.v.dump();
}

TEST(Nombres, EcritureCommeJavaScript) {
  struct Cas {
    double v;
    const char* attendu;
  } cas[] = {
      {0, "0"}, {-0.0, "0"}, {5, "5"}, {0.1, "0.1"}, {0.1 + 0.2, "0.30000000000000004"},
      {1e21, "1e+21"}, {1e20, "100000000000000000000"}, {1.5e-7, "1.5e-7"}, {0.000001, "0.000001"},
      {-12.75, "-12.75"}, {123456789.125, "123456789.125"}, {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
  };
  for (const auto& c : cas) EXPECT_EQ(qv::nombreJs(c.v), c.attendu) << c.v;
}

// Halves round away from zero on the decimal figure as written: 1.005 gives 1.01 although its
// double lies just below. Spanish leaves four digits ungrouped but groups five, and -0.001 keeps
// its sign as -0.00.
TEST(Nombres, FormatParLocale) {
  struct Cas {
    double v;
    const char* loc;
    const char* attendu;
  } cas[] = {
      {1234.5, "fr-FR", "1\u202f234,50"}, {1234.5, "en-GB", "1,234.50"}, {1234.5, "de-DE", "1.234,50"},
      {1234.5, "es-ES", "1234,50"},       {12345.5, "es-ES", "12.345,50"}, {1234.5, "it-IT", "1234,50"},
      {1.005, "en-GB", "1.01"},           {0.125, "fr-FR", "0,13"},        {-0.125, "en-GB", "-0.13"},
      {-0.001, "en-GB", "-0.00"},         {999.995, "de-DE", "1.000,00"},  {0, "fr-FR", "0,00"},
      {1e21, "en-GB", "1,000,000,000,000,000,000,000.00"},
  };
  for (const auto& c : cas) EXPECT_EQ(qv::formatNombre(c.v, c.loc), c.attendu) << c.v << " " << c.loc;
}

// The quick route of formatNombre must write what the decimal route writes,
// above all next to rounding halves (x.xx5 typed or computed) and for figures
// whose product by 10^d lands a hair off a half.
TEST(Nombres, FormatRapideCommeDecimal) {
  std::mt19937_64 g(20261216);
  std::uniform_real_distribution<double> u(0, 1);
  const char* locs[] = {"fr-FR", "en-GB", "de-DE", "es-ES", "it-IT"};
  auto verifier = [&](double v, int d) {
    const char* loc = locs[g() % 5];
    // A failed ASSERT leaves only this lambda, so the loops carry on with the next value.
    ASSERT_EQ(qv::formatNombre(v, loc, d), qv::formatNombreDecimal(v, loc, d)) << v << " " << d << " " << loc;
  };
  for (int i = 0; i < 100000; ++i) {
    int d = static_cast<int>(g() % 5);
    double e = std::pow(10.0, static_cast<double>(g() % 14) - 4);
    double v = u(g) * e * ((g() & 1) ? 1 : -1);
    verifier(v, d);
    // Halves at the rounding digit and their neighbours, with the products of
    // the calculation (areas, lengths with allowances) that land next to them.
    double k = std::floor(u(g) * 1e5);
    // With k = 2 and d = 2 this is 2.5 / 100 = 0.025, a half at the second decimal.
    double moitie = (k + 0.5) / std::pow(10.0, d);
    verifier(moitie, d);
    verifier(std::nextafter(moitie, 0), d);
    verifier(std::nextafter(moitie, 1e300), d);
    verifier(moitie * 1.1 / 1.1, d);
    verifier((k / 1000) * 0.3 + 0.005, 2);
  }
  for (double v : {0.0, -0.0, 1e14, 9.99999999999995e14, 1e15, 123456789.125, 2.675, 1.005, 0.285, 8.345, 1.0e-10})
    for (int d = 0; d <= 12; ++d) verifier(v, d);
}

TEST(Nombres, QuotientsEtCentimes) {
  EXPECT_EQ(qv::plafondQuotient(3.0), 3);
  // A tiny excess counts as calculation noise and does not add a unit, while 3.01 does.
  EXPECT_EQ(qv::plafondQuotient(3.0000000001), 3);
  EXPECT_EQ(qv::plafondQuotient(3.01), 4);
  EXPECT_EQ(qv::plafondQuotient(std::numeric_limits<double>::infinity()), 0);
  EXPECT_EQ(qv::arrondiCentime(1.005), 1.0);  // 100.49999... as the page computes it
  EXPECT_EQ(qv::arrondiCentime(2.675 * 1), 2.68);
  EXPECT_EQ(qv::arrondiCentime(-1.255), -1.25);
  // -12.5 is an exact half and goes up to -12, towards positive infinity, unlike formatNombre,
  // which writes -0.13.
  EXPECT_EQ(qv::arrondiCentime(-0.125), -0.12);
}

TEST(Texte, Pliage) {
  // Accents go, but œ stays because it is a letter of its own, not a letter with a mark.
  EXPECT_EQ(qv::plier("Émaillé Œuvre ÇA"), "emaille œuvre ca");
  EXPECT_EQ(qv::plier("Straße"), "straße");
  EXPECT_EQ(qv::plier("ÅNGSTRÖM"), "angstrom");
  EXPECT_EQ(qv::plier("e\u0301"), "e");
  EXPECT_EQ(qv::plier("\xff"), "\uFFFD");
}

TEST(Texte, Cyrb53CommeLaPage) {
  // Values computed by the page's own function.
  EXPECT_EQ(qv::cyrb53Base36(""), "wvjl67o803");
  EXPECT_EQ(qv::cyrb53Base36("\"Blanc\""), "1edab8eit07");
  EXPECT_EQ(qv::cyrb53Base36("é😀"), "3yjaate3wu");
}

TEST(Texte, Identifiant) {
  // The time in base 36, "loyw3v28", then one base-36 digit per draw: 0.5 × 36 = 18 gives i, and
  // 0.999 × 36 is cut to 35, z.
  EXPECT_EQ(qv::identifiant(1700000000000, {0, 0.5, 0.999, 0.1}), "loyw3v280iz3");
  // Out-of-range input is clamped: a negative time gives 0, a draw of 2 gives z, and -1 or NaN
  // gives 0.
  EXPECT_EQ(qv::identifiant(-5, {2, -1, NAN, 0}), "0z000");
}
