// The engine's JSON objects keep an index of their keys once large; everything
// they show must stay what the library's ordered objects show. Each test runs
// the same steps on qv::Json and on nlohmann::ordered_json and compares what
// both give, step by step.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json.hpp"

namespace {

using Lib = nlohmann::ordered_json;
using qv::Json;

// Small objects stay under the index's threshold, large ones pass it.
constexpr std::size_t kSeuil = qv::Json::object_t::kSeuil, kPetit = 5, kGrand = 3 * kSeuil + 7;

// Builds the starting object of most cases. 37 and 1000 share no factor, so the keys are distinct
// for n up to 1000 and come in no sorted order: i = 1 gives m37, i = 28 gives m36. Past 1000 the
// keys would repeat and the object would hold fewer than n members.
template <class J>
J remplie(std::size_t n) {
  J o = J::object();
  for (std::size_t i = 0; i < n; ++i) o["m" + std::to_string(i * 37 % 1000)] = i;
  return o;
}

// Reaches the vector under the object's map, so that an `emplace_back` through it bypasses the
// map's own methods. It needs `object_t` to derive from its `Container`, and `o` to be an object
// already, since `get_ref` throws on another type.
template <class J>
typename J::object_t::Container& vecteur(J& o) {
  return static_cast<typename J::object_t::Container&>(o.template get_ref<typename J::object_t&>());
}

// What a list of keys looks like in `o`: found or not, and the value found.
template <class J>
std::string vus(const J& o, const std::vector<std::string>& cles) {
  // Each key is looked up three ways, with a string, a `string_view` and a C string, so the key
  // overloads are compared too. A key holding 4 gives "a=4+1 ", a missing one "b=absent-0 ".
  std::string r;
  for (const auto& k : cles) {
    auto it = o.find(k);
    r += k + (it == o.end() ? "=absent" : "=" + it->dump());
    r += o.contains(std::string_view(k)) ? "+" : "-";
    r += std::to_string(o.count(k.c_str())) + " ";
  }
  return r;
}

// One behaviour: steps on an object of `n` members, a trace of what it shows.
struct Cas {
  const char* nom;
  // Both pointers come from one template, so the two sides cannot run different steps.
  std::string (*qv)(std::size_t);
  std::string (*lib)(std::size_t);
};

// New keys must stay in insertion order, not sorted, and the second write to "a" must change its
// value without moving it: the text ends with "z":1,"a":4,"m":3.
template <class J>
std::string ordre(std::size_t n) {
  J o = remplie<J>(n);
  o["z"] = 1;
  o["a"] = 2;
  o["m"] = 3;
  o["a"] = 4;
  return o.dump() + vus(o, {"z", "a", "m", "m0", "b"});
}

template <class J>
std::string doublonsLus(std::size_t n) {
  // The closing brace is taken off so that repeated keys can be added as text; writing them
  // through `operator[]` would never give a duplicate. With n = 0 only "{" is left, hence no
  // comma.
  std::string t = remplie<J>(n).dump();
  t.pop_back();
  t += std::string(n ? "," : "") + R"("a":{"x":1},"b":2,"a":[3],"m0":"again","b":{"y":null}})";
  J o = J::parse(t);
  std::string r = o.dump() + vus(o, {"a", "b", "m0"});
  // The same text read without the library's exceptions, as the engine reads.
  J p = J::parse(t, nullptr, false);
  return r + p.dump();
}

template <class J>
std::string effacerPuisAjouter(std::size_t n) {
  J o = remplie<J>(n);
  o["a"] = 1;
  o["b"] = 2;
  // Gives "100": the first erase removes "a", the second finds nothing, and neither does the erase
  // of a key that was never there.
  std::string r = std::to_string(o.erase("a")) + std::to_string(o.erase("a")) + std::to_string(o.erase("absent"));
  // A key erased and written again goes to the end, so "a" now follows "b". An old position kept
  // for it would show in the lookups below.
  o["a"] = 3;
  o.erase("m0");
  o["m0"] = "back";
  return r + o.dump() + vus(o, {"a", "b", "m0", "m37"});
}

template <class J>
std::string effacerParPosition(std::size_t n) {
  J o = remplie<J>(n);
  o["a"] = 1;
  std::string r;
  // Erasing at the front shifts every later member by one place, the hardest case for remembered
  // positions. With n = 0 only "a" was there, so the result is the end and has no key to read.
  auto it = o.erase(o.begin());
  r += it == o.end() ? "end" : it.key();
  if (o.size() >= 3) {
    // With n = 5 the object now holds m37, m74, m111, m148 and a; the range 2 to 5 removes the
    // last three and the returned iterator is the end. Larger objects lose three members from the
    // middle instead.
    it = o.erase(std::next(o.begin(), static_cast<long>(o.size() / 2)), std::next(o.begin(), static_cast<long>(o.size() / 2 + 3)));
    r += it == o.end() ? "end" : it.key();
  }
  r += vus(o, {"m0", "m37", "m74", "a"});
  if (!o.empty()) o.erase(std::prev(o.end()));
  o["a"] = 2;
  o.erase(o.begin(), o.end());
  r += o.dump() + vus(o, {"a", "m37"});
  o["m37"] = 5;
  return r + o.dump() + vus(o, {"m37", "m74"});
}

template <class J>
std::string copierPuisModifier(std::size_t n) {
  J o = remplie<J>(n);
  J c = o;
  // From here the copy and its source must not affect each other: "m37" leaves `c` but stays in
  // `o`, and the later write of "o" must not appear in `c`.
  c["neuf"] = 1;
  c.erase("m37");
  J d;
  d = c;
  d["m37"] = "d";
  o["o"] = true;
  J e = std::move(d);
  e.erase("m0");
  std::string r = o.dump() + c.dump() + e.dump();
  for (const J* x : {&o, &c, &e}) r += vus(*x, {"m0", "m37", "neuf", "o"});
  // `J(c)` needs parentheses: with braces the library could build an array holding `c` rather than
  // a copy.
  return r + std::to_string(o == c) + std::to_string(c == c) + std::to_string(J(c) == c);
}

template <class J>
std::string echanger(std::size_t n) {
  J a = remplie<J>(n), b = J::object({{"x", 1}}), c = J::object();
  for (std::size_t i = 0; i < n + 30; ++i) c["c" + std::to_string(i)] = i;
  // Swaps happen at three levels: the JSON value's own `swap`, `std::swap`, then the maps inside.
  // Writes between them check that whatever a map keeps about its keys travels with its members.
  // After the first swap `a` is the one-member object and `b` the one with n.
  a.swap(b);
  a["y"] = 2;
  b["m0"] = "b";
  std::swap(a, b);
  auto& oa = a.template get_ref<typename J::object_t&>();
  auto& oc = c.template get_ref<typename J::object_t&>();
  oa.swap(oc);
  std::string r = a.dump() + c.dump();
  for (const J* x : {&a, &b, &c}) r += vus(*x, {"m0", "m37", "x", "y", "c0", "c9"});
  // Puts the two maps back. The call is unqualified so that the overload is found through the
  // argument types.
  swap(oa, oc);
  return r + vus(a, {"m0", "c0"}) + vus(c, {"m0", "c0"});
}

template <class J>
std::string comparer(std::size_t n) {
  J a = remplie<J>(n), b = remplie<J>(n);
  std::string r = std::to_string(a == b);
  b.erase("m0");
  // "m0" held 0 at the front and now holds 0 at the end. For n = 5 the comparisons give 0, 1, 1,
  // 0: order counts for equality, and `a` is the smaller because "m0" sorts before "m37". Moving
  // "m0" in `a` as well makes the two equal again.
  b["m0"] = 0;  // same members, another order
  r += std::to_string(a == b) + std::to_string(a != b) + std::to_string(a < b) + std::to_string(b < a);
  a.erase("m0");
  a["m0"] = 0;
  return r + std::to_string(a == b);
}

template <class J>
std::string fusionner(std::size_t n) {
  J o = remplie<J>(n), p = J::object();
  p["m0"] = "p";
  p["neuf"] = 1;
  p["m37"] = {{"x", 1}};
  // `update` overwrites values that exist, in place, whereas the range `insert` below leaves them
  // alone: "m0" ends as "p", not "q", and only "autre" is added.
  o.update(p);
  J q = J::object();
  q["m0"] = "q";
  q["autre"] = 2;
  o.insert(q.begin(), q.end());
  // "neuf" is already there with 1, so `emplace` reports false and points at the old member: `t`
  // is "01".
  auto r = o.template get_ref<typename J::object_t&>().emplace("neuf", J(9));
  std::string t = std::to_string(r.second) + r.first->second.dump();
  // Adding a pair to an object is an insert, so an existing "m74" keeps its value; it becomes 4
  // only when n is 0.
  o.push_back({"m74", 4});
  o.push_back(typename J::object_t::value_type("tout-neuf", 5));
  o += {"encore", 6};
  return t + o.dump() + vus(o, {"m0", "neuf", "autre", "m37", "m74", "tout-neuf", "encore"});
}

template <class J>
std::string vider(std::size_t n) {
  J o = remplie<J>(n);
  o.clear();
  std::string r = o.dump() + vus(o, {"m0"});
  // Refills the cleared object behind the map's back: "m0" must stay absent and the new members
  // must be found, so nothing remembered from before `clear` may survive.
  for (std::size_t i = 0; i < n + 5; ++i) vecteur(o).emplace_back("v" + std::to_string(i), J(i));
  r += vus(o, {"m0", "v0", "v3"});
  o.clear();
  for (std::size_t i = 0; i < n; ++i) o["k" + std::to_string(n - i)] = i;
  o["m0"] = 1;
  return r + o.dump() + vus(o, {"m0", "k1", "k2"});
}

template <class J>
std::string acces(std::size_t n) {
  const J o = remplie<J>(n);
  std::string r;
  for (const char* k : {"m0", "m37", "absent"}) {
    try {
      // A missing key throws, and the message goes into the trace, so both sides must give the
      // same error text too.
      r += o.at(k).dump();
    } catch (const std::exception& e) {
      r += std::string("throws:") + e.what();
    }
    r += o.value(k, -1) == -1 ? "default" : "value";
  }
  // `operator[]` on a const object requires the key to exist, hence the `contains` test for n = 0.
  return r + (o.contains("m37") ? o["m37"].dump() : "");
}

// Members appended to the vector itself, as writers that know their keys are
// new do: they are found, and a later write to one of them finds it.
template <class J>
std::string ajoutDirect(std::size_t n) {
  // n + 40 members are appended so that "d39" exists even when n is 0.
  J o = remplie<J>(n);
  for (std::size_t i = 0; i < n + 40; ++i) vecteur(o).emplace_back("d" + std::to_string(i), J(i));
  std::string r = vus(o, {"d0", "d39", "m0", "absent"});
  o["d0"] = "written";
  o["apres"] = 1;
  // Appends again after lookups and writes have run, so a map that has already taken stock of its
  // members must notice a later addition.
  vecteur(o).emplace_back("d-last", J(1));
  r += vus(o, {"d0", "d-last", "apres", "d7"});
  o.erase("d7");
  return r + o.dump() + vus(o, {"d0", "d-last", "apres", "d7", "d8"});
}

#define CAS(f) {#f, f<Json>, f<Lib>}
const Cas kCas[] = {CAS(ordre),     CAS(doublonsLus), CAS(effacerPuisAjouter), CAS(effacerParPosition),
                    CAS(copierPuisModifier), CAS(echanger), CAS(comparer), CAS(fusionner),
                    CAS(vider),     CAS(acces),       CAS(ajoutDirect)};
#undef CAS

TEST(JsonObjets, SameBehaviourAsTheLibrarysOrderedObjects) {
  for (const Cas& c : kCas)
    for (std::size_t n : {std::size_t{0}, kPetit, kSeuil - 1, kSeuil, kGrand, std::size_t{1000}}) {
      // The sizes sit on both sides of the threshold, and 1000 is the most `remplie` can fill
      // without repeating a key.
      EXPECT_EQ(c.qv(n), c.lib(n)) << c.nom << ", object of " << n << " members";
    }
}

// The map on its own: what the library keeps of a repeated key given to its
// constructors or appended by the vector's own calls (the first place is found;
// once it is erased, the next).
template <class Carte>
std::string doublonsDonnes(std::size_t n) {
  using V = typename Carte::value_type;
  using T = typename Carte::mapped_type;
  std::vector<V> membres;
  // Only n / 2 + 1 different keys are used, so they repeat: n = 4 gives k0, k1, k2, k0.
  for (std::size_t i = 0; i < n; ++i) membres.emplace_back("k" + std::to_string(i % (n / 2 + 1)), T(i));
  Carte c(membres.begin(), membres.end());
  Carte l{{"x", T(1)}, {"y", T(2)}, {"x", T(3)}};
  c.push_back(V("x", T(-1)));
  c.push_back(V("x", T(-2)));
  std::string r;
  auto voir = [&r](Carte& m, std::initializer_list<const char*> cles) {
    for (const char* k : cles) {
      auto it = m.find(k);
      // Records value and position, so finding the wrong duplicate shows. For n = 4 the first line
      // for `c` is "0@0 1@1 -1@4 6|".
      r += it == m.end() ? "absent " : it->second.dump() + "@" + std::to_string(it - m.begin()) + " ";
    }
    r += std::to_string(m.size()) + "|";
  };
  voir(c, {"k0", "k1", "x"});
  voir(l, {"x", "y"});
  // Erasing by key removes one member only. With n = 4, "k0" is then found as 3@2 and "x" as -2@3,
  // their second copies.
  c.erase("k0");
  c.erase("x");
  l.erase("x");
  voir(c, {"k0", "k1", "x"});
  voir(l, {"x", "y"});
  c.erase(c.begin());
  c["k1"] = T("set");
  c.emplace_back("k1", T("again"));
  voir(c, {"k0", "k1", "x"});
  c.pop_back();
  c.erase(c.begin(), std::next(c.begin(), static_cast<long>(c.size() / 2)));
  voir(c, {"k0", "k1", "x", "k2"});
  Carte d = c;
  d.erase("k1");
  voir(d, {"k1"});
  voir(c, {"k1"});
  // Copied as a string because `pop_back` destroys the member it comes from.
  const std::string dernier = c.back().first;
  c.pop_back();
  voir(c, {dernier.c_str()});
  c[dernier] = T("after pop");
  voir(c, {dernier.c_str()});
  return r;
}

TEST(JsonObjets, RepeatedKeysGivenToTheMapItself) {
  for (std::size_t n : {std::size_t{4}, kGrand, std::size_t{500}})
    EXPECT_EQ(doublonsDonnes<Json::object_t>(n), doublonsDonnes<Lib::object_t>(n)) << n << " members";
}

// The library's map cannot be assigned (its keys are const); this one can.
TEST(JsonObjets, MapAssignedACopy) {
  const Json o = remplie<Json>(kGrand);
  Json::object_t a = o.get_ref<const Json::object_t&>(), b{{"x", Json(1)}};
  // After the assignment `a` is changed and `b` must still show the old members; the move further
  // down then hands over the changed ones, order included.
  b = a;
  a.erase("m0");
  a["neuf"] = 1;
  EXPECT_EQ(b.size(), kGrand);
  EXPECT_EQ(b.count("m0"), 1u);
  EXPECT_EQ(b.count("neuf"), 0u);
  EXPECT_EQ(a.find("m37")->second, b.at("m37"));
  b = std::move(a);
  EXPECT_EQ(b.count("m0"), 0u);
  EXPECT_EQ(b.count("neuf"), 1u);
  EXPECT_EQ(std::prev(b.end())->first, "neuf");
}

// A large object finds each of its keys and none other: with this many keys,
// some absent ones share a hash with present ones.
TEST(JsonObjets, LargeObjectFindsItsKeysAndNoOther) {
  constexpr int n = 200000;
  std::string t = "{";
  for (int i = 0; i < n; ++i) t += (i ? ",\"p" : "\"p") + std::to_string(i) + "\":" + std::to_string(i);
  Json o = qv::parseJson(t + "}");
  ASSERT_EQ(o.size(), std::size_t{n});
  int trouves = 0, intrus = 0;
  for (int i = 0; i < n; ++i) {
    auto it = o.find("p" + std::to_string(i));
    trouves += it != o.end() && *it == i;
    // Two absent keys per round: another prefix, and the same prefix with numbers past the last
    // one.
    intrus += o.contains("q" + std::to_string(i)) + o.contains("p" + std::to_string(i + n));
  }
  EXPECT_EQ(trouves, n);
  EXPECT_EQ(intrus, 0);
  EXPECT_EQ(o.begin().key(), "p0");
  EXPECT_EQ(std::prev(o.end()).key(), "p" + std::to_string(n - 1));
}

TEST(JsonObjets, ParseJsonReadsTheTextItIsGiven) {
  const std::string t = R"({"a":[1,2],"b":{"a":1,"a":2}}trailing)";
  // The view stops before the 8 letters of "trailing", so the parser must respect its length and
  // not read on in the underlying string. The repeated "a" keeps its last value.
  EXPECT_EQ(qv::parseJson(std::string_view(t).substr(0, t.size() - 8)).dump(), R"({"a":[1,2],"b":{"a":2}})");
  EXPECT_TRUE(qv::parseJson(t).is_discarded());
  EXPECT_TRUE(qv::parseJson("{\"a\":").is_discarded());
}

// ---- Random sequences of operations, the library as the model ---------------

struct Alea {
  std::uint64_t s;
  // Returns 0 to n - 1, so n must not be zero. The high bits are used because the low bits of such
  // a generator repeat with short periods.
  std::uint32_t operator()(std::uint32_t n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>((s >> 33) % n);
  }
};

// The trace of one sequence: one line per step, what it did and what was seen.
template <class J>
std::vector<std::string> deroulement(std::uint64_t graine, int pas) {
  // Both instantiations must draw the same numbers in the same order. Some draws depend on the
  // object's size, so after a first difference the two sequences may drift apart, and only the
  // first mismatch is telling.
  Alea alea{graine};
  // Few keys for small objects (hits and repeats), many for large ones.
  const std::uint32_t cles = graine % 3 == 0 ? 12 : graine % 3 == 1 ? 60 : 400;
  auto cle = [&] { return "k" + std::to_string(alea(cles)); };
  std::vector<std::string> trace;
  J o = J::object(), gardee = J::object();
  for (int p = 0; p < pas; ++p) {
    std::string quoi;
    const std::uint32_t op = alea(100);
    if (op < 35) {
      std::string k = cle();
      quoi = "set " + k;
      o[k] = p;
    } else if (op < 45) {
      std::string k = cle();
      auto r = o.template get_ref<typename J::object_t&>().emplace(k, J(p));
      quoi = "emplace " + k + std::to_string(r.second);
    } else if (op < 55) {
      std::string k = cle();
      quoi = "erase " + k + std::to_string(o.erase(k));
    } else if (op < 60 && !o.empty()) {
      // On an empty object, draws 55 to 62 fail both position branches and fall through to keeping
      // a copy.
      auto it = std::next(o.begin(), static_cast<long>(alea(static_cast<std::uint32_t>(o.size()))));
      // The key is read before the erase, which invalidates the iterator.
      quoi = "erase at " + it.key();
      it = o.erase(it);
      quoi += it == o.end() ? " end" : " then " + it.key();
    } else if (op < 63 && !o.empty()) {
      // `b` may equal the size, so a range can reach the end; `a` equal to `b` is an empty range
      // that must change nothing.
      auto a = alea(static_cast<std::uint32_t>(o.size())), b = alea(static_cast<std::uint32_t>(o.size()) + 1);
      if (a > b) std::swap(a, b);
      quoi = "erase range " + std::to_string(a) + "-" + std::to_string(b);
      o.erase(std::next(o.begin(), a), std::next(o.begin(), b));
    } else if (op < 68) {
      quoi = "keep a copy";
      gardee = o;
    } else if (op < 71) {
      quoi = "back to the copy, the copy modified";
      // `c` is taken before `gardee` changes, so the write must not show in `o`.
      J c = gardee;
      gardee[cle()] = "changed";
      o = std::move(c);
    } else if (op < 74) {
      quoi = "update";
      J u = J::object();
      for (int i = 0; i < 3; ++i) u[cle()] = -p;
      o.update(u);
    } else if (op < 77) {
      quoi = "read back";
      o = J::parse(o.dump());
    } else if (op < 79) {
      // The step number makes the key new, which a direct append requires, as it does not look for
      // an existing one.
      std::string k = "direct" + std::to_string(p);
      quoi = "append directly " + k;
      vecteur(o).emplace_back(k, J(p));
    } else if (op < 80) {
      quoi = "clear";
      o.clear();
    } else if (op < 82) {
      quoi = "grow";
      for (std::uint32_t i = 0, n = alea(120); i < n; ++i) o[cle()] = i;
    } else {
      std::vector<std::string> lues;
      for (int i = 0; i < 4; ++i) lues.push_back(cle());
      quoi = "look up " + vus(std::as_const(o), lues);
      try {
        quoi += o.at(lues[0]).dump();
      } catch (const std::exception& e) {
        quoi += e.what();
      }
    }
    trace.push_back(quoi + " -> " + o.dump() + " " + std::to_string(o.size()));
  }
  // Every key still there is found at its place, every one gone is not.
  std::size_t i = 0;
  // Looking up each key must lead back to the very member it was read from, not merely to an equal
  // value.
  for (auto it = o.begin(); it != o.end(); ++it, ++i)
    trace.push_back(it.key() + "@" + std::to_string(i) + "=" + std::to_string(o.find(it.key()) == it));
  for (std::uint32_t k = 0; k < cles; ++k) trace.push_back(vus(o, {"k" + std::to_string(k)}));
  return trace;
}

TEST(JsonObjets, RandomOperationsAgreeWithTheLibrary) {
  for (std::uint64_t graine = 1; graine <= 60; ++graine) {
    const auto attendu = deroulement<Lib>(graine, 250), obtenu = deroulement<Json>(graine, 250);
    // Checked first because the loop indexes both traces by the library's length.
    ASSERT_EQ(obtenu.size(), attendu.size());
    for (std::size_t i = 0; i < attendu.size(); ++i)
      ASSERT_EQ(obtenu[i], attendu[i]) << "seed " << graine << ", step " << i;
  }
}

}  // namespace
