/*
 * Sends JSON requests to the application-frame entry and checks the JSON that comes back, the "op"
 * field choosing the operation: shortcut order, move, company details, preferences, or what a
 * fitter's profile hides. Nearly all tests go through the cadre helper, which calls
 * qv::entreeCadre with a ready-made value; the last goes through qv::appeler with raw text. The
 * tests keep no state between calls: each request carries the stored text, order, profile or
 * catalogue it needs. Bad input is expected to give a usable default or a named error rather than
 * an exception.
 */
#include <gtest/gtest.h>

#include "api.hpp"
#include "cadre.hpp"

using qv::Json;

namespace {
Json cadre(Json args) { return qv::entreeCadre(args); }
// Serves both as the answer expected when nothing usable is stored and as the starting order for
// the moves. JSON arrays compare in order, so reordering these ids changes the expected results
// below.
const char* const kDefaut = R"(["metre","stock","catalogue","chantiers","clients","fact","ent","abo"])";
}  // namespace

// The stored setting goes in as a string still to be parsed, or as null when absent. In the
// duplicates case, "vieux" and the second "ent" are dropped, "ent" and "metre" keep their stored
// order, and the six ids left out follow in default order. Hidden ids get the same filtering, and
// "abo" is also removed from them because it must stay visible.
TEST(Cadre, RaccourcisNormalises) {
  struct Cas {
    const char* nom;
    Json texte;
    const char* ordre;
    const char* caches;
  } cas[] = {
      {"absent", Json(), kDefaut, "[]"},
      {"illisible", "{ordre:", kDefaut, "[]"},
      {"pas un objet", "[1,2]", kDefaut, "[]"},
      {"id disparu et doublons", R"({"ordre":["ent","vieux","ent","metre"],"caches":["stock","stock","x"]})",
       R"(["ent","metre","stock","catalogue","chantiers","clients","fact","abo"])", R"(["stock"])"},
      {"nouvel id en fin", R"({"ordre":["abo","fact","clients","chantiers","catalogue","stock","metre"]})",
       R"(["abo","fact","clients","chantiers","catalogue","stock","metre","ent"])", "[]"},
      {"le raccourci fixe ne se cache pas", R"({"ordre":[],"caches":["abo","metre",3,null]})", kDefaut, R"(["metre"])"},
      {"types faux", R"({"ordre":"metre","caches":{"a":1}})", kDefaut, "[]"},
  };
  for (const auto& c : cas) {
    Json r = cadre(Json{{"op", "raccourcis"}, {"texte", c.texte}});
    EXPECT_EQ(r["ordre"], Json::parse(c.ordre)) << c.nom;
    EXPECT_EQ(r["caches"], Json::parse(c.caches)) << c.nom;
  }
}

TEST(Cadre, DeplacerPrendLaPlaceDeLaCible) {
  Json ordre = Json::parse(kDefaut);
  // Moving up puts the id before the target: "ent" takes index 1 and pushes "stock" to 2.
  EXPECT_EQ(cadre(Json{{"op", "deplacer"}, {"ordre", ordre}, {"id", "ent"}, {"cible", "stock"}})["ordre"],
            Json::parse(R"(["metre","ent","stock","catalogue","chantiers","clients","fact","abo"])"));
  // Moving down puts it after the target: once "metre" is taken out, "abo" slides from 7 to 6, and
  // "metre" goes in at 7, the index "abo" had.
  EXPECT_EQ(cadre(Json{{"op", "deplacer"}, {"ordre", ordre}, {"id", "metre"}, {"cible", "abo"}})["ordre"],
            Json::parse(R"(["stock","catalogue","chantiers","clients","fact","ent","abo","metre"])"));
  EXPECT_EQ(cadre(Json{{"op", "deplacer"}, {"ordre", ordre}, {"id", "x"}, {"cible", "abo"}})["ordre"], ordre);
}

// Spaces and lower case are accepted, and so is an empty field, since absence is reported apart in
// "manques". A 9-digit company number passes as well as a 14-digit one. Changing the final 4 of
// 73282932000074 to 5 takes its Luhn sum from 50 to 51, no longer a multiple of ten, so it is
// refused. The IBAN ending in 188 likewise differs from a valid one by its last digit only.
TEST(Cadre, EntrepriseVerifiee) {
  struct Cas {
    const char* champ;
    const char* valeur;
    bool erreur;
  } cas[] = {
      {"siret", "", false},
      {"siret", "732 829 320 00074", false},
      {"siret", "732829320", false},
      {"siret", "35600000000048", false},
      {"siret", "73282932O00074", true},
      {"siret", "ABC", true},
      {"siret", "7328293200007", true},
      {"siret", "73282932000075", true},
      {"iban", "FR76 3000 6000 0112 3456 7890 189", false},
      {"iban", "fr7630006000011234567890189", false},
      {"iban", "DE89 3704 0044 0532 0130 00", false},
      {"iban", "FR76 3000 6000 0112 3456 7890 188", true},
      {"iban", "FR76 3000 6000 0112 3456 7890", true},
      {"iban", "76FR", true},
      {"bic", "BNPAFRPPXXX", false},
      {"bic", "BNPAFRPP", false},
      {"bic", "BNP1FRPP", true},
      {"mail", "contact@bleu.fr", false},
      {"mail", "contact@bleu", true},
      {"mail", "a b@c.fr", true},
  };
  for (const auto& c : cas) {
    Json r = cadre(Json{{"op", "entreprise"}, {"ent", Json{{c.champ, c.valeur}}}});
    // The error is looked up with contains because operator[] on a missing key would insert a
    // null.
    EXPECT_EQ(r["erreurs"].contains(c.champ), c.erreur) << c.champ << " " << c.valeur << " " << r.dump();
    if (c.erreur) {
      EXPECT_FALSE(r["erreurs"][c.champ].get<std::string>().empty());
    }
  }
  // A siret made of spaces counts as missing. With the name and address given, five of the seven
  // required fields remain; an "ent" that is not an object leaves all seven missing.
  Json r = cadre(Json{{"op", "entreprise"}, {"ent", Json{{"nom", "Bleu"}, {"siret", "  "}, {"adr", "1 rue"}}}});
  EXPECT_EQ(r["manques"], Json::parse(R"(["siret","ville","tel","mail","assur"])"));
  EXPECT_EQ(cadre(Json{{"op", "entreprise"}, {"ent", 5}})["manques"].size(), 7u);
}

TEST(Cadre, PreferencesNormalisees) {
  Json fabs = Json::parse(R"({"a":["a1","a2"],"b":["b1"],"autre":[]})");
  auto norm = [&](const char* p) { return cadre(Json{{"op", "preferences"}, {"profil", Json::parse(p)}, {"fabs", fabs}})["profil"]; };
  // "z" is not in the catalogue and the second "a" is a repeat, so one brand remains. Ranges are
  // then cut to that brand's own: "b1" does not belong to "a", and the whole "b" entry goes
  // because "b" was not chosen. The default supply "rouleau" is added to the list that lacked it.
  Json p = norm(R"({"marques":["a","z","a"],"gammes":{"a":["a2","b1"],"b":["b1"]},"fournitures":["m2","x"],
                   "fournitureDefaut":"rouleau","pose":["net","net"],"tarifs":["pro","non"],"negocies":[],"logiciels":["autre","y"]})");
  EXPECT_EQ(p["marques"], Json::parse(R"(["a"])"));
  EXPECT_EQ(p["gammes"], Json::parse(R"({"a":["a2"]})"));
  EXPECT_EQ(p["fournitures"], Json::parse(R"(["m2","rouleau"])"));
  EXPECT_EQ(p["fournitureDefaut"], "rouleau");
  EXPECT_EQ(p["pose"], Json::parse(R"(["net"])"));
  EXPECT_EQ(p["tarifs"], Json::parse(R"(["pro"])"));
  EXPECT_EQ(p["logiciels"], Json::parse(R"(["autre"])"));
  // "non" excludes the other supplies and clears the default.
  Json n = norm(R"({"fournitures":["m2","non"],"fournitureDefaut":"m2"})");
  EXPECT_EQ(n["fournitures"], Json::parse(R"(["non"])"));
  EXPECT_EQ(n["fournitureDefaut"], "");
  // With no supply list at all, the default alone does not create one.
  EXPECT_EQ(norm(R"({"fournitureDefaut":"posee"})")["fournitures"], Json::array());

  // Here the profile comes from stored text with a version. Null text or version 2 reads as
  // absent, whereas version 1 with a null profile is a record that exists and must not carry the
  // "absent" key.
  auto lu = [&](Json texte) { return cadre(Json{{"op", "preferences"}, {"texte", texte}, {"fabs", fabs}}); };
  EXPECT_TRUE(lu(Json())["absent"].get<bool>());
  EXPECT_TRUE(lu(R"({"v":2,"profil":{}})")["absent"].get<bool>());
  EXPECT_TRUE(lu(R"({"v":1,"profil":null})")["profil"].is_null());
  EXPECT_FALSE(lu(R"({"v":1,"profil":null})").contains("absent"));
  EXPECT_EQ(lu(R"({"v":1,"profil":{"marques":["b"]}})")["profil"]["marques"], Json::parse(R"(["b"])"));
}

TEST(Cadre, PoseurNeMasqueJamaisCeQueLeProjetUtilise) {
  Json fabs = Json::parse(R"({"a":["a1","a2"],"b":["b1","b2"],"c":["c1"]})");
  auto poseur = [&](const char* profil, const char* projet) {
    return cadre(Json{{"op", "poseur"}, {"fabs", fabs}, {"profil", Json::parse(profil)}, {"projet", Json::parse(projet)}});
  };
  // The profile alone would hide brands "b" and "c" and range "a2". The project uses "b" and "a2",
  // so only "c" is hidden. In the same way "m2" stays offered beside "rouleau", leaving "posee" as
  // the one hidden supply.
  Json r = poseur(R"({"marques":["a"],"gammes":{"a":["a1"]},"fournitures":["rouleau"],"pose":["net"],"logiciels":["tovelisk"]})",
                  R"({"fab":"b","gamme":"a2","base":"matiere","opts":{"memb":"m2"}})");
  EXPECT_EQ(r["fabs"], Json::parse(R"(["c"])"));
  EXPECT_EQ(r["gammes"], Json::array()) << "a2 is the project's range";
  EXPECT_EQ(r["memb"], Json::parse(R"(["posee"])"));
  EXPECT_EQ(r["base"], Json::array());
  EXPECT_TRUE(r["exportExt"].get<bool>());
  EXPECT_TRUE(r["csv"].get<bool>());
  EXPECT_TRUE(r["tpBloc"].get<bool>());
  EXPECT_TRUE(r["svPvPro"].get<bool>());

  // Brands all outside the offered list hide nothing.
  Json fabsLoin = cadre(Json{{"op", "poseur"}, {"fabs", fabs}, {"listeFabs", Json::parse(R"(["b","c"])")},
                             {"profil", Json::parse(R"({"marques":["a"]})")}, {"projet", Json::object()}});
  EXPECT_EQ(fabsLoin["fabs"], Json::array());

  // The supply block is hidden as a whole, so no single option is listed. A project that does
  // supply the membrane keeps the block visible despite the same profile.
  Json non = poseur(R"({"fournitures":["non"]})", R"({"opts":{"fournir":false}})");
  EXPECT_TRUE(non["membBloc"].get<bool>());
  EXPECT_EQ(non["memb"], Json::array());
  EXPECT_FALSE(poseur(R"({"fournitures":["non"]})", R"({"opts":{"fournir":true}})")["membBloc"].get<bool>());

  Json nul = poseur("null", R"({"fab":"a"})");
  EXPECT_EQ(nul["fabs"], Json::array());
  EXPECT_FALSE(nul["svPvPro"].get<bool>());
  EXPECT_FALSE(poseur(R"({"logiciels":["extrabat"]})", "{}")["csv"].get<bool>());
  EXPECT_TRUE(poseur(R"({"logiciels":["pennylane"]})", "{}")["csv"].get<bool>());
  EXPECT_FALSE(poseur(R"({"logiciels":["pennylane"]})", "{}")["exportExt"].get<bool>());
}

TEST(Cadre, EntreeParLaTable) {
  // Searching for a substring keeps this independent of spacing and key order. Text that is not
  // JSON must come back as an error answer, as an exception would fail the test.
  EXPECT_NE(qv::appeler("cadre", R"({"op":"raccourcis"})").find("\"ordre\""), std::string::npos);
  EXPECT_NE(qv::appeler("cadre", "pas du json").find("erreur"), std::string::npos);
}
