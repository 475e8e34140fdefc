// Records of any shape through the membrane and catalogue entries: the answer
// is always a well-formed object and never an internal error. QV_FUZZ_N sets
// the number of records (bench/fuzz-catalogue.sh runs many more).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "api.hpp"
#include "fuzz_outils.hpp"
#include "catalogue.hpp"

using qv::Json;

namespace {

// A xorshift generator with a fixed seed, so a run repeats the same records. The state must not be
// zero, which would stay zero for good, and n must not be zero because of the modulo. Results lie
// in 0 to n − 1.
struct Hasard {
  uint64_t s;
  uint32_t operator()(uint32_t n) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<uint32_t>(s % n);
  }
};

Json valeur(Hasard& h, int profondeur = 0) {
  static const std::vector<std::string> textes = {
      "", "__libre", "auto", "aquacolor", "signature", "autre", "delngs", "renxtreme", "sopgrip", "Adriatic Blue",
      "Brown Basalt", "Grey", "Mosaïque océan", "1.65", "2.05", "2,05", "1.80", "-1", "1e308", " ", "F_aquacolor|White|2.05",
      "#3a7fa8", "#zzz", "é\xcc\x81", "cgt", "@autre", "Wood", "Classic Noir 809", std::string(300, 'x'), "\t|||",
  };
  // Below the third level only cases 0 to 5 can be drawn, all of them scalars, which is what ends
  // the recursion. Text holds two cases, so it comes up twice as often as any other kind.
  switch (h(profondeur > 2 ? 6 : 8)) {
    case 0: return nullptr;
    case 1: return h(2) == 0;
    case 2: return static_cast<int>(h(2000)) - 1000;
    case 3: {
      // All finite, but at the edges: negative zero, the smallest subnormal, values near overflow,
      // and a half at 1e15.
      const double d[] = {0.0, -0.0, 1.65, 2.05, 1e308, -1e308, 5e-324, 25.2, 1e15 + 0.5};
      return d[h(9)];
    }
    case 4:
    case 5: return textes[h(static_cast<uint32_t>(textes.size()))];
    case 6: {
      // The count is drawn once, when the loop starts, giving 0 to 3 values.
      Json a = Json::array();
      for (uint32_t i = h(4); i > 0; --i) a.push_back(valeur(h, profondeur + 1));
      return a;
    }
    default: {
      Json o = Json::object();
      // Keys come from the same texts as values; a key drawn twice overwrites the first, so the
      // object can end up smaller than the count.
      for (uint32_t i = h(4); i > 0; --i) o[textes[h(static_cast<uint32_t>(textes.size()))]] = valeur(h, profondeur + 1);
      return o;
    }
  }
}

const char* const kChamps[] = {"fab", "gamme", "coloris", "colorisLibre", "couleurLibre", "fondMeme", "fGamme", "fColoris",
                               "fColorisLibre", "fCouleurLibre", "fLaize", "laize", "lzFond", "adColoris", "adLibre",
                               "adHex", "delifolAdV2", "client"};

}  // namespace

TEST(CatalogueFuzz, AnyRecordGetsAWellFormedAnswer) {
  long n = qv::fuzz::tours(1500);
  Hasard h{0x9e3779b97f4a7c15ULL};
  for (long i = 0; i < n; ++i) {
    Json projet = Json::object();
    // Each field is left out one time in three, so missing fields are tried along with malformed
    // ones.
    for (const char* c : kChamps)
      if (h(3) != 0) projet[c] = valeur(h);
    // Replaces whatever the loop put in client, one time in four, so that its inner fields are
    // reached and not just its type.
    if (h(4) == 0) projet["client"] = Json{{"devis", valeur(h)}, {"delifolDevisHistorique", valeur(h)}};
    // One time in twenty the whole record is an arbitrary value, perhaps not even an object. Half
    // of the locales are valid.
    Json args = {{"projet", h(20) == 0 ? valeur(h) : projet}, {"loc", h(2) ? Json("en-GB") : valeur(h)}};
    std::string texte = qv::appeler("membrane", qv::ecrireJson(args));
    Json r = qv::parseJson(texte);
    ASSERT_TRUE(r.is_object()) << texte;
    ASSERT_FALSE(r.contains("erreur")) << args.dump() << " → " << texte;
    for (const char* z : {"murs", "fond", "ad"}) {
      const Json& zone = r["zones"][z];
      ASSERT_TRUE(zone["libelle"].is_string() && !zone["libelle"].get<std::string>().empty()) << args.dump();
      const std::string t = zone["teinte"].get<std::string>();
      // Four or seven characters are the lengths of #rgb and #rrggbb; neither an empty colour nor
      // an arbitrary text of another length may come through.
      ASSERT_TRUE(t.size() == 7 || t.size() == 4) << args.dump() << " teinte " << t;
      ASSERT_TRUE(zone["statut"] == "fixe" || zone["statut"] == "libre" || zone["statut"] == "doute");
    }
    Json op = {{"op", valeur(h)}, {"g", valeur(h)}, {"c", valeur(h)}, {"lz", valeur(h)}, {"fab", valeur(h)},
               {"gamme", valeur(h)}, {"coloris", valeur(h)}, {"cle", valeur(h)}, {"motifImpose", valeur(h)}};
    // The nine operations share one set of random arguments, and only "op" changes between calls.
    // Each must answer with an object free of "erreur", even for arguments it has no use for.
    for (const char* nom : {"fiche", "ficheAd", "gammeAd", "sens", "cles", "cleAd", "motif", "premiereGamme", "code"}) {
      op["op"] = nom;
      Json rc = qv::parseJson(qv::appeler("catalogue", qv::ecrireJson(op)));
      ASSERT_TRUE(rc.is_object() && !rc.contains("erreur")) << op.dump();
    }
  }
}
