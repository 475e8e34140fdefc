// Fuzz target of the calculation entry: any record, of any shape, gives a
// well-formed answer with finite figures. The same checks run in two ways: a
// short mutation loop over the corpus (tests/fuzz/calcul) in the test suite
// (QV_FUZZ_N rounds, 300 by default), and under libFuzzer when built with
// QV_LIBFUZZER (bench/fuzz-calcul.sh).
#include <cmath>
#include <string>
#include <vector>

#include "fuzz_outils.hpp"
#include "api.hpp"
#include "calcul.hpp"

namespace {

using qv::Json;

// Walks arrays and object values recursively. Only floating-point values can be infinite or NaN,
// so integers, strings, booleans and nulls pass.
bool fini(const Json& v) {
  if (v.is_number_float()) return std::isfinite(v.get<double>());
  if (v.is_structured())
    for (const auto& e : v)
      if (!fini(e)) return false;
  return true;
}

// The key must be known to exist before o[k] is read: on a const object, operator[] has no defined
// result for a missing key.
bool estNombre(const Json& o, const char* k) { return o.is_object() && o.contains(k) && o[k].is_number(); }

// What must hold for the answer to one record. Returns the first broken rule, or "".
std::string verifierCalcul(const Json& projet, const std::string& lang, const std::string& loc) {
  qv::OptionsCalcul o;
  o.lang = lang;
  o.loc = loc;
  Json avant = projet;
  Json c = qv::calculer(projet, o);
  if (projet != avant) return "le projet a changé";
  if (!c.is_object()) return "la réponse n'est pas un objet";
  // This has to come before the sum check: a NaN compared with > gives false, so a NaN total would
  // pass there unnoticed.
  if (!fini(c)) return "un nombre non fini";
  for (const char* k : {"net", "adNet", "P", "nAngles", "nEsc"})
    if (!estNombre(c, k)) return std::string("« ") + k + " » n'est pas un nombre";
  // On this non-const value a missing key reads as null, which fails is_array, so absent lists and
  // lists of the wrong type are both caught here.
  if (!c["lines"].is_array() || !c["warns"].is_array()) return "listes absentes";
  double somme = 0, echelle = 0;
  for (const auto& l : c["lines"]) {
    if (!l.is_object() || !l["label"].is_string() || !l["formula"].is_string() || !estNombre(l, "m2"))
      return "ligne mal formée : " + l.dump();
    somme += l["m2"].get<double>();
    echelle += std::fabs(l["m2"].get<double>());
  }
  // The tolerance follows the sum of absolute values, because large lines can cancel out. Lines of
  // 1e9 and -1e9 give a net of 0 but a scale of 2e9, hence a tolerance of 2; the floor of 1.0
  // keeps it at 1e-9 for small records.
  if (std::fabs(somme - c["net"].get<double>()) > 1e-9 * std::max(1.0, echelle)) return "net ≠ somme des lignes";
  for (const auto& w : c["warns"])
    if (!w.is_string()) return "message qui n'est pas un texte";
  // Automatic heights and cheeks are matched to elements by position, so all three lists must have
  // the same length.
  const Json& items = c["calep"]["items"];
  if (!items.is_array() || c["hAuto"].size() != items.size() || c["jAuto"].size() != items.size())
    return "hauteurs ou joues automatiques mal alignées";
  for (const auto& pan : c["calep"]["pans"])
    if (!estNombre(pan, "len")) return "pan sans longueur";
  return "";
}

// Runs one input through the direct call in two languages, then through the text entries in a
// third, and returns the first failure or "".
std::string verifier(const std::string& texte) {
  Json lu = qv::parseJson(texte);
  // Text that does not parse is not skipped: it becomes a JSON string, so the calculation also
  // meets a record that is not an object.
  Json projet = lu.is_discarded() ? Json(texte) : lu;
  for (const auto& [lang, loc] : {std::pair<const char*, const char*>{"fr", "fr-FR"}, {"de", "de-DE"}}) {
    std::string e = verifierCalcul(projet, lang, loc);
    if (!e.empty()) return e;
  }
  // Through the text entries, as the page calls them.
  std::string args = qv::ecrireJson(Json{{"projet", projet}, {"lang", "it"}, {"loc", "it-IT"}});
  for (const char* entree : {"calc", "plan-geo"}) {
    Json r = qv::parseJson(qv::appeler(entree, args));
    if (!r.is_object()) return std::string(entree) + " : réponse illisible";
    // An error answer counts as a failure even for a nonsensical record, since the entries must
    // calculate whatever they are given.
    if (r.contains("erreur")) return std::string(entree) + " : " + r["erreur"].dump();
    if (!fini(r)) return std::string(entree) + " : nombre non fini";
  }
  return "";
}

}  // namespace

#ifdef QV_LIBFUZZER

// libFuzzer supplies and mutates the inputs itself, so this build keeps only the checks above and
// leaves out the mutators and the test below.
QV_ENTREE_LIBFUZZER(verifier)

#else

#include <gtest/gtest.h>

namespace {

using qv::fuzz::Alea;

// Values a field may be given: typing slips, units, extremes, wrong types.
Json valeur(Alea& a) {
  // Built once, on first use. 1e308 is close to the largest double, so doubling it overflows, and
  // dividing 1 by 5e-324 does too. "1e400" is kept as text because no double can hold it. "libre"
  // is listed twice and so comes up twice as often.
  static const Json kValeurs[] = {0,     -1,    1e-9,   1e9,     1e308,  -1e308, 5e-324, 0.05,   1.65,    2,
                                  3.5,   8,     12,     800,     -0.0,   "8,5",  "1e400", "abc", "",      " ",
                                  "0,",  "-3",  true,   false,   nullptr, Json::array(), Json::object(), "zones",
                                  "plat", "pente", "rect", "ovale", "rond", "libre", "arrondi", "pan", "dans",
                                  "bout", "face", "axe", "libre", "paroi", "ld", "lg", "g", "d", "c", "long", "longg",
                                  "larg", "banq", "dessus", "long_g", "long_d", "larg_pb", "a", "b", "droit",
                                  "angle", "roman"};
  return kValeurs[a.sous(sizeof kValeurs / sizeof *kValeurs)];
}

const char* const kChamps[] = {"shape", "L", "l", "D", "P", "S", "nAng", "angles", "r", "fond", "diamant", "h1",
                               "h2", "a", "b", "cIn", "dT", "dL", "dD", "dFL", "dFW", "dR", "dPg", "dPd", "msec",
                               "msecL", "msecLg", "msecLd", "msecLb", "msecH", "laize", "fLaize", "lzFond",
                               "fondMeme", "recouv", "pied", "debFond", "accCm", "deduire", "adGirons", "pose"};
const char* const kChampsElement[] = {"type", "w", "n", "g", "hc", "H", "joues", "pos", "sens", "dist",
                                      "orientationBout", "hRef", "banq", "ca", "cb", "surB", "R", "angle",
                                      "place", "droites", "cg", "cd", "forme", "p", "la", "lb", "cote", "lm",
                                      "hm", "e", "m2", "lbac", "es", "hB", "hE", "ali", "detail", "gis", "hcs"};
const char* const kTypes[] = {"droit", "angle", "roman", "romanExt", "droitExt", "poly", "plage", "coffre", "libre",
                              "bac", "inconnu"};

// A record changed field by field: what a form, an old file or a bad import may hold.
Json muterStructure(Json p, Alea& a) {
  // Assigning by key needs an object, so any other seed value is replaced by an empty record.
  if (!p.is_object()) p = Json::object();
  // One to six changes are made on the same record, so later ones can hit an element added by an
  // earlier one.
  int n = 1 + static_cast<int>(a.sous(6));
  for (int k = 0; k < n; ++k) {
    // Two draws in five change a top-level field; adding an element, changing one, and removing
    // one or spoiling the list get one each.
    switch (a.sous(5)) {
      case 0:
      case 1:
        p[kChamps[a.sous(sizeof kChamps / sizeof *kChamps)]] = valeur(a);
        break;
      case 2: {  // a new element with a few odd fields
        // A missing list, or one overwritten with a wrong type by an earlier change, starts again
        // as an empty array so that push_back works.
        if (!p["items"].is_array()) p["items"] = Json::array();
        Json e{{"type", kTypes[a.sous(sizeof kTypes / sizeof *kTypes)]}};
        // Adds up to five fields. "type" is among the names, so the type just chosen may itself be
        // overwritten.
        for (size_t f = a.sous(6); f > 0; --f) e[kChampsElement[a.sous(sizeof kChampsElement / sizeof *kChampsElement)]] = valeur(a);
        // Values drawn above may give "gis" or "hcs" a single value; these two lines give them
        // lists that mix numbers with empty or odd entries.
        if (a.sous(4) == 0) e["gis"] = Json::array({valeur(a), valeur(a), "", 0.3});
        if (a.sous(4) == 0) e["hcs"] = Json::array({valeur(a), nullptr, 0.2});
        p["items"].push_back(e);
        break;
      }
      case 3: {  // an existing element's field
        // Reading the key adds a null "items" when there was none, so records of that shape get
        // tested as well. The emptiness test keeps a.sous from being asked for an index in an
        // empty list.
        if (p["items"].is_array() && !p["items"].empty()) {
          Json& e = p["items"][a.sous(p["items"].size())];
          // Indexing a number or string by key would throw, so an element that is not an object is
          // replaced by an empty one.
          if (e.is_object()) e[kChampsElement[a.sous(sizeof kChampsElement / sizeof *kChampsElement)]] = valeur(a);
          else e = Json::object();
        }
        break;
      }
      default:
        // One time in eight the whole list is replaced by an arbitrary value; otherwise one
        // element is removed.
        if (a.sous(8) == 0) p["items"] = valeur(a);
        else if (p["items"].is_array() && !p["items"].empty()) p["items"].erase(a.sous(p["items"].size()));
    }
  }
  return p;
}

// Byte-level damage: broken JSON and odd text.
std::string muterTexte(std::string t, Alea& a) {
  // The position may equal the length, which is valid for an insertion at the end. Erasing and
  // overwriting need an existing byte, so they pull it back to the last one and skip empty text.
  size_t i = a.sous(t.size() + 1);
  switch (a.sous(3)) {
    case 0:
      if (!t.empty()) t.erase(std::min(i, t.size() - 1), 1 + a.sous(8));
      break;
    case 1:
      if (!t.empty()) t[std::min(i, t.size() - 1)] = static_cast<char>(a.sous(256));
      break;
    default:
      // \xff cannot occur in valid UTF-8, and the brackets open four arrays that nothing closes.
      t.insert(i, a.sous(2) ? "\xff" : "[[[[");
  }
  return t;
}

}  // namespace

TEST(CalculFuzz, MutationsDuCorpus) {
  std::vector<std::string> graines = qv::fuzz::graines("calcul");
  ASSERT_FALSE(graines.empty());
  long tours = qv::fuzz::tours(300);
  // The fixed seed makes runs over the same corpus repeat the same mutations, so a reported round
  // number can be replayed.
  Alea a{0xD1B54A32D192ED03ull};
  // Seeds are checked unchanged first, so that a failure of the corpus itself is not blamed on a
  // mutation.
  for (const auto& g : graines) ASSERT_EQ(verifier(g), "") << g.substr(0, 200);
  for (long i = 0; i < tours; ++i) {
    const std::string& g = graines[a.sous(graines.size())];
    std::string t;
    // One round in five damages the bytes and the others change fields. Each round starts from an
    // original seed, so damage does not build up from round to round.
    if (a.sous(5) == 0) {
      t = muterTexte(g, a);
    } else {
      Json p = qv::parseJson(g);
      t = qv::ecrireJson(muterStructure(p.is_discarded() ? Json::object() : p, a));
    }
    std::string e = verifier(t);
    ASSERT_EQ(e, "") << "tour " << i << " : " << t.substr(0, 600);
  }
}

#endif
