// Numbers: the decimal reader of imports and the shortest decimal text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tableur/tableur.hpp"
#include "texte_interne.hpp"

namespace qv::tableur {

// Tries 1 to 17 significant digits until the text reads back as x; 17 are enough for any double.
// Negative zero is written "0".
std::string nombreCourt(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0) return "0";
  char buf[40];
  for (int p = 1; p <= 17; ++p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, x);
    if (std::strtod(buf, nullptr) == x) break;
  }
  // buf is [-]d[.ddd]e±xx: digits and the position of the decimal point.
  std::string s = buf, chiffres;
  bool negatif = s[0] == '-';
  std::size_t e = s.find('e');
  for (std::size_t i = negatif ? 1 : 0; i < e; ++i)
    if (s[i] != '.') chiffres += s[i];
  while (chiffres.size() > 1 && chiffres.back() == '0') chiffres.pop_back();
  // n is the number of digits before the decimal point: 1234.5 is printed as 1.2345e+03, giving
  // digits "12345", n = 4 and k = 5, hence "1234.5".
  int n = std::atoi(s.c_str() + e + 1) + 1;
  int k = static_cast<int>(chiffres.size());
  std::string out = negatif ? "-" : "";
  // The limits are JavaScript's: 1e20 is written out in full and 1e21 becomes "1e+21"; 0.000001
  // stays decimal and 1e-7 takes an exponent.
  if (k <= n && n <= 21) {
    out += chiffres + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += chiffres.substr(0, static_cast<std::size_t>(n)) + "." + chiffres.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-n), '0') + chiffres;
  } else {
    out += chiffres.substr(0, 1);
    if (k > 1) out += "." + chiffres.substr(1);
    out += n - 1 >= 0 ? "e+" : "e-";
    out += std::to_string(std::abs(n - 1));
  }
  return out;
}

// Drops white space and currency marks wherever they stand, settles which separator is the decimal
// one, then checks the form strictly before converting. "1.234,50 € HT" becomes "1.234,50", then
// "1234.50", and gives 1234.5.
std::optional<double> lireDecimal(std::string_view texte) {
  std::string s;
  std::size_t i = 0;
  // Compares without regard to ASCII case, but only the input is raised to capitals, so `mot` must
  // be given in capitals.
  auto egal = [&](const char* mot) {
    std::size_t k = 0;
    for (; mot[k]; ++k) {
      if (i + k >= texte.size()) return false;
      char c = texte[i + k];
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
      if (c != mot[k]) return false;
    }
    return true;
  };
  while (i < texte.size()) {
    if (std::size_t n = detail::blancA(texte, i)) {
      i += n;
    } else if (texte.substr(i, 3) == "\xE2\x82\xAC") {  // €
      i += 3;
    } else if (texte.substr(i, 2) == "\xC2\xA3") {  // £
      i += 2;
    } else if (texte[i] == '$') {
      i += 1;
    } else if (egal("HT")) {
      i += 2;
    } else if (egal("EUR")) {
      i += 3;
    } else {
      s += texte[i++];
    }
  }
  if (s.empty()) return std::nullopt;
  std::size_t virgule = s.rfind(','), point = s.rfind('.');
  auto sans = [](std::string t, char c) {
    std::string o;
    for (char ch : t)
      if (ch != c) o += ch;
    return o;
  };
  if (virgule != std::string::npos && point != std::string::npos) {
    // With both separators present, the later one is the decimal mark. Only the first comma is
    // turned into a point; a second one remains and fails the check below.
    if (virgule > point) {
      s = sans(s, '.');
      s[s.find(',')] = '.';
    } else {
      s = sans(s, ',');
    }
  } else if (virgule != std::string::npos) {
    // Several commas can only be grouping, so "1,234,567" is 1234567; a single one is decimal, so
    // "1,234" is 1.234.
    if (s.find(',') != virgule) s = sans(s, ',');
    else s[virgule] = '.';
  }
  // -?digits(.digits)?
  std::size_t k = s[0] == '-' ? 1 : 0, d = k;
  while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
  // A digit is required before the point, and below also after it: ".5", "5." and "-" give
  // nothing.
  if (k == d) return std::nullopt;
  if (k < s.size() && s[k] == '.') {
    std::size_t f = ++k;
    while (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
    if (k == f) return std::nullopt;
  }
  if (k != s.size()) return std::nullopt;
  // Up to 15 significant digits and 22 decimals (every price a supplier
  // writes), the digits and the power of ten are exact doubles and their
  // quotient, rounded once, is the nearest double: strtod's answer, without
  // its wide arithmetic (emulated in the WebAssembly build, and called for
  // every cell of a price list).
  std::uint64_t m = 0;
  int significatifs = 0, decimales = 0;
  bool apres = false;
  // Stopping at the 16th significant digit keeps m within 64 bits and sends the number to strtod.
  // Leading zeros are not significant, but those after the point count as decimals: "0.05" gives 5
  // / 100.
  for (std::size_t j = d; j < s.size() && significatifs <= 15; ++j) {
    if (s[j] == '.') {
      apres = true;
      continue;
    }
    if (apres) ++decimales;
    if (m == 0 && s[j] == '0') continue;
    m = m * 10 + static_cast<std::uint64_t>(s[j] - '0');
    ++significatifs;
  }
  if (significatifs <= 15 && decimales <= 22) {
    static constexpr double kPuissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    double v = static_cast<double>(m) / kPuissances[decimales];
    // d is 1 exactly when the text began with a minus sign.
    return d ? -v : v;
  }
  double v = std::strtod(s.c_str(), nullptr);
  // Too many digits for a double make strtod return infinity, which counts as unreadable.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace qv::tableur
