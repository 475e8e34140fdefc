// Lenient reading of a stored record text. The page's own JSON.parse accepts
// things the engine's parser refuses (lone surrogates, numbers beyond a double);
// refusing the whole record for one such character would lose everything the
// installer typed.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "projet_interne.hpp"

namespace qv {

namespace {

// Returns 0 to 0xFFFF, or -1 when fewer than four characters remain or one is no hex digit.
// Callers only compare the result with surrogate ranges, so -1 falls through to their plain case.
int hex4(const std::string& t, size_t i) {
  if (i + 4 > t.size()) return -1;
  int v = 0;
  for (size_t k = i; k < i + 4; ++k) {
    char c = t[k];
    v <<= 4;
    if (c >= '0' && c <= '9') v |= c - '0';
    else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
    else return -1;
  }
  return v;
}

// Length of a valid UTF-8 sequence starting at i, 0 when invalid.
size_t longueurUtf8(const std::string& t, size_t i) {
  // Past the end this reads 0, which is no continuation byte, so a sequence cut off by the end of
  // the text counts as invalid.
  auto b = [&](size_t k) { return k < t.size() ? static_cast<unsigned char>(t[k]) : 0u; };
  unsigned c = b(i);
  auto suite = [&](size_t k) { unsigned x = b(k); return x >= 0x80 && x <= 0xBF; };
  if (c >= 0xC2 && c <= 0xDF) return suite(i + 1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    unsigned c1 = b(i + 1);
    // The second byte has a narrower range after two lead bytes: below A0 after E0 would be an
    // overlong form, above 9F after ED an encoded surrogate.
    unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
    return c1 >= lo && c1 <= hi && suite(i + 2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    unsigned c1 = b(i + 1);
    // F0 needs at least 90 to rule out overlong forms; F4 stops at 8F because U+10FFFF is the last
    // code point.
    unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
    return c1 >= lo && c1 <= hi && suite(i + 2) && suite(i + 3) ? 4 : 0;
  }
  return 0;
}

// One pass with a single state, inside or outside a string. Only what is listed here gets
// replaced; structural errors are copied through, so the result may still fail to parse.
std::string assainir(const std::string& t) {
  std::string out;
  out.reserve(t.size() + 16);
  bool chaine = false;
  size_t i = 0;
  const size_t n = t.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(t[i]);
    if (chaine) {
      if (c == '"') {
        chaine = false;
        out.push_back('"');
        ++i;
      } else if (c == '\\') {
        int u = (i + 1 < n && t[i + 1] == 'u') ? hex4(t, i + 2) : -1;
        if (u >= 0xD800 && u <= 0xDBFF) {
          int bas = (i + 7 < n && t[i + 6] == '\\' && t[i + 7] == 'u') ? hex4(t, i + 8) : -1;
          if (bas >= 0xDC00 && bas <= 0xDFFF) {
            out.append(t, i, 12);
            i += 12;
          } else {
            out += "\\ufffd";
            i += 6;
          }
        } else if (u >= 0xDC00 && u <= 0xDFFF) {
          out += "\\ufffd";
          i += 6;
        } else {
          // Taking the backslash with its next character keeps an escaped quote from ending the
          // string. The minimum covers a backslash that is the last character.
          size_t k = std::min<size_t>(2, n - i);
          out.append(t, i, k);
          i += k;
        }
      } else if (c < 0x20) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\u%04x", c);
        out += buf;
        ++i;
      } else if (c >= 0x80) {
        size_t k = longueurUtf8(t, i);
        if (k == 0) {
          out += "\xEF\xBF\xBD";
          ++i;
        } else {
          out.append(t, i, k);
          i += k;
        }
      } else {
        out.push_back(static_cast<char>(c));
        ++i;
      }
    } else if (c == '"') {
      chaine = true;
      out.push_back('"');
      ++i;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      size_t j = i + 1;
      while (j < n && ((t[j] >= '0' && t[j] <= '9') || t[j] == '.' || t[j] == 'e' || t[j] == 'E' ||
                       t[j] == '+' || t[j] == '-'))
        ++j;
      // The original digits are kept rather than rewritten from the double. Only an overflow such
      // as 1e999 turns into null.
      std::string nombre = t.substr(i, j - i);
      double v = std::strtod(nombre.c_str(), nullptr);
      out += std::isfinite(v) ? nombre : std::string("null");
      i = j;
    } else {
      out.push_back(static_cast<char>(c));
      ++i;
    }
  }
  return out;
}

// Deepest nesting of brackets outside strings.
size_t imbrication(const std::string& t) {
  size_t d = 0, max = 0;
  bool chaine = false;
  for (size_t i = 0; i < t.size(); ++i) {
    char c = t[i];
    if (chaine) {
      if (c == '\\') ++i;
      else if (c == '"') chaine = false;
    } else if (c == '"') {
      chaine = true;
    } else if (c == '[' || c == '{') {
      // Brackets inside strings don't count, so [{"a":"["}] gives 2.
      if (++d > max) max = d;
    } else if ((c == ']' || c == '}') && d > 0) {
      --d;
    }
  }
  return max;
}

}  // namespace

// The strict parse comes first, so a text it accepts is never altered. The result can still be
// discarded after the repair, and callers must test for that.
Json lireTexteProjet(const std::string& texte) {
  // The parser copies nested values recursively while it builds objects; a
  // text nested deeper than any record could be would exhaust the stack.
  if (imbrication(texte) > kImbricationTexteMax) return Json(Json::value_t::discarded);
  Json j = parseJson(texte);
  if (!j.is_discarded()) return j;
  return parseJson(assainir(texte));
}

// Walks with its own stack, so deep values don't use up the call stack. A scalar counts as 1, so
// [[1]] gives 3.
size_t profondeur(const Json& v) {
  size_t max = 0;
  std::vector<std::pair<const Json*, size_t>> pile{{&v, 1}};
  while (!pile.empty()) {
    auto [j, d] = pile.back();
    pile.pop_back();
    if (d > max) max = d;
    if (j->is_structured())
      for (const auto& e : *j) pile.emplace_back(&e, d + 1);
  }
  return max;
}

}  // namespace qv
