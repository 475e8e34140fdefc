// The engine's JSON reader and writer against the library's own: the same
// value (kinds of numbers and bits of doubles included) for every text, the
// same bytes for every value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "json.hpp"

using qv::Json;

namespace {

// Equal kinds all the way down, doubles to the bit, members in order.
bool memeValeur(const Json& a, const Json& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case Json::value_t::object: {
      const auto& x = a.get_ref<const Json::object_t&>();
      const auto& y = b.get_ref<const Json::object_t&>();
      if (x.size() != y.size()) return false;
      for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
        if (i->first != j->first || !memeValeur(i->second, j->second)) return false;
      return true;
    }
    case Json::value_t::array:
      if (a.size() != b.size()) return false;
      for (size_t i = 0; i < a.size(); ++i)
        if (!memeValeur(a[i], b[i])) return false;
      return true;
    case Json::value_t::number_float: {
      const double x = a.get<double>(), y = b.get<double>();
      return std::memcmp(&x, &y, sizeof x) == 0;
    }
    case Json::value_t::discarded: return true;
    default: return a == b;
  }
}

std::string dumpBibliotheque(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

void commeLaBibliotheque(const std::string& texte) {
  const Json lu = qv::parseJson(texte);
  const Json attendu = Json::parse(texte, nullptr, false);
  ASSERT_TRUE(memeValeur(lu, attendu)) << texte;
  if (!lu.is_discarded()) {
    EXPECT_EQ(qv::texteJson(lu), dumpBibliotheque(lu)) << texte;
  }
}

}  // namespace

TEST(JsonTexte, LuCommeLaBibliotheque) {
  const char* textes[] = {
      // Numbers: the kind (unsigned, signed, double) and the bits.
      "0", "-0", "-0.0", "0.0", "1", "-1", "18446744073709551615", "18446744073709551616", "-9223372036854775808",
      "-9223372036854775809", "123456789012345678901234567890", "0.1", "0.3", "1.6", "-2.5e-3", "1E5", "1e+5",
      "1e22", "1e23", "3e-22", "3e-23", "9007199254740993", "9007199254740993.0", "0.30000000000000004",
      "1.7976931348623157e308", "4.9e-324", "2.2250738585072014e-308", "1e-400", "0.000000000000000000001",
      "12345678901234567890.5", "0.1234567890123456789012", "1.5e00000000000000000001",
      // Refused as numbers.
      "1e400", "-1e400", "01", "1.", ".5", "-", "+1", "1e", "1e+", "0x10", "NaN", "Infinity",
      // Texts: escapes, surrogate pairs, UTF-8 as it is, refusals.
      R"("")", R"("abc")", R"("\"\\\/\b\f\n\r\t")", R"("\u00e9\u20AC")", R"("\ud83d\ude00")", R"("\u0000x")",
      R"("\ud83d")", R"("\ude00")", R"("\ud83d\u0041")", R"("\x")", R"("\u12")", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\x7f\"",
      "\"\xc3\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xff\"", "\"a\x01\"", "\"a\tb\"", "\"abc",
      // Structure.
      "[]", "{}", " [ 1 , [ ] , { } , \"a\" , true , false , null ] ", "\t\r\n{\"a\":1}\n", R"({"a":1,"b":2,"a":3})",
      R"({"a":{"b":[1,{"c":null}]}})", "[1,]", "{\"a\":1,}", "[1 2]", "{\"a\" 1}", "{1:2}", "[1]x", "[1] [2]", "",
      " ", "tru", "nul", "true false", "\xef\xbb\xbf{\"a\":1}", "\xef\xbb{}", "// x\n1", "[\"a\"\x00]",
  };
  for (const char* t : textes) commeLaBibliotheque(t);
  // Objects of many members, keys repeated before and after the reader indexes them.
  for (int n : {15, 16, 17, 40, 300}) {
    std::string o = "{";
    for (int i = 0; i < n; ++i) o += "\"k" + std::to_string(i % (n - n / 4)) + "\":" + std::to_string(i) + ",";
    commeLaBibliotheque(o + "\"k0\":[1,{\"k1\":2,\"k1\":3}]}");
  }
  // A text holding a NUL byte, and nesting beyond what the fast path takes.
  commeLaBibliotheque(std::string("[1,\0]", 5));
  for (int d : {2, 499, 500, 501, 1500}) {
    commeLaBibliotheque(std::string(static_cast<size_t>(d), '[') + std::string(static_cast<size_t>(d), ']'));
    std::string o;
    for (int i = 0; i < d; ++i) o += "{\"k\":";
    commeLaBibliotheque(o + "0" + std::string(static_cast<size_t>(d), '}'));
  }
}

TEST(JsonTexte, NombresEtTextesAuHasard) {
  std::mt19937_64 g(17);
  auto chiffres = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('0' + g() % 10);
    return s;
  };
  for (int k = 0; k < 20000; ++k) {
    std::string s = g() % 2 ? "-" : "";
    s += chiffres(1 + static_cast<int>(g() % 21));
    if (g() % 2) s += "." + chiffres(1 + static_cast<int>(g() % 20));
    if (g() % 3 == 0) s += std::string(g() % 2 ? "e-" : "E") + std::to_string(g() % 330);
    commeLaBibliotheque("[" + s + "]");
  }
  // Doubles as other programs write them, 12 to 20 significant digits at every scale.
  for (int k = 0; k < 20000; ++k) {
    double x = std::ldexp(static_cast<double>(g() >> 11), static_cast<int>(g() % 200) - 130);
    char t[64];
    std::snprintf(t, sizeof t, k % 3 ? "[%.*g]" : "[%.*e]", 12 + static_cast<int>(g() % 9), x);
    commeLaBibliotheque(t);
  }
  const char* morceaux[] = {"\\u00e9", "\\ud83d\\ude00", "\\ud83d", "\\n", "\xc3\xa9", "\xe2\x82\xac", "\xc3", "\xed\xa0\x80", "\x01"};
  for (int k = 0; k < 20000; ++k) {
    std::string s = "\"";
    for (int i = static_cast<int>(g() % 10); i > 0; --i) {
      const auto c = g() % 6;
      if (c < 3) s += static_cast<char>(0x20 + g() % 95);
      else if (c < 5) s += morceaux[g() % (sizeof morceaux / sizeof *morceaux)];
      else s += static_cast<char>(g() % 256);
    }
    commeLaBibliotheque("{" + s + "\":" + s + "\"}");
  }
}

TEST(JsonTexte, EcritCommeLaBibliotheque) {
  std::mt19937_64 g(23);
  for (int k = 0; k < 20000; ++k) {
    const std::uint64_t bits = g();
    double x;
    std::memcpy(&x, &bits, sizeof x);  // every kind of double, NaN and infinities included
    std::string s;
    for (int i = static_cast<int>(g() % 12); i > 0; --i) s += static_cast<char>(g() % 256);  // invalid UTF-8 too
    const Json v = {{"x", x},
                    {"m", static_cast<double>(static_cast<std::int64_t>(g() % 2000001) - 1000000) / 1000},
                    {"i", static_cast<std::int64_t>(g())},
                    {"u", static_cast<std::uint64_t>(g())},
                    {s, Json::array({s, nullptr, true, false, Json::object()})}};
    ASSERT_EQ(qv::texteJson(v), dumpBibliotheque(v));
  }
  EXPECT_EQ(qv::texteJson(Json(Json::value_t::discarded)), dumpBibliotheque(Json(Json::value_t::discarded)));
}
