// The catalogue as the other engine modules see it through catalogue.hpp.
// Case tables of the derivations run as golden fixtures (tests/golden/catalogue)
// on both builds; these check what only the C++ interface shows and the
// invariants that must hold over the whole catalogue.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "catalogue.hpp"

using qv::Json;

namespace {

// Accepts exactly seven characters, '#' then six hexadecimal digits in either case: "#c4c7c9"
// passes, while the short form "#fff" fails on its length before any digit is read.
bool hexa(const std::string& s) {
  if (s.size() != 7 || s[0] != '#') return false;
  // The cast keeps a char above 0x7F from reaching isxdigit as a negative value, which is
  // undefined behaviour.
  for (size_t i = 1; i < 7; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

}  // namespace

TEST(Catalogue, ManufacturersAndRangesInCatalogueOrder) {
  const auto& cat = qv::catalogue();
  // The counts are pinned, so adding or removing an entry means updating them here, and the 70
  // again in the page data test. They are fatal checks because front() and back() below need lists
  // that are not empty.
  ASSERT_EQ(cat.fabs.size(), 11u);
  ASSERT_EQ(cat.gammes.size(), 70u);
  EXPECT_EQ(cat.fabs.front().cle, "cgt");
  EXPECT_EQ(cat.fabs.back().cle, "autre");
  EXPECT_EQ(cat.gammes.front().cle, "aquacolor");
  EXPECT_EQ(cat.gammes.back().cle, "autre");
  EXPECT_EQ(cat.mix.size(), 6u);
  // Ranges of one manufacturer follow each other, in manufacturer order.
  size_t f = 0;
  // f only moves forward. A range whose manufacturer lies behind the current one drives f to the
  // end of the list, and the assertion then names that range. A manufacturer without ranges is
  // simply stepped over.
  for (const auto& g : cat.gammes) {
    while (f < cat.fabs.size() && cat.fabs[f].cle != g.fab) ++f;
    ASSERT_LT(f, cat.fabs.size()) << g.cle << " hors de l’ordre des fabricants";
  }
}

TEST(Catalogue, EveryEntryIsUsable) {
  for (const auto& g : qv::catalogue().gammes) {
    // Fatal, unlike most checks of this loop, because the colour list is dereferenced further
    // down.
    ASSERT_NE(g.col, nullptr) << g.cle;
    ASSERT_NE(qv::catalogue().fab(g.fab), nullptr) << g.cle;
    EXPECT_FALSE(g.laizes.empty()) << g.cle;
    EXPECT_GT(g.rl, 0) << g.cle;
    EXPECT_TRUE(g.eco == "uni" || g.eco == "3D") << g.cle;
    if (g.motif.type == "tile") {
      EXPECT_TRUE(g.motif.w > 0 && g.motif.h > 0) << g.cle;
    }
    // Rebuilt for each range: a colour name may come back in another range but not twice in the
    // same one, since colours are looked up by range and name.
    std::set<std::string> noms;
    for (const auto& c : *g.col) {
      EXPECT_TRUE(noms.insert(c.nom).second) << g.cle << " / " << c.nom << " en double";
      EXPECT_TRUE(hexa(c.hex)) << g.cle << " / " << c.nom << " : " << c.hex;
      // A reference per width at most: never more parts than the range has widths.
      size_t parts = 1;
      // Counting starts at one and adds one per " / ", jumping the three characters of each
      // separator: "A / B" gives 2 and needs a range with at least two widths. An empty reference
      // counts as one part.
      for (size_t p = c.ref.find(" / "); p != std::string::npos; p = c.ref.find(" / ", p + 3)) ++parts;
      EXPECT_LE(parts, g.laizes.size()) << g.cle << " / " << c.nom;
    }
  }
  // The pointer must be set for every manufacturer, even one with no colour to offer; the next
  // test reads through it.
  for (const auto& f : qv::catalogue().fabs) ASSERT_NE(f.ad.col, nullptr) << f.cle;
}

TEST(Catalogue, SharedListsAreOneObject) {
  const auto& cat = qv::catalogue();
  // The ranges that share their manufacturer's anti-slip list hold that very list.
  for (const char* g : {"aquastone", "renrelief", "sopgrip", "haouni3d", "sikare", "elbnonslip", "delng", "delngp", "hydstd",
                        "hydverni", "hydad", "cefpassion", "proverni", "proad"}) {
    const qv::Gamme* G = cat.gamme(g);
    ASSERT_NE(G, nullptr) << g;
    // Compares addresses, not contents: a copy with the same colours would fail here.
    EXPECT_EQ(G->col, cat.fab(G->fab)->ad.col) << g;
  }
  // Equal contents are not the same list: these ranges keep their own.
  for (const char* g : {"sika15", "sikaplat", "ren2000", "proclassic", "cefclassic", "haoclassic"}) {
    const qv::Gamme* G = cat.gamme(g);
    EXPECT_NE(G->col, cat.fab(G->fab)->ad.col) << g;
  }
  // Same length as the manufacturer's list although the loop above found two distinct objects, so
  // equal size says nothing about sharing.
  EXPECT_EQ(cat.gamme("sika15")->col->size(), cat.fab("sika")->ad.col->size());
  // proverni holds its manufacturer's anti-slip list, so this pins proclassic at two colours more
  // than that list.
  EXPECT_EQ(cat.gamme("proclassic")->col->size(), cat.gamme("proverni")->col->size() + 2);
}

TEST(Catalogue, LookUpsForTheRecordRepairs) {
  struct Cas {
    const char* fab;
    const char* premiere;
    double rl;
  };
  // The 25.2 of cefil shows that the value comes from the range found and is not one constant. The
  // last case is an unknown manufacturer, which falls back to the range "autre" instead of
  // failing.
  for (const Cas& c : {Cas{"cgt", "aquacolor", 25}, Cas{"elbe", "elbclassic", 25}, Cas{"cefil", "cefclassic", 25.2},
                       Cas{"autre", "autre", 25}, Cas{"inconnu", "autre", 25}}) {
    EXPECT_EQ(qv::premiereGamme(c.fab), c.premiere) << c.fab;
    EXPECT_DOUBLE_EQ(qv::rouleauDe(qv::premiereGamme(c.fab)), c.rl) << c.fab;
  }
  EXPECT_DOUBLE_EQ(qv::rouleauDe("proad"), 5);
  // An unknown range still gets a usable value, the same 25 as "autre".
  EXPECT_DOUBLE_EQ(qv::rouleauDe("disparue"), 25);
  EXPECT_TRUE(qv::gammeConnue("elbsupra"));
  // Takes the bare range key; the "F_" prefix belongs to colour keys and is not stripped here.
  EXPECT_FALSE(qv::gammeConnue("F_elbsupra"));
  EXPECT_FALSE(qv::gammeConnue(""));
  EXPECT_TRUE(qv::fabConnu("autre"));
  EXPECT_FALSE(qv::fabConnu("Autre"));
  EXPECT_EQ(qv::fabDeGamme("cefvictoria"), "cefil");
  // No fallback in this direction: an unknown range gives an empty text, whereas premiereGamme
  // answers "autre" for an unknown manufacturer.
  EXPECT_EQ(qv::fabDeGamme("disparue"), "");
  ASSERT_NE(qv::colorisDe("delngsaureastone", "Iron"), nullptr);
  EXPECT_EQ(qv::colorisDe("delngsaureastone", "Iron")->ref, "DSSA000504");
  // Colour names match by exact case, like the manufacturer keys above.
  EXPECT_EQ(qv::colorisDe("delngsaureastone", "iron"), nullptr);
  ASSERT_NE(qv::colorisAdDe("cgt", "Silver"), nullptr);
  EXPECT_EQ(qv::colorisAdDe("cgt", "Silver")->hex, "#c4c7c9");
  EXPECT_EQ(qv::colorisAdDe("autre", "Silver"), nullptr);
}

TEST(Catalogue, ZoneChoiceFollowsTheFloorFlags) {
  // fondMeme is left out on purpose, and the floor's own fields are filled with other values, so
  // reading them too early would show.
  Json p = {{"gamme", "aquacolor"}, {"coloris", "Sand"}, {"laize", "1.65"}, {"lzFond", ""},
            {"fGamme", "aquasense"}, {"fColoris", "Granit Blue"}, {"fLaize", "1.65"}};
  qv::ChoixZone murs = qv::choixZone(p, "murs"), fond = qv::choixZone(p, "fond");
  EXPECT_EQ(fond.g, "aquacolor");  // fondMeme absent counts as true
  EXPECT_EQ(fond.lz, "1.65");      // an empty lzFond means the wall width
  EXPECT_TRUE(qv::memeMembrane(murs, fond));
  // Range and colour stay equal; the width alone is enough to make two membranes.
  p["lzFond"] = "2.05";
  EXPECT_FALSE(qv::memeMembrane(murs, qv::choixZone(p, "fond")));
  // With the flag off the floor reads fGamme, fColoris and fLaize. lzFond still holds "2.05" at
  // this point, so the 1.65 expected below also proves that it is ignored.
  p["fondMeme"] = false;
  fond = qv::choixZone(p, "fond");
  EXPECT_EQ(fond.g, "aquasense");
  EXPECT_EQ(fond.c, "Granit Blue");
  EXPECT_EQ(fond.lz, "1.65");
  EXPECT_TRUE(qv::fondAntiderapant(fond.g, p));
  // Widths compared as texts.
  EXPECT_FALSE(qv::memeMembrane({"aquacolor", "Sand", "", "", "1.65"}, {"aquacolor", "Sand", "", "", "1.650"}));
}

TEST(Catalogue, EveryCatalogueColourHasAKnownLayingDirection) {
  const std::set<std::string> horsTable = {"renceramicsevolve", "renxtreme", "haoelvaflex", "haonatural", "elbinfinite", "autre"};
  const std::set<std::string> toujoursFixe = {"signature", "renceramicsevolve", "elbinfinite"};
  std::map<std::string, int> fixes;
  for (const auto& g : qv::catalogue().gammes) {
    for (const auto& c : *g.col) {
      std::string s = qv::sensCoupe::statut({g.cle, c.nom, "", "", ""});
      // The order of the two look-ups matters: renceramicsevolve and elbinfinite are in both sets
      // and must come out "fixe". Ranges in neither set leave attendu null.
      const char* attendu = toujoursFixe.count(g.cle) ? "fixe" : horsTable.count(g.cle) ? "doute" : nullptr;
      if (attendu) {
        EXPECT_EQ(s, attendu) << g.cle << " / " << c.nom;
      } else {
        // For the other ranges each colour may have its own answer, so only "doute" is excluded
        // here; the tallies after the loop pin a few of them.
        EXPECT_NE(s, "doute") << g.cle << " / " << c.nom;
      }
      if (s == "fixe") ++fixes[g.cle];
    }
    // A colour typed by hand cannot be looked up by name, so it is in doubt unless the whole range
    // is fixed.
    EXPECT_EQ(qv::sensCoupe::statut({g.cle, "__libre", "texte", "", ""}), toujoursFixe.count(g.cle) ? "fixe" : "doute") << g.cle;
  }
  EXPECT_EQ(fixes["hydrelief"], 7);
  EXPECT_EQ(fixes["delngd"], 6);
  EXPECT_EQ(fixes["cefvictoria"], 5);
  // A range with no fixed colour has no entry in the map; operator[] then creates it at 0.
  EXPECT_EQ(fixes["aquacolor"], 0);
  // The anti-slip zone of a manufacturer without anti-slip range is never free to turn.
  qv::ChoixZone ad = qv::sensCoupe::choixAd(Json{{"gamme", "autre"}, {"adColoris", "auto"}});
  EXPECT_EQ(ad.g, "@autre");
  EXPECT_EQ(ad.c, "__libre");
  EXPECT_FALSE(qv::sensCoupe::decision(ad, false));
}

// Default article codes stand for colour keys on import: two keys of the
// catalogue must never share one.
TEST(Catalogue, DefaultArticleCodesAreDistinct) {
  std::map<std::string, std::string> vus;
  for (const auto& g : qv::catalogue().gammes) {
    for (const auto& lz : g.laizes) {
      for (const auto& c : *g.col) {
        std::string cle = qv::cleColoris(g.cle, c.nom, lz);
        std::string code = qv::codeArticleDefaut(cle);
        ASSERT_EQ(code.rfind("MB-", 0), 0u) << cle;
        // emplace leaves an existing entry alone, so on a clash it->second is still the first key
        // that produced this code.
        auto [it, neuf] = vus.emplace(code, cle);
        // The same key met twice is accepted; only two different keys behind one code count. The
        // failure is not fatal, so one run lists all the clashes.
        if (!neuf && it->second != cle) ADD_FAILURE() << code << " : " << it->second << " et " << cle;
      }
    }
  }
  // Keeps the loop from passing on a nearly empty catalogue.
  EXPECT_GT(vus.size(), 500u);
}

TEST(Catalogue, DataForThePageWritesSharedListsOut) {
  const Json& d = qv::catalogue().donnees();
  ASSERT_TRUE(d.is_object());
  for (const char* k : {"fabs", "gammes", "mix", "fiches", "fichesAd", "palettes"}) EXPECT_TRUE(d.contains(k)) << k;
  EXPECT_FALSE(d.contains("sens"));
  // JSON has no shared objects, so the list appears in full at each place and is compared by
  // content, where the C++ test compares pointers.
  EXPECT_EQ(d["gammes"]["delng"]["col"], d["fabs"]["delifol"]["ad"]["col"]);
  EXPECT_EQ(d["gammes"]["delng"]["col"], d["palettes"]["delifolNG"]);
  EXPECT_EQ(d["gammes"]["delng"]["col"].size(), 10u);
  EXPECT_EQ(d["gammes"].size(), 70u);
}

TEST(Catalogue, ColourKeysTakenApartAndListed) {
  struct Cas {
    const char* cle;
    bool ok;
    const char *g, *c, *lz;
  };
  // A key needs the "F_" prefix, a range and a colour, neither of them empty; the width is
  // optional and reads as an empty text when absent.
  for (const Cas& k : {Cas{"F_aquacolor|White|2.05", true, "aquacolor", "White", "2.05"},
                       Cas{"F_aquacolor|Adriatic Blue", true, "aquacolor", "Adriatic Blue", ""},
                       Cas{"F_aquacolor", false, "", "", ""}, Cas{"F_ad_cgt", false, "", "", ""},
                       Cas{"F_|Blanc", false, "", "", ""}, Cas{"F_ren1000|", false, "", "", ""},
                       Cas{"MB-AQUACOLOR-WHITE", false, "", "", ""}}) {
    qv::CleColoris r;
    ASSERT_EQ(qv::lireCleColoris(k.cle, r), k.ok) << k.cle;
    if (k.ok) {
      EXPECT_EQ(r.g, k.g);
      EXPECT_EQ(r.c, k.c);
      EXPECT_EQ(r.lz, k.lz);
      // The round trip must give the same text back, so an empty width adds no trailing "|".
      EXPECT_EQ(qv::cleColoris(r.g, r.c, r.lz), k.cle);
    }
  }
  auto cles = qv::clesColorisGamme("aquacolor");
  ASSERT_EQ(cles.size(), 16u);
  // White is listed first without a width, then with 2.05: one width of the range is left
  // unwritten in its key.
  EXPECT_EQ(cles[0], "F_aquacolor|White");
  EXPECT_EQ(cles[1], "F_aquacolor|White|2.05");
  // A range without listed colours and an unknown range both give an empty list, not an error.
  EXPECT_EQ(qv::clesColorisGamme("renxtreme").size(), 0u);
  EXPECT_EQ(qv::clesColorisGamme("disparue").size(), 0u);
  EXPECT_EQ(qv::clesColorisGamme("elbnonslip").size(), 14u);
  // The reference of each width, and none for a width whose reference is unknown.
  EXPECT_EQ(qv::referenceColoris("aquacolor", "White", "1.65"), "4K000009");
  EXPECT_EQ(qv::referenceColoris("aquacolor", "White", "2.05"), "4K000012");
  EXPECT_EQ(qv::referenceColoris("aquacolor", "Caribbean Green", "2.05"), "4K000006");
  EXPECT_EQ(qv::referenceColoris("aquacolor", "Grey", "2.05"), "");
  EXPECT_EQ(qv::referenceColoris("ren2000", "Noir", "1.65"), "35216249");
  EXPECT_EQ(qv::referenceColoris("ren2000", "Rose", "1.65"), "");
}
