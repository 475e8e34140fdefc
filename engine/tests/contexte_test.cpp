// The engine context: the reference data loaded once and read by later calls,
// each context with its own, none of it travelling in the later calls.
#include <gtest/gtest.h>

#include <string>

#include "api.hpp"
#include "catalogue.hpp"
#include "contexte.hpp"

using qv::Json;

namespace {

Json appel(qv::Contexte& cx, const std::string& entree, const Json& args) {
  return qv::parseJson(qv::appeler(cx, entree, args.dump()));
}

Json piece(const std::string& numero, const std::string& etat, const std::string& le) {
  return Json{{"numero", numero}, {"racine", numero}, {"type", "DEV"}, {"etat", etat}, {"le", le},
              {"resume", Json{{"client", "Dupont"}, {"ttc", 120}}}};
}

}  // namespace

// What one context loads, another does not see; a call reads the context it
// is made in, whatever the call before it named.
TEST(Contexte, ChaqueContexteGardeSesEnsembles) {
  qv::Contexte a, b;
  appel(a, "articles-charger", Json{{"catalogue", Json{{"items", Json::array({Json::array({"X1", "Liner", 10, "u"})})}}}});
  appel(a, "pieces", Json{{"op", "registre-charger"}, {"pieces", Json::array({piece("DEV-1", "emis", "2026-01-02")})}});
  EXPECT_EQ(appel(a, "articles-chercher", Json{{"q", "liner"}})["etat"], "ok");
  EXPECT_EQ(appel(b, "articles-chercher", Json{{"q", "liner"}})["etat"], "sansListe");
  EXPECT_EQ(appel(a, "pieces", Json{{"op", "registre"}})["lignes"].size(), 1u);
  EXPECT_EQ(appel(b, "pieces", Json{{"op", "registre"}})["vide"], "Aucun devis numéroté pour l’instant.");
  EXPECT_EQ(appel(a, "articles-etat", Json::object())["liste"]["n"], 1);
  // Loading again replaces the set.
  appel(a, "pieces", Json{{"op", "registre-charger"}, {"pieces", Json::array()}});
  EXPECT_TRUE(appel(a, "pieces", Json{{"op", "registre"}})["lignes"].empty());
}

// The register drawn from its loaded quotes gives the rows it gives when the
// quotes come with the call, for every filter, and a call that brings its own
// quotes draws those.
TEST(Contexte, RegistreChargeCommeRegistreDonne) {
  Json pieces = Json::array({piece("DEV-1", "emis", "2026-01-02"), piece("DEV-2", "signe", "2026-02-03"),
                             piece("DEV-3", "refuse", "2026-01-20"), piece("DEV-2", "signe", "2026-02-04")});
  Json etats{{"DEV-2", "facture_emise"}};
  qv::Contexte cx;
  appel(cx, "pieces", Json{{"op", "registre-charger"}, {"pieces", pieces}, {"etatsFacturation", etats}});
  for (const char* filtre : {"", "emis", "signe", "refuse", "facture_emise"})
    for (bool masquer : {false, true}) {
      Json choix{{"op", "registre"}, {"filtre", filtre}, {"masquer", masquer}};
      Json donne = choix;
      donne["pieces"] = pieces;
      donne["etatsFacturation"] = etats;
      EXPECT_EQ(appel(cx, "pieces", choix), appel(cx, "pieces", donne)) << filtre << masquer;
    }
  Json autre{{"op", "registre"}, {"pieces", Json::array({piece("DEV-9", "emis", "2026-03-01")})}};
  EXPECT_EQ(appel(cx, "pieces", autre)["lignes"][0]["numero"], "DEV-9");
  // What is not a list of quotes loads as none.
  appel(cx, "pieces", Json{{"op", "registre-charger"}, {"pieces", "x"}, {"etatsFacturation", 5}});
  EXPECT_TRUE(appel(cx, "pieces", Json{{"op", "registre"}})["lignes"].empty());
}

// The installer preferences read the catalogue's ranges from the context when
// the call does not bring them; brought ones still win.
TEST(Contexte, PreferencesSurLeCatalogueDuContexte) {
  qv::Contexte cx;
  const Json fabs = qv::gammesParFabricant(cx.catalogue());
  ASSERT_TRUE(fabs.contains("cgt"));
  ASSERT_TRUE(fabs.contains("autre"));
  EXPECT_EQ(fabs["cgt"][0], qv::premiereGamme("cgt"));
  size_t n = 0;
  for (auto it = fabs.begin(); it != fabs.end(); ++it) n += it.value().size();
  EXPECT_EQ(n, cx.catalogue().gammes.size());

  Json profil{{"marques", Json::array({"cgt"})}, {"gammes", Json{{"cgt", Json::array({fabs["cgt"][0]})}}}};
  Json args{{"op", "poseur"}, {"profil", profil}, {"projet", Json{{"fab", "cgt"}, {"gamme", fabs["cgt"][0]}}}};
  Json avec = args;
  avec["fabs"] = fabs;
  const Json r = appel(cx, "cadre", args);
  EXPECT_EQ(r, appel(cx, "cadre", avec));
  EXPECT_FALSE(r["fabs"].empty());
  EXPECT_EQ(r["fabs"].size(), fabs.size() - 1);  // every other manufacturer is hidden
  avec["fabs"] = Json{{"cgt", Json::array()}};
  EXPECT_TRUE(appel(cx, "cadre", avec)["fabs"].empty());
  EXPECT_EQ(appel(cx, "cadre", Json{{"op", "preferences"}, {"profil", profil}})["profil"]["marques"], Json::array({"cgt"}));
}

TEST(Contexte, CatalogueDuContexte) {
  qv::Contexte cx;
  EXPECT_EQ(&cx.catalogue(), &qv::catalogue());
  EXPECT_EQ(appel(cx, "catalogue", Json::object()), qv::catalogue().donnees());
}

// A module's set is made on first use and found again; the call in progress
// names its context to the modules that read it without an argument.
TEST(Contexte, EnsemblesEtAppelEnCours) {
  struct Essai {
    int n = 0;
  };
  qv::Contexte cx;
  EXPECT_EQ(cx.trouver<Essai>(), nullptr);
  cx.ensemble<Essai>().n = 3;
  ASSERT_NE(cx.trouver<Essai>(), nullptr);
  EXPECT_EQ(cx.trouver<Essai>()->n, 3);
  EXPECT_EQ(&qv::contexteDeLAppel(), &qv::contexteProcessus());
  {
    qv::AppelDansContexte appel(cx);
    EXPECT_EQ(&qv::contexteDeLAppel(), &cx);
    qv::Contexte autre;
    {
      qv::AppelDansContexte dedans(autre);
      EXPECT_EQ(&qv::contexteDeLAppel(), &autre);
    }
    EXPECT_EQ(&qv::contexteDeLAppel(), &cx);
  }
  EXPECT_EQ(&qv::contexteDeLAppel(), &qv::contexteProcessus());
}
