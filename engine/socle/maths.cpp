/*
 * Computes sines, arcs, exponentials, cube roots and hypotenuses from basic arithmetic, so that
 * results agree between platforms. Sine and cosine bring the angle within π/4 of a multiple of π/2
 * through reduire, then pick a polynomial kernel and a sign by quadrant. The arc functions and the
 * exponential likewise reduce to a small range before their polynomial. Many constants come as a
 * high and a low part, and the order of operations carries the rounding error along, so regrouping
 * terms would lose the last bits.
 */
#include "maths.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>

// Classic argument reduction and minimax polynomials; the coefficients are
// the well-known ones for double precision. Every operation below is a basic
// IEEE operation, so the result does not depend on the C library.

namespace qv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// π/2 cut into pieces of 33 bits (so that n × piece is exact for n < 2²⁰).
constexpr double kInvPio2 = 6.36619772367581382433e-01;
// Each constant ending in t is what remains of π/2 after the pieces up to it, so kPio2_1t is about
// kPio2_2 + kPio2_2t.
constexpr double kPio2_1 = 1.57079632673412561417e+00;
constexpr double kPio2_1t = 6.07710050650619224932e-11;
constexpr double kPio2_2 = 6.07710050630396597660e-11;
constexpr double kPio2_2t = 2.02226624879595063154e-21;
constexpr double kPio2_3 = 2.02226624871116645580e-21;
constexpr double kPio2_3t = 8.47842766036889956997e-32;
// The Lo constants hold what the nearest double to π/2 or π misses; adding them last recovers that
// part.
constexpr double kPio2Hi = 1.57079632679489655800e+00;
constexpr double kPio2Lo = 6.12323399573676603587e-17;
constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPiLo = 1.22464679914735317720e-16;

// y is the tail of the reduced angle, far smaller than x. It enters to first order as y·(1 -
// x²/2); avecReste false skips those terms when there is no tail.
double noyauSin(double x, double y, bool avecReste) {
  constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                   S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                   S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
  double z = x * x, w = z * z;
  double r = S2 + z * (S3 + z * S4) + z * w * (S5 + z * S6);
  double v = z * x;
  if (!avecReste) return x + v * (S1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

double noyauCos(double x, double y) {
  constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                   C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                   C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;
  double z = x * x, w = z * z;
  double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  double hz = 0.5 * z;
  // w is 1 - x²/2 after rounding, and (1.0 - w) - hz below gives back what that rounding lost.
  w = 1.0 - hz;
  return w + (((1.0 - w) - hz) + (z * r - x * y));
}

// x = n·π/2 + (y0 + y1), |y0 + y1| ≤ π/4; returns n mod 4. A second and a
// third piece of π/2 come in only when the first subtraction cancelled.
int reduire(double x, double& y0, double& y1) {
  // Far arguments are first brought near zero modulo 2π (fmod is exact);
  // the engine's angles never come near this.
  if (std::fabs(x) > 1e5) x = std::fmod(x, 2 * kPi);
  // Nearest multiple of π/2. For x = 2, fn is 1 and y0 about 0.429, so sinus takes the cosine of
  // 0.429, which is 0.909.
  double fn = std::floor(x * kInvPio2 + 0.5);
  double r = x - fn * kPio2_1;
  double w = fn * kPio2_1t;
  y0 = r - w;
  // A y0 more than 16 binary orders below x means the leading bits cancelled and more of π/2 is
  // needed. Zero is tested first because ilogb(0) is a special extreme value.
  if (y0 != 0 && std::ilogb(x) - std::ilogb(y0) > 16) {
    double t = r;
    w = fn * kPio2_2;
    r = t - w;
    // (t - r) - w is the rounding error of the subtraction just made; it is carried into the next
    // tail.
    w = fn * kPio2_2t - ((t - r) - w);
    y0 = r - w;
    if (y0 != 0 && std::ilogb(x) - std::ilogb(y0) > 49) {
      t = r;
      w = fn * kPio2_3;
      r = t - w;
      w = fn * kPio2_3t - ((t - r) - w);
      y0 = r - w;
    }
  }
  // What rounding y0 left out, passed on to the kernels as their y.
  y1 = (r - y0) - w;
  // Masking also works for negative multiples: -1 gives 3.
  return static_cast<int>(static_cast<long long>(fn) & 3);
}

double effacerBasse(double x) {  // low 32 bits of the mantissa set to 0
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  b &= 0xFFFFFFFF00000000ull;
  std::memcpy(&x, &b, sizeof b);
  return x;
}

// Ratio R such that asin(x) = x + x·R(x²), for x up to 0.5 and so z up to 0.25.
double rapportAsin(double z) {
  constexpr double pS0 = 1.66666666666666657415e-01, pS1 = -3.25565818622400915405e-01,
                   pS2 = 2.01212532134862925881e-01, pS3 = -4.00555345006794114027e-02,
                   pS4 = 7.91534994289814532176e-04, pS5 = 3.47933107596021167570e-05,
                   qS1 = -2.40339491173441421878e+00, qS2 = 2.02094576023350569471e+00,
                   qS3 = -6.88283971605453293030e-01, qS4 = 7.70381505559019352791e-02;
  double p = z * (pS0 + z * (pS1 + z * (pS2 + z * (pS3 + z * (pS4 + z * pS5)))));
  double q = 1.0 + z * (qS1 + z * (qS2 + z * (qS3 + z * qS4)));
  return p / q;
}

}  // namespace

double sinus(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (std::fabs(x) <= 0.78539816339744828) {
    // Below 2⁻²⁷ the cubic term is under half a unit in the last place, so x is the rounded
    // answer; this also keeps -0.
    if (std::fabs(x) < 7.450580596923828125e-9) return x;
    return noyauSin(x, 0, false);
  }
  double y0, y1;
  // A shift by one quarter turn swaps sine and cosine, and a half turn flips the sign.
  switch (reduire(x, y0, y1)) {
    case 0: return noyauSin(y0, y1, true);
    case 1: return noyauCos(y0, y1);
    case 2: return -noyauSin(y0, y1, true);
    default: return -noyauCos(y0, y1);
  }
}

double cosinus(double x) {
  if (!std::isfinite(x)) return kNaN;
  if (std::fabs(x) <= 0.78539816339744828) {
    if (std::fabs(x) < 7.450580596923828125e-9) return 1.0;
    return noyauCos(x, 0);
  }
  double y0, y1;
  switch (reduire(x, y0, y1)) {
    case 0: return noyauCos(y0, y1);
    case 1: return -noyauSin(y0, y1, true);
    case 2: return -noyauCos(y0, y1);
    default: return noyauSin(y0, y1, true);
  }
}

double arcsinus(double x) {
  if (std::isnan(x)) return x;
  double a = std::fabs(x);
  if (a > 1) return kNaN;
  if (a == 1) return std::copysign(kPio2Hi + kPio2Lo, x);
  if (a < 0.5) {
    if (a < 7.450580596923828125e-9) return x;
    return x + x * rapportAsin(x * x);
  }
  // From 0.5 up it uses asin(a) = π/2 - 2·asin(√((1 - a)/2)), which keeps the ratio's argument
  // within its range. For a = 0.5, s is 0.5 and the result π/2 - π/3 = π/6.
  double z = (1 - a) * 0.5;
  double s = std::sqrt(z);
  double r = rapportAsin(z);
  double v;
  if (a >= 0.975) {
    v = kPio2Hi - (2 * (s + s * r) - kPio2Lo);
  } else {
    // f keeps so few bits that f * f is exact, and c is then the missing part of the root: s is f
    // + c to more than double precision.
    double f = effacerBasse(s);
    double c = (z - f * f) / (s + f);
    v = 0.5 * kPio2Hi - (2 * s * r - (kPio2Lo - 2 * c) - (0.5 * kPio2Hi - 2 * f));
  }
  return std::copysign(v, x);
}

// Reduces with atan(a) = atan(c) + atan((a - c)/(1 + a·c)), where c is 0.5, 1, 1.5 or infinity,
// and adds atan(c) back from hautes and basses. id indexes both tables, so they must stay in step
// with the branches. For a = 1, the reduced value is 0 and the result is π/4.
double arctangente(double x) {
  static constexpr double hautes[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                      9.82793723247329054082e-01, 1.57079632679489655800e+00};
  static constexpr double basses[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                      1.39033110312309984516e-17, 6.12323399573676603587e-17};
  static constexpr double aT[] = {3.33333333333329318027e-01,  -1.99999999998764832476e-01,
                                  1.42857142725034663711e-01,  -1.11111104054623557880e-01,
                                  9.09088713343650656196e-02,  -7.69187620504482999495e-02,
                                  6.66107313738753120669e-02,  -5.83357013379057348645e-02,
                                  4.97687799461593236017e-02,  -3.65315727442169155270e-02,
                                  1.62858201153657823623e-02};
  if (std::isnan(x)) return x;
  double a = std::fabs(x);
  if (a >= 7.3786976294838206464e19) return std::copysign(hautes[3] + basses[3], x);
  int id;
  if (a < 0.4375) {
    if (a < 3.7252902984e-09) return x;
    id = -1;
  } else if (a < 0.6875) {
    id = 0;
    a = (2.0 * a - 1.0) / (2.0 + a);
  } else if (a < 1.1875) {
    id = 1;
    a = (a - 1.0) / (a + 1.0);
  } else if (a < 2.4375) {
    id = 2;
    a = (a - 1.5) / (1.0 + 1.5 * a);
  } else {
    id = 3;
    a = -1.0 / a;
  }
  double z = a * a, w = z * z;
  double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
  double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
  // No reduction took place and x still has its sign, so copysign isn't needed.
  if (id < 0) return x - x * (s1 + s2);
  double v = hautes[id] - ((a * (s1 + s2) - basses[id]) - a);
  return std::copysign(v, x);
}

double arctangente2(double y, double x) {
  if (std::isnan(x) || std::isnan(y)) return x + y;
  if (x == 1.0) return arctangente(y);
  // Bit 0 is the sign of y and bit 1 that of x. signbit also sees -0, so y = -0 with a negative x
  // gives -π.
  int m = (std::signbit(y) ? 1 : 0) | (std::signbit(x) ? 2 : 0);
  if (y == 0) {
    if (m < 2) return y;
    return m == 2 ? kPi : -kPi;
  }
  if (x == 0) return (m & 1) ? -kPio2Hi - kPio2Lo : kPio2Hi + kPio2Lo;
  if (std::isinf(x)) {
    if (std::isinf(y)) {
      double v = (m & 2) ? 3 * kPi / 4 : kPi / 4;
      return (m & 1) ? -v : v;
    }
    switch (m) {
      case 0: return 0.0;
      case 1: return -0.0;
      case 2: return kPi;
      default: return -kPi;
    }
  }
  if (std::isinf(y)) return (m & 1) ? -kPio2Hi - kPio2Lo : kPio2Hi + kPio2Lo;
  double q = std::fabs(y / x);
  // With x negative and a ratio under 2⁻⁶⁰ the angle can't change π, so it is taken as 0.
  double z = (x < 0 && q < 8.6736173798840354720e-19) ? 0.0 : arctangente(q);
  switch (m) {
    case 0: return z;
    case 1: return -z;
    // For y = 1 and x = -1, z is π/4 and the result 3π/4.
    case 2: return kPi - (z - kPiLo);
    default: return (z - kPiLo) - kPi;
  }
}

double exponentielle(double x) {
  constexpr double ln2Hi = 6.93147180369123816490e-01, ln2Lo = 1.90821492927058770002e-10,
                   invLn2 = 1.44269504088896338700e+00;
  constexpr double P1 = 1.66666666666666019037e-01, P2 = -2.77777777770155933842e-03,
                   P3 = 6.61375632143793436117e-05, P4 = -1.65339022054652515390e-06,
                   P5 = 4.13813679705723846039e-08;
  if (std::isnan(x)) return x;
  if (x > 709.782712893383973096) return kInf;
  if (x < -745.13321910194110842) return 0.0;
  if (std::fabs(x) < 3.7252902984e-09) return 1.0 + x;
  // Writes x as k·ln 2 + r with r at most about 0.35 in size, and scales e^r by 2^k at the end.
  // For x = 1, k is 1, r about 0.307 and y about 1.359, which doubles to 2.718.
  double k = std::floor(x * invLn2 + 0.5);
  // ln 2 is split so that k * ln2Hi is exact; lo then brings in the rest.
  double hi = x - k * ln2Hi, lo = k * ln2Lo;
  double r = hi - lo;
  double t = r * r;
  double c = r - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
  double y = 1.0 + (r * c / (2.0 - c) - lo + hi);
  return std::ldexp(y, static_cast<int>(k));
}

double racineCubique(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  int e;
  double m = std::frexp(std::fabs(x), &e);  // |x| = m·2^e, m in [0.5, 1)
  // Rounds e / 3 downwards for negative exponents too, where plain division would round towards
  // zero: e = -1 gives -1. That keeps e - 3 * q at 0, 1 or 2. For 27, e is 5, q is 1 and m is
  // 3.375, whose root 1.5 doubles to 3.
  int q = e >= 0 ? e / 3 : -((-e + 2) / 3);
  m = std::ldexp(m, e - 3 * q);  // m in [0.5, 4)
  // Newton from a line through the ends of the range; six steps reach the
  // last bit from any start in it, the last one rounds the same everywhere.
  double t = 0.75 + 0.25 * m;
  for (int i = 0; i < 6; ++i) t -= (t * t * t - m) / (3 * t * t);
  return std::copysign(std::ldexp(t, q), x);
}

double hypotenuse(double x, double y) {
  double a = std::fabs(x), b = std::fabs(y);
  // Infinity is tested before NaN, so it wins when both occur.
  if (std::isinf(a) || std::isinf(b)) return kInf;
  if (std::isnan(a) || std::isnan(b)) return kNaN;
  if (a < b) std::swap(a, b);
  // Also covers two zeros, where b / a would be NaN.
  if (b == 0) return a;
  // Dividing by the larger side keeps the squares from overflowing: 3e200 and 4e200 give 4e200 ×
  // 1.25 = 5e200.
  double r = b / a;
  return a * std::sqrt(1.0 + r * r);
}

}  // namespace qv
