#include "nombres.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qv {

double lireTexte(const std::string& s0) {
  std::string s;
  s.reserve(s0.size());
  bool virgule = false;
  for (unsigned char c : s0) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') continue;
    if (c == ',' && !virgule) {
      virgule = true;
      s.push_back('.');
      continue;
    }
    s.push_back(static_cast<char>(c));
  }
  // Leading decimal number, as parseFloat reads it (no hex, no "Infinity").
  size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  size_t debutChiffres = num.size();
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') num.push_back(s[i++]);
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') num.push_back(s[i++]);
  }
  bool chiffre = false;
  for (size_t k = debutChiffres; k < num.size(); ++k)
    if (num[k] >= '0' && num[k] <= '9') chiffre = true;
  if (!chiffre) return 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    size_t j = i + 1;
    std::string exp = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
    size_t d = j;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') exp.push_back(s[j++]);
    if (j > d) num += exp;
  }
  double v = std::strtod(num.c_str(), nullptr);
  if (!std::isfinite(v)) return 0;
  return v;
}

double lireNombre(const Json& v) {
  if (v.is_number()) {
    double d = v.get<double>();
    return std::isfinite(d) ? d : 0;
  }
  if (v.is_string()) return lireTexte(v.get_ref<const std::string&>());
  return 0;
}

namespace {
// Adds `sens` (+1 or -1) to the last mantissa digit of "d.ddde±XX" (or "de±XX"),
// carrying or borrowing, the exponent following when the leading digit does.
bool decalerDernierChiffre(char* s, int sens) {
  char* e = std::strchr(s, 'e');
  if (!e || e == s) return false;
  int exp = std::atoi(e + 1);
  std::string m(s, e);
  std::string chiffres;
  for (char c : m)
    if (c != '.') chiffres.push_back(c);
  int i = static_cast<int>(chiffres.size()) - 1;
  for (; i >= 0; --i) {
    if (sens > 0) {
      if (chiffres[i] == '9') {
        chiffres[i] = '0';
        continue;
      }
      ++chiffres[i];
    } else {
      if (chiffres[i] == '0') {
        chiffres[i] = '9';
        continue;
      }
      --chiffres[i];
    }
    break;
  }
  if (i < 0) {
    if (sens < 0) return false;
    chiffres.insert(chiffres.begin(), '1');  // 9.99 → 10.00: one more leading digit
    chiffres.pop_back();
    ++exp;
  }
  if (chiffres[0] == '0') {
    chiffres.erase(chiffres.begin());  // 1.00 → 0.99: the leading digit goes
    chiffres.push_back('9');
    --exp;
  }
  std::string out(1, chiffres[0]);
  if (chiffres.size() > 1) out += "." + chiffres.substr(1);
  std::snprintf(s, 64, "%se%+03d", out.c_str(), exp);
  return true;
}
}  // namespace

Decimale decimaleCourte(double x) {
  Decimale r;
  r.negatif = std::signbit(x);
  double a = std::fabs(x);
  if (a == 0 || !std::isfinite(a)) return r;
  char buf[64];
  // The fewest significant digits that read back as `a`, written correctly
  // rounded. Round trips are monotonic in the digit count (p + 1 digits can
  // always do what p digits do), so the JSON writer's shortest-digit answer
  // gives the count at once when one digit fewer does not read back; the
  // plain search from 1 digit stays for the rare case where it does.
  // Some p-digit decimal reads back as `a`: the closest one, else (next to a
  // power of two, where the doubles below are twice as dense as above) its
  // neighbour on the wider side; buf then holds it.
  auto essai = [&](int p) {
    std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
    if (std::strtod(buf, nullptr) == a) return true;
    char voisin[64];
    for (int sens : {1, -1}) {
      std::snprintf(voisin, sizeof voisin, "%s", buf);
      if (decalerDernierChiffre(voisin, sens) && std::strtod(voisin, nullptr) == a) {
        std::snprintf(buf, sizeof buf, "%s", voisin);
        return true;
      }
    }
    return false;
  };
  char court[64];
  char* fin = nlohmann::detail::to_chars(court, court + sizeof court - 1, a);
  int p = 0;
  bool debut = true;
  int zeros = 0;
  for (char* c = court; c < fin && *c != 'e'; ++c) {
    if (*c < '0' || *c > '9') continue;
    if (debut && *c == '0') continue;
    debut = false;
    if (*c == '0') {
      ++zeros;
    } else {
      p += zeros + 1;
      zeros = 0;
    }
  }
  bool trouve = p >= 1 && p <= 17 && !(p > 1 && essai(p - 1)) && essai(p);
  for (int q = 1; !trouve && q <= 17; ++q) trouve = essai(q);
  // buf is d.ddddde±XX
  std::string s(buf);
  size_t e = s.find('e');
  std::string mant = s.substr(0, e);
  int exp = std::atoi(s.c_str() + e + 1);
  for (char c : mant)
    if (c != '.') r.chiffres.push_back(c);
  while (r.chiffres.size() > 1 && r.chiffres.back() == '0') r.chiffres.pop_back();
  r.exposant = exp + 1;
  return r;
}

std::string nombreJs(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "Infinity" : "-Infinity";
  if (x == 0) return "0";
  Decimale d = decimaleCourte(x);
  const std::string& c = d.chiffres;
  int k = static_cast<int>(c.size());
  int n = d.exposant;
  std::string out = d.negatif ? "-" : "";
  if (k <= n && n <= 21) {
    out += c + std::string(n - k, '0');
  } else if (0 < n && n <= 21) {
    out += c.substr(0, n) + "." + c.substr(n);
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(-n, '0') + c;
  } else {
    int e = n - 1;
    out += c.substr(0, 1);
    if (k > 1) out += "." + c.substr(1);
    out += "e";
    out += (e >= 0 ? "+" : "-");
    out += std::to_string(std::abs(e));
  }
  return out;
}

namespace {
struct Locale {
  const char* groupe;
  const char* decimale;
  int groupeMin;  // minimum integer digits before grouping starts
};
Locale localeDe(const std::string& loc) {
  if (loc == "en-GB") return {",", ".", 4};
  if (loc == "de-DE") return {".", ",", 4};
  if (loc == "es-ES") return {".", ",", 5};
  if (loc == "it-IT") return {".", ",", 5};
  return {"\xE2\x80\xAF", ",", 4};  // fr-FR: narrow no-break space
}
}  // namespace

namespace {
std::string ecrire(bool negatif, const std::string& entier, const std::string& frac, int decimales, const Locale& L) {
  std::string out = negatif ? "-" : "";
  int len = static_cast<int>(entier.size());
  if (len >= L.groupeMin) {
    for (int i = 0; i < len; ++i) {
      if (i > 0 && (len - i) % 3 == 0) out += L.groupe;
      out.push_back(entier[i]);
    }
  } else {
    out += entier;
  }
  if (decimales > 0) out += std::string(L.decimale) + frac;
  return out;
}

// Most figures are far from a rounding half: rounding |x| × 10^d to an integer
// then gives the same digits as rounding its shortest decimal, without writing
// and reading back decimal texts. Returns false when the figure is too close
// to a half (or too large) to be sure; the decimal route then decides.
bool formatRapide(double x, int decimales, const Locale& L, std::string& out) {
  static const double puissances[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  if (decimales > 9) return false;
  double a = std::fabs(x);
  double y = a * puissances[decimales];
  if (!(y < 1e15)) return false;
  double bas = std::floor(y), f = y - bas;
  // The shortest decimal and the product each stand within a few units of the
  // last place of y from |x| × 10^d.
  if (std::fabs(f - 0.5) <= 1e-9 + y * 1e-15) return false;
  auto n = static_cast<unsigned long long>(bas) + (f > 0.5 ? 1 : 0);
  std::string chiffres = std::to_string(n);
  std::string entier, frac;
  if (static_cast<int>(chiffres.size()) <= decimales) {
    entier = "0";
    frac = std::string(decimales - chiffres.size(), '0') + chiffres;
  } else {
    entier = chiffres.substr(0, chiffres.size() - decimales);
    frac = chiffres.substr(chiffres.size() - decimales);
  }
  out = ecrire(std::signbit(x), entier, frac, decimales, L);
  return true;
}
}  // namespace

std::string formatNombre(double x, const std::string& loc, int decimales) {
  std::string rapide;
  if (std::isfinite(x) && formatRapide(x, std::clamp(decimales, 0, 20), localeDe(loc), rapide)) return rapide;
  return formatNombreDecimal(x, loc, decimales);
}

std::string formatNombreDecimal(double x, const std::string& loc, int decimales) {
  Locale L = localeDe(loc);
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
  if (decimales < 0) decimales = 0;
  if (decimales > 20) decimales = 20;
  Decimale d = decimaleCourte(x);
  // Integer and fraction digit strings of the shortest decimal, then rounded
  // half away from zero at `decimales` digits, as ICU does.
  std::string entier, frac;
  if (!d.chiffres.empty()) {
    int n = d.exposant;
    const std::string& c = d.chiffres;
    if (n <= 0) {
      entier = "0";
      frac = std::string(-n, '0') + c;
    } else if (n >= static_cast<int>(c.size())) {
      entier = c + std::string(n - c.size(), '0');
    } else {
      entier = c.substr(0, n);
      frac = c.substr(n);
    }
  } else {
    entier = "0";
  }
  bool arrondiHaut = static_cast<int>(frac.size()) > decimales && frac[decimales] >= '5';
  if (static_cast<int>(frac.size()) < decimales) frac += std::string(decimales - frac.size(), '0');
  frac = frac.substr(0, decimales);
  if (arrondiHaut) {
    std::string tout = entier + frac;
    int i = static_cast<int>(tout.size()) - 1;
    while (i >= 0) {
      if (tout[i] == '9') {
        tout[i] = '0';
        --i;
      } else {
        tout[i]++;
        break;
      }
    }
    if (i < 0) tout.insert(tout.begin(), '1');
    entier = tout.substr(0, tout.size() - decimales);
    frac = tout.substr(tout.size() - decimales);
  }
  return ecrire(d.negatif, entier, frac, decimales, L);
}

double plafondQuotient(double q) {
  if (!std::isfinite(q)) return 0;
  return std::ceil(q - 1e-9);
}

double arrondiCentime(double x) {
  if (!std::isfinite(x)) return 0;
  // Math.round rounds halves towards +infinity, also for negative values.
  double v = x * 100;
  double r = std::floor(v);
  if (v - r >= 0.5) r += 1;
  return r / 100;
}

}  // namespace qv
