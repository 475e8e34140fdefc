// JSON text in and out, as the library reads and writes it, faster.
//
// The reader takes the common path of well-formed text itself and hands
// anything else (a fault, a byte-order mark, nesting beyond kProfondeurMax) to
// the library's parser, so that odd text gets the library's own answer.
// Numbers are those of the library: integers without fraction or exponent (a
// minus sign makes a signed one), beyond 64 bits a double; a double is strtod's
// correctly rounded value: from a short significand and a small power of ten
// directly (the rounded quotient or product of two exact doubles), from up to
// 19 digits and a power of ten within 10^±21 by exact 128-bit arithmetic,
// otherwise from strtod itself.
//
// The writer gives the bytes of dump() without indent, non-ASCII characters
// as they are and invalid UTF-8 replaced: a text with an invalid byte is
// written by the library itself.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "json.hpp"

namespace qv {

namespace {

constexpr int kProfondeurMax = 500;

const double kPuissances10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

__extension__ typedef unsigned __int128 u128;

int bitsDe(u128 n) {
  int b = 0;
  while (n >> 64) n >>= 64, b += 64;
  auto v = static_cast<std::uint64_t>(n);
  while (v) v >>= 1, ++b;
  return b;
}

// The double nearest to q × 2^e2 (q of 56 bits or more, below 2^127), ties to
// even, `auDessus` telling that the true value lies a little above q × 2^e2.
double arrondi(u128 q, int e2, bool auDessus) {
  const int retire = bitsDe(q) - 53;
  std::uint64_t m = static_cast<std::uint64_t>(q >> retire);
  const u128 bas = q & ((u128(1) << retire) - 1), moitie = u128(1) << (retire - 1);
  if (bas > moitie || (bas == moitie && (auDessus || (m & 1)))) ++m;
  return std::ldexp(static_cast<double>(m), retire + e2);  // m ≤ 2^53: exact
}

// w × 10^q correctly rounded, for a significand below 2^64 and -21 ≤ q ≤ 19;
// false outside (strtod decides).
bool exactement(std::uint64_t w, int q, double& x) {
  if (w == 0 || q < -21 || q > 19) return false;
  u128 p10 = 1;
  for (int i = 0; i < (q < 0 ? -q : q); ++i) p10 *= 10;
  if (q >= 0) {
    const u128 n = u128(w) * p10;  // below 2^64 × 10^19 < 2^128
    if (bitsDe(n) <= 53) {
      x = static_cast<double>(static_cast<std::uint64_t>(n));
      return true;
    }
    // At least 56 bits to round from: shift up what is short.
    const int haut = std::max(0, 56 - bitsDe(n));
    x = arrondi(n << haut, -haut, false);
    return true;
  }
  // w / 10^-q: a quotient of 56 or 57 bits and the remainder's sign.
  int s = 56 - bitsDe(w) + bitsDe(p10);
  u128 num = u128(w), den = p10;
  if (s >= 0) num <<= s;
  else den <<= -s;
  const u128 quotient = num / den;
  x = arrondi(quotient, -s, num % den != 0);
  return true;
}

// Length of the well-formed UTF-8 sequence at p (its first byte at least
// 0x80), 0 when it is not one.
inline size_t sequenceUtf8(const unsigned char* p, const unsigned char* fin) {
  const unsigned char c = *p;
  auto suite = [&](size_t i, unsigned char bas, unsigned char haut) {
    return p + i < fin && p[i] >= bas && p[i] <= haut;
  };
  if (c >= 0xC2 && c <= 0xDF) return suite(1, 0x80, 0xBF) ? 2 : 0;
  if (c == 0xE0) return suite(1, 0xA0, 0xBF) && suite(2, 0x80, 0xBF) ? 3 : 0;
  if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return suite(1, 0x80, 0xBF) && suite(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xED) return suite(1, 0x80, 0x9F) && suite(2, 0x80, 0xBF) ? 3 : 0;
  if (c == 0xF0) return suite(1, 0x90, 0xBF) && suite(2, 0x80, 0xBF) && suite(3, 0x80, 0xBF) ? 4 : 0;
  if (c >= 0xF1 && c <= 0xF3) return suite(1, 0x80, 0xBF) && suite(2, 0x80, 0xBF) && suite(3, 0x80, 0xBF) ? 4 : 0;
  if (c == 0xF4) return suite(1, 0x80, 0x8F) && suite(2, 0x80, 0xBF) && suite(3, 0x80, 0xBF) ? 4 : 0;
  return 0;
}

// ---- Reading ------------------------------------------------------------------

class Lecteur {
 public:
  explicit Lecteur(std::string_view t)
      : p_(reinterpret_cast<const unsigned char*>(t.data())), fin_(p_ + t.size()) {}

  // The whole text as one value; false on anything the fast path leaves to the library.
  bool document(Json& out) {
    if (p_ < fin_ && *p_ == 0xEF) return false;  // byte-order mark
    if (!valeur(out, 0)) return false;
    blancs();
    return p_ == fin_;
  }

 private:
  const unsigned char* p_;
  const unsigned char* fin_;
  std::string jeton_;

  void blancs() {
    while (p_ < fin_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  bool mot(const char* m, size_t n) {
    if (static_cast<size_t>(fin_ - p_) < n || std::memcmp(p_, m, n) != 0) return false;
    p_ += n;
    return true;
  }

  bool valeur(Json& out, int profondeur) {
    blancs();
    if (p_ == fin_) return false;
    switch (*p_) {
      case '{': return objet(out, profondeur + 1);
      case '[': return tableau(out, profondeur + 1);
      case '"': {
        ++p_;
        out = Json::string_t();
        return texte(out.get_ref<Json::string_t&>());
      }
      case 't':
        if (!mot("true", 4)) return false;
        out = true;
        return true;
      case 'f':
        if (!mot("false", 5)) return false;
        out = false;
        return true;
      case 'n':
        if (!mot("null", 4)) return false;
        out = nullptr;
        return true;
      default:
        return nombre(out);
    }
  }

  bool objet(Json& out, int profondeur) {
    if (profondeur > kProfondeurMax) return false;
    ++p_;
    out = Json::object();
    auto& o = out.get_ref<Json::object_t&>();
    blancs();
    if (p_ < fin_ && *p_ == '}') {
      ++p_;
      return true;
    }
    std::string cle;
    for (;;) {
      blancs();
      if (p_ == fin_ || *p_ != '"') return false;
      ++p_;
      cle.clear();
      if (!texte(cle)) return false;
      blancs();
      if (p_ == fin_ || *p_ != ':') return false;
      ++p_;
      // A repeated key takes the later value in the first one's place, as the
      // library does (a large object finds its keys by its index).
      Json& v = o.emplace(cle, Json()).first->second;
      v = Json();
      if (!valeur(v, profondeur)) return false;
      blancs();
      if (p_ == fin_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == '}') {
        ++p_;
        return true;
      }
      return false;
    }
  }

  bool tableau(Json& out, int profondeur) {
    if (profondeur > kProfondeurMax) return false;
    ++p_;
    out = Json::array();
    auto& a = out.get_ref<Json::array_t&>();
    blancs();
    if (p_ < fin_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      a.emplace_back();
      if (!valeur(a.back(), profondeur)) return false;
      blancs();
      if (p_ == fin_) return false;
      if (*p_ == ',') {
        ++p_;
        continue;
      }
      if (*p_ == ']') {
        ++p_;
        return true;
      }
      return false;
    }
  }

  static int hex(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  bool quatreHex(unsigned& v) {
    if (fin_ - p_ < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i) {
      int h = hex(p_[i]);
      if (h < 0) return false;
      v = v * 16 + static_cast<unsigned>(h);
    }
    p_ += 4;
    return true;
  }

  static void utf8(unsigned cp, std::string& s) {
    if (cp < 0x80) {
      s += static_cast<char>(cp);
    } else if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (cp >> 18));
      s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // The text after its opening quote, up to and past the closing one.
  bool texte(std::string& s) {
    for (;;) {
      const unsigned char* debut = p_;
      while (p_ < fin_ && *p_ >= 0x20 && *p_ != '"' && *p_ != '\\' && *p_ < 0x80) ++p_;
      if (p_ > debut) s.append(reinterpret_cast<const char*>(debut), static_cast<size_t>(p_ - debut));
      if (p_ == fin_) return false;
      const unsigned char c = *p_;
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        size_t n = sequenceUtf8(p_, fin_);
        if (n == 0) return false;
        s.append(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        continue;
      }
      // A backslash.
      if (++p_ == fin_) return false;
      switch (*p_++) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          unsigned cp = 0;
          if (!quatreHex(cp)) return false;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            unsigned bas = 0;
            if (fin_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!quatreHex(bas) || bas < 0xDC00 || bas > 0xDFFF) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (bas - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return false;
          }
          utf8(cp, s);
          break;
        }
        default: return false;
      }
    }
  }

  static bool chiffre(unsigned char c) { return c >= '0' && c <= '9'; }

  bool nombre(Json& out) {
    const unsigned char* debut = p_;
    const bool negatif = *p_ == '-';
    if (negatif) ++p_;
    if (p_ == fin_ || !chiffre(*p_)) return false;
    // Significant digits while they fit, and the power of ten they are short of.
    std::uint64_t w = 0;
    int chiffres = 0;
    bool entierDeborde = false;
    std::uint64_t entier = 0;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ < fin_ && chiffre(*p_)) {
        const unsigned d = *p_ - '0';
        if (entier > (UINT64_MAX - d) / 10) entierDeborde = true;
        else entier = entier * 10 + d;
        if (chiffres < 19) w = w * 10 + d, ++chiffres;
        else ++chiffres;
        ++p_;
      }
    }
    int exposant = 0;
    bool flottant = false;
    if (p_ < fin_ && *p_ == '.') {
      flottant = true;
      ++p_;
      if (p_ == fin_ || !chiffre(*p_)) return false;
      while (p_ < fin_ && chiffre(*p_)) {
        const unsigned d = *p_ - '0';
        if (chiffres == 0 && d == 0) {
          --exposant;  // leading zeros of a fraction
        } else if (chiffres < 19) {
          w = w * 10 + d, ++chiffres;
          --exposant;
        } else {
          chiffres = 99;  // more digits than the fast path takes
        }
        ++p_;
      }
    }
    if (p_ < fin_ && (*p_ == 'e' || *p_ == 'E')) {
      flottant = true;
      ++p_;
      bool moins = false;
      if (p_ < fin_ && (*p_ == '+' || *p_ == '-')) moins = *p_++ == '-';
      if (p_ == fin_ || !chiffre(*p_)) return false;
      int e = 0;
      while (p_ < fin_ && chiffre(*p_)) {
        if (e < 100000) e = e * 10 + (*p_ - '0');
        ++p_;
      }
      exposant += moins ? -e : e;
    }
    if (!flottant) {
      if (!negatif && !entierDeborde) {
        out = static_cast<Json::number_unsigned_t>(entier);
        return true;
      }
      if (negatif && !entierDeborde && entier <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
        out = entier == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(entier);
        return true;
      }
    } else if (chiffres <= 19 && w < (std::uint64_t(1) << 53) && exposant >= -22 && exposant <= 22) {
      double x = static_cast<double>(w);
      x = exposant >= 0 ? x * kPuissances10[exposant] : x / kPuissances10[-exposant];
      out = negatif ? -x : x;
      return true;
    } else if (double x = 0; chiffres <= 19 && exactement(w, exposant, x)) {
      out = negatif ? -x : x;
      return true;
    }
    // strtod on the token, its point written as the locale writes it, as the library does.
    jeton_.assign(reinterpret_cast<const char*>(debut), static_cast<size_t>(p_ - debut));
    const char point = *std::localeconv()->decimal_point;
    for (char& c : jeton_)
      if (c == '.') c = point;
    char* finLu = nullptr;
    errno = 0;
    double x = std::strtod(jeton_.c_str(), &finLu);
    if (finLu != jeton_.c_str() + jeton_.size() || !std::isfinite(x)) return false;
    out = x;
    return true;
  }
};

// ---- Writing ------------------------------------------------------------------

void ecrireTexte(const std::string& s, std::string& o) {
  const size_t debut = o.size();
  o += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* fin = p + s.size();
  while (p < fin) {
    const auto* run = p;
    while (p < fin && *p >= 0x20 && *p != '"' && *p != '\\' && *p < 0x80) ++p;
    if (p > run) o.append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
    if (p == fin) break;
    const unsigned char c = *p;
    if (c >= 0x80) {
      size_t n = sequenceUtf8(p, fin);
      if (n == 0) {
        // Invalid UTF-8: the library's replacement, byte for byte.
        o.resize(debut);
        o += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
      }
      o.append(reinterpret_cast<const char*>(p), n);
      p += n;
      continue;
    }
    ++p;
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\b': o += "\\b"; break;
      case '\t': o += "\\t"; break;
      case '\n': o += "\\n"; break;
      case '\f': o += "\\f"; break;
      case '\r': o += "\\r"; break;
      default: {
        static const char kHex[] = "0123456789abcdef";
        char u[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
        o.append(u, 6);
      }
    }
  }
  o += '"';
}

// Numbers apart, so that the frames of the nesting stay small.
[[gnu::noinline]] void ecrireNombre(const Json& v, std::string& o) {
  char tampon[64];
  char* fin = tampon;
  switch (v.type()) {
    case Json::value_t::number_integer:
      fin = std::to_chars(tampon, tampon + sizeof tampon, v.get<Json::number_integer_t>()).ptr;
      break;
    case Json::value_t::number_unsigned:
      fin = std::to_chars(tampon, tampon + sizeof tampon, v.get<Json::number_unsigned_t>()).ptr;
      break;
    default: {
      const double x = v.get<double>();
      if (!std::isfinite(x)) {
        o += "null";
        return;
      }
      fin = nlohmann::detail::to_chars(tampon, tampon + sizeof tampon, x);
    }
  }
  o.append(tampon, fin);
}

void ecrireValeur(const Json& v, std::string& o) {
  switch (v.type()) {
    case Json::value_t::object: {
      const auto& m = v.get_ref<const Json::object_t&>();
      if (m.empty()) {
        o += "{}";
        return;
      }
      char sep = '{';
      for (const auto& [k, x] : m) {
        o += sep;
        sep = ',';
        ecrireTexte(k, o);
        o += ':';
        ecrireValeur(x, o);
      }
      o += '}';
      return;
    }
    case Json::value_t::array: {
      const auto& a = v.get_ref<const Json::array_t&>();
      if (a.empty()) {
        o += "[]";
        return;
      }
      char sep = '[';
      for (const auto& x : a) {
        o += sep;
        sep = ',';
        ecrireValeur(x, o);
      }
      o += ']';
      return;
    }
    case Json::value_t::string: ecrireTexte(v.get_ref<const Json::string_t&>(), o); return;
    case Json::value_t::boolean: o += v.get<bool>() ? "true" : "false"; return;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: ecrireNombre(v, o); return;
    case Json::value_t::null: o += "null"; return;
    case Json::value_t::discarded: o += "<discarded>"; return;
    case Json::value_t::binary: o += v.dump(-1, ' ', false, Json::error_handler_t::replace); return;
  }
}

}  // namespace

Json parseJson(std::string_view text) {
  Json v;
  if (Lecteur(text).document(v)) return v;
  return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

std::string texteJson(const Json& v) {
  std::string o;
  o.reserve(256);
  ecrireValeur(v, o);
  return o;
}

}  // namespace qv
