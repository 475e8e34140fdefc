/*
 * Turns UTF-8 text into forms that can be compared, hashed or used as identifiers. One decoding
 * loop feeds code points to a callback, which either builds UTF-16 or folds characters through a
 * table built once and shared by later calls. Hashing goes through the UTF-16 form first, so its
 * result depends on code units and not on bytes. The base 36 writer serves both the hash text and
 * the record identifiers.
 */
#include "texte.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace qv {

namespace {
struct Pli {
  char16_t cp;
  const char16_t* vers;
};
const Pli kPlis[] = {
#include "pliage_table.inc"
};

// Built on the first call, then reused. The map holds pointers into kPlis without copying the
// strings, and emplace keeps the first entry if a code point appears twice.
const std::unordered_map<char16_t, const char16_t*>& tablePlis() {
  static const std::unordered_map<char16_t, const char16_t*> t = [] {
    std::unordered_map<char16_t, const char16_t*> m;
    for (const Pli& p : kPlis) m.emplace(p.cp, p.vers);
    return m;
  }();
  return t;
}

// Does no checking of its own: surrogates and values above U+10FFFF must be filtered out by the
// caller.
void ajouterUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes UTF-8; invalid bytes become U+FFFD, as TextDecoder does.
template <class F>
void pourChaquePoint(const std::string& s, F f) {
  size_t i = 0, n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    uint32_t cp;
    int len;
    if (c < 0x80) {
      cp = c;
      len = 1;
    } else if ((c & 0xE0) == 0xC0) {
      cp = c & 0x1F;
      len = 2;
    } else if ((c & 0xF0) == 0xE0) {
      cp = c & 0x0F;
      len = 3;
    } else if ((c & 0xF8) == 0xF0) {
      cp = c & 0x07;
      len = 4;
    } else {
      f(0xFFFDu);
      ++i;
      continue;
    }
    // Tested before the continuation bytes are read, so the loop below stays inside the string.
    // Only the lead byte is consumed: E2 41 at the end gives U+FFFD, then A.
    if (i + len > n) {
      f(0xFFFDu);
      ++i;
      continue;
    }
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (d & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      f(0xFFFDu);
      ++i;
      continue;
    }
    f(cp);
    i += len;
  }
}
}  // namespace

std::u16string versUtf16(const std::string& utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  pourChaquePoint(utf8, [&](uint32_t cp) {
    if (cp >= 0x10000) {
      // Example: U+1F600 leaves 0xF600, whose upper bits give D83D and lower ten bits DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  });
  return out;
}

std::string versUtf8(const std::u16string& u) {
  std::string out;
  for (size_t i = 0; i < u.size(); ++i) {
    uint32_t c = u[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // A surrogate without its partner has no UTF-8 form, so it is replaced.
      c = 0xFFFD;
    }
    ajouterUtf8(out, c);
  }
  return out;
}

std::string plier(const std::string& utf8) {
  const auto& t = tablePlis();
  std::string out;
  out.reserve(utf8.size());
  pourChaquePoint(utf8, [&](uint32_t cp) {
    if (cp >= 0xAC00 && cp <= 0xD7A3) {
      // Hangul syllables decompose algorithmically into their jamo.
      uint32_t s = cp - 0xAC00;
      // Example: U+AC01 gives s = 1, hence U+1100, U+1161 and U+11A8. A remainder of 0 means no
      // final consonant.
      ajouterUtf8(out, 0x1100 + s / 588);
      ajouterUtf8(out, 0x1161 + (s % 588) / 28);
      if (s % 28) ajouterUtf8(out, 0x11A7 + s % 28);
      return;
    }
    if (cp >= 0x300 && cp <= 0x36F) return;
    if (cp < 0x10000) {
      auto it = t.find(static_cast<char16_t>(cp));
      if (it != t.end()) {
        // The replacement ends at its zero unit and is not folded again, so table entries must
        // already be in final form.
        for (const char16_t* p = it->second; *p; ++p) ajouterUtf8(out, *p);
        return;
      }
    }
    ajouterUtf8(out, cp);
  });
  return out;
}

uint64_t cyrb53(const std::string& utf8, uint32_t graine) {
  uint32_t h1 = 0xdeadbeefu ^ graine, h2 = 0x41c6ce57u ^ graine;
  for (char16_t ch : versUtf16(utf8)) {
    // Unsigned 32-bit arithmetic is required here: the products wrap modulo 2^32.
    h1 = (h1 ^ ch) * 2654435761u;
    h2 = (h2 ^ ch) * 1597334677u;
  }
  h1 = (h1 ^ (h1 >> 16)) * 2246822507u;
  h1 ^= (h2 ^ (h2 >> 13)) * 3266489909u;
  h2 = (h2 ^ (h2 >> 16)) * 2246822507u;
  // Uses h1 as already mixed above, so these steps cannot be swapped.
  h2 ^= (h1 ^ (h1 >> 13)) * 3266489909u;
  // The low 21 bits of h2 sit above the 32 bits of h1, giving at most 53 bits, which a double
  // holds exactly.
  return 4294967296ull * (2097151u & h2) + h1;
}

std::string base36(uint64_t n) {
  static const char* k = "0123456789abcdefghijklmnopqrstuvwxyz";
  if (n == 0) return "0";
  std::string s;
  while (n) {
    s.push_back(k[n % 36]);
    n /= 36;
  }
  // Digits come out lowest first: 71 yields z then 1, reversed to 1z.
  std::reverse(s.begin(), s.end());
  return s;
}

std::string cyrb53Base36(const std::string& utf8) { return base36(cyrb53(utf8)); }

std::string identifiant(double maintenantMs, const std::array<double, 4>& hasard) {
  static const char* k = "0123456789abcdefghijklmnopqrstuvwxyz";
  double t = std::isfinite(maintenantMs) && maintenantMs > 0 ? std::floor(maintenantMs) : 0;
  std::string s = base36(static_cast<uint64_t>(t));
  for (double r : hasard) {
    double v = std::isfinite(r) ? r : 0;
    // The upper clamp keeps the index at 35 or below, even for a draw of 1 or more.
    int i = static_cast<int>(std::floor(std::clamp(v, 0.0, 0.999999999) * 36));
    s.push_back(k[i]);
  }
  return s;
}

}  // namespace qv
