// The engine's elementary functions: close to the C library's everywhere the
// engine uses them, exact where the value is exact, and defined at the edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "maths.hpp"

namespace {

// Distance between two doubles counted in representable values. The bits are read as integers, and
// negative values are remapped so that integer order follows numeric order: -0.0 becomes 0, the
// same as +0.0, and the smallest negative subnormal becomes -1, one step below.
long long ecartUlp(double a, double b) {
  if (a == b || (std::isnan(a) && std::isnan(b))) return 0;
  std::int64_t x, y;
  std::memcpy(&x, &a, 8);
  std::memcpy(&y, &b, 8);
  if (x < 0) x = INT64_MIN - x;
  if (y < 0) y = INT64_MIN - y;
  return std::llabs(x - y);
}

}  // namespace

TEST(Maths, ProchesDeLaBibliothequeC) {
  std::mt19937_64 g(7);
  // With mag, x runs from tiny values up to about 1e4 in size. The exponent stays within ±700
  // because e^710 overflows a double and e^-710 is already subnormal.
  std::uniform_real_distribution<double> u(-1, 1), mag(-6, 4), ex(-700, 700);
  long long pire[8] = {};
  for (int i = 0; i < 200000; ++i) {
    double x = u(g) * std::pow(10.0, mag(g)), y = 50 * u(g), v = u(g), e = ex(g);
    pire[0] = std::max(pire[0], ecartUlp(qv::sinus(x), std::sin(x)));
    pire[1] = std::max(pire[1], ecartUlp(qv::cosinus(x), std::cos(x)));
    pire[2] = std::max(pire[2], ecartUlp(qv::arcsinus(v), std::asin(v)));
    pire[3] = std::max(pire[3], ecartUlp(qv::arctangente(x), std::atan(x)));
    pire[4] = std::max(pire[4], ecartUlp(qv::arctangente2(y, x), std::atan2(y, x)));
    pire[5] = std::max(pire[5], ecartUlp(qv::exponentielle(e), std::exp(e)));
    pire[6] = std::max(pire[6], ecartUlp(qv::racineCubique(x), std::cbrt(x)));
    pire[7] = std::max(pire[7], ecartUlp(qv::hypotenuse(x, y), std::hypot(x, y)));
  }
  const char* noms[] = {"sinus", "cosinus", "arcsinus", "arctangente", "arctangente2", "exponentielle",
                        "racineCubique", "hypotenuse"};
  // The index ties each worst gap to its name, so both lists must keep one order. The cube root
  // and the hypotenuse may be 3 steps off, the others 1.
  for (int k = 0; k < 8; ++k) EXPECT_LE(pire[k], k >= 6 ? 3 : 1) << noms[k];
}

TEST(Maths, ValeursExactesEtBords) {
  const double inf = std::numeric_limits<double>::infinity();
  const double pi = 3.14159265358979311600;
  struct Cas {
    double obtenu, attendu;
  } cas[] = {
      {qv::sinus(0), 0},           {qv::cosinus(0), 1},           {qv::arcsinus(1), pi / 2},
      {qv::arcsinus(-1), -pi / 2}, {qv::arctangente2(0, -1), pi}, {qv::arctangente2(-1, 0), -pi / 2},
      {qv::arctangente2(1, -inf), pi}, {qv::arctangente(inf), pi / 2}, {qv::exponentielle(0), 1},
      {qv::exponentielle(-800), 0}, {qv::exponentielle(800), inf}, {qv::racineCubique(27), 3},
      {qv::racineCubique(-8), -2}, {qv::racineCubique(0.125), 0.5}, {qv::hypotenuse(3, 4), 5},
      {qv::hypotenuse(1e300, 1e300), 1e300 * std::sqrt(2.0)}, {qv::hypotenuse(0, -2), 2},
  };
  // The comparison is exact, with no tolerance. It cannot tell -0.0 from 0, so the sign of a zero
  // result needs the signbit check below.
  for (const auto& c : cas) EXPECT_EQ(c.obtenu, c.attendu);
  EXPECT_TRUE(std::isnan(qv::sinus(inf)));
  EXPECT_TRUE(std::isnan(qv::arcsinus(1.5)));
  EXPECT_TRUE(std::signbit(qv::sinus(-0.0)));
}
