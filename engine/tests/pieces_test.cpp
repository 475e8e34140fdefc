// Numbered quotes: the canonical text and the fingerprints the device and the
// server must agree on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "api.hpp"
#include "empreinte.hpp"

using qv::Json;

namespace {

Json lire(const std::string& texte) { return Json::parse(texte); }

// Expected texts and digests were written by JavaScript: the keys sorted by
// Object.keys(o).sort(), JSON.stringify for every leaf, crypto's SHA-256 and
// the FNV-1a loop over charCodeAt.
TEST(PiecesEmpreinte, TexteCanonique) {
  struct Cas {
    const char* nom;
    const char* entree;
    const char* attendu;
  };
  const Cas cas[] = {
      {"clés triées à chaque profondeur, tableaux dans leur ordre",
       R"({"b":1,"a":{"d":[3,{"z":1,"y":[]}],"c":null},"":true})",
       R"({"":true,"a":{"c":null,"d":[3,{"y":[],"z":1}]},"b":1})"},
      {"tableaux imbriqués", R"([[2,[1,{"b":[],"a":{}}]],[],{}])", R"([[2,[1,{"a":{},"b":[]}]],[],{}])"},
      {"nombres comme JavaScript les écrit", "[0.30000000000000004,1e21,-0.0,-0,1e-7,12,-3,9007199254740992,5e-324,1.5e-7,100,0.000001]",
       "[0.30000000000000004,1e+21,0,0,1e-7,12,-3,9007199254740992,5e-324,1.5e-7,100,0.000001]"},
      {"entiers au-delà de 2^53 lus comme des doubles", "[18446744073709551615,-9223372036854775808]",
       "[18446744073709552000,-9223372036854776000]"},
      {"échappements de JSON.stringify", R"({"Z":"a\n\"\\\u0001\u001f/\u2028\t\b\f\r\u007f"})",
       "{\"Z\":\"a\\n\\\"\\\\\\u0001\\u001f/\u2028\\t\\b\\f\\r\x7f\"}"},
      // In UTF-16 order a character above U+FFFF (a surrogate pair, D83D...)
      // comes before U+E000; in code-point or UTF-8 byte order it comes after.
      {"clés non ASCII et caractère astral", R"({"é":"ü","e":"\ud83d\ude00","\ue000":1,"\ud83d\ude00":2,"Z":0,"z":0})",
       "{\"Z\":0,\"e\":\"\xF0\x9F\x98\x80\",\"z\":0,\"\xC3\xA9\":\"\xC3\xBC\",\"\xF0\x9F\x98\x80\":2,\"\xEE\x80\x80\":1}"},
      {"clés numériques triées comme du texte", R"({"10":1,"9":2,"1":3})", R"({"1":3,"10":1,"9":2})"},
      {"valeurs simples", "[true,false,null,\"\"]", "[true,false,null,\"\"]"},
  };
  for (const auto& c : cas) EXPECT_EQ(qv::canonJson(lire(c.entree)), c.attendu) << c.nom;
  // Values JSON cannot carry are written as JSON.stringify writes them.
  Json speciaux = Json::array({std::numeric_limits<double>::infinity(), std::nan("")});
  EXPECT_EQ(qv::canonJson(speciaux), "[null,null]");
}

TEST(PiecesEmpreinte, Sha256) {
  const std::pair<std::string, const char*> cas[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Around the block boundaries: the length must fit after the 0x80 mark.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [texte, attendu] : cas) EXPECT_EQ(qv::sha256Hex(texte), attendu) << texte.size() << " octets";
}

TEST(PiecesEmpreinte, FnvSurLesUnitesUtf16) {
  EXPECT_EQ(qv::fnvEmpreinte(""), "f811c9dc50");
  EXPECT_EQ(qv::fnvEmpreinte("abc"), "f1a47e90b3");
  // é is one unit, the astral character two: length 3.
  EXPECT_EQ(qv::fnvEmpreinte("\xC3\xA9\xF0\x9F\x98\x80"), "f44cc4da13");
  const std::string canon = R"({"":true,"a":{"c":null,"d":[3,{"y":[],"z":1}]},"b":1})";
  EXPECT_EQ(qv::fnvEmpreinte(canon), "fe02f7ad253");
  EXPECT_EQ(qv::sha256Hex(canon), "5210008d84973a47bfe51a1aa4a7487dfd0b020bbd95f8e2244090e22d9f351f");
  EXPECT_TRUE(qv::memeEmpreinte("fe02f7ad253", canon));
  EXPECT_TRUE(qv::memeEmpreinte("5210008d84973a47bfe51a1aa4a7487dfd0b020bbd95f8e2244090e22d9f351f", canon));
  EXPECT_FALSE(qv::memeEmpreinte("", canon));
  EXPECT_FALSE(qv::memeEmpreinte("fe02f7ad254", canon));
}

// The fingerprint covers the client without its reference, the lines, the
// totals, the rate and the reverse-charge mark; nothing else of the snapshot.
TEST(PiecesEmpreinte, ObjetEmpreinteDuDevis) {
  Json d = lire(R"({"v":1,"client":{"nom":"Dupont","ref":"DEV-2026-0001","adr":"1 rue"},
    "lignes":[{"section":"Pose","code":"","lib":"Pose","qte":2,"unite":"m²","pu":10,"tot":20}],
    "ht":20,"tva":4,"ttc":24,"taux":"20","ent":{"nom":"Moi"},"metre":{"L":8},"prixVenteFiges":{},
    "categorie_operation":"services","chantierCarnetId":null})");
  EXPECT_EQ(qv::canonJson(qv::objetEmpreinte(d)),
            R"({"client":{"adr":"1 rue","nom":"Dupont"},"ht":20,"lignes":[{"code":"","lib":"Pose","pu":10,"qte":2,"section":"Pose","tot":20,"unite":"m²"}],"taux":"20","ttc":24,"tva":4})");
  const std::string e = qv::empreinteDevis(d);
  ASSERT_EQ(e.size(), 64u);
  // Outside the fingerprint: the reference, the company, the measurements.
  Json d2 = d;
  d2["client"]["ref"] = "DEV-2026-0002";
  d2["ent"]["nom"] = "Autre";
  d2["metre"]["L"] = 9;
  EXPECT_EQ(qv::empreinteDevis(d2), e);
  // Inside: a quantity, the rate, the reverse-charge mark, the client.
  for (auto change : {+[](Json& x) { x["lignes"][0]["qte"] = 3; }, +[](Json& x) { x["taux"] = "10"; },
                      +[](Json& x) { x["regime"] = "autoliquidation"; }, +[](Json& x) { x["client"]["nom"] = "Durand"; }}) {
    Json d3 = d;
    change(d3);
    EXPECT_NE(qv::empreinteDevis(d3), e);
  }
  // A member order of no meaning changes nothing.
  Json inverse = lire(R"({"ttc":24,"tva":4,"ht":20,"taux":"20","lignes":[{"tot":20,"pu":10,"unite":"m²","qte":2,"lib":"Pose","code":"","section":"Pose"}],
    "client":{"adr":"1 rue","nom":"Dupont"}})");
  EXPECT_EQ(qv::empreinteDevis(inverse), e);
}

TEST(PiecesEmpreinte, EntreeDuMoteur) {
  Json r = Json::parse(qv::appeler("pieces", R"({"op":"canon","v":{"b":[1e21,{"d":1,"c":2}],"a":-0.0}})"));
  EXPECT_EQ(r["r"], R"({"a":0,"b":[1e+21,{"c":2,"d":1}]})");
  r = Json::parse(qv::appeler("pieces", R"({"op":"empreinte","donnees":{"client":{"nom":"A","ref":"X"},"lignes":[],"ht":0,"tva":0,"ttc":0,"taux":"20","ent":{}}})"));
  EXPECT_EQ(r["canon"], R"({"client":{"nom":"A"},"ht":0,"lignes":[],"taux":"20","ttc":0,"tva":0})");
  EXPECT_EQ(r["emp"], qv::sha256Hex(r["canon"].get<std::string>()));
  EXPECT_EQ(r["fnv"], qv::fnvEmpreinte(r["canon"].get<std::string>()));
  r = Json::parse(qv::appeler("pieces", R"({"op":"rien"})"));
  EXPECT_TRUE(r.contains("erreur"));
}

// ---- Numbering, reopening, the register ---------------------------------------

Json appel(const Json& args) { return Json::parse(qv::appeler("pieces", args.dump())); }

// A small rectangular pool with one free line whose quantity the tests change.
Json projetDevis() {
  Json p = Json::parse(R"({"shape":"rect","L":"8","l":"4","h1":"1.2","h2":"1.8","tva":"20","ctype":"part",
    "tarifs":{"KVPPARTICU":30},"ent":{"nom":"Piscines du Lac","tvaintra":"FR96552100554"},"chantierId":"ch1",
    "extras":[{"id":"x1","code":"ZZ-1","lib":"Article libre","qte":"1","u":"u","pu":"100"}],
    "client":{"nom":"Dupont","tel":"","mail":"","adr":"1 rue des Pins","ville":"","chantier":"  12 allée du Lac  ","ref":"",
      "date":"","notes":""}})");
  return p;
}

Json preparer(const Json& projet, const std::string& uid, const Json& pieces = Json::array()) {
  return appel(Json{{"op", "preparer"}, {"projet", projet}, {"pieces", pieces}, {"uid", uid}, {"lang", "fr"}});
}

Json appliquer(const Json& projet, const std::string& numero, const std::string& racine, const std::string& indice) {
  return appel(Json{{"op", "appliquer"},
                    {"projet", projet},
                    {"piece", Json{{"numero", numero}, {"racine", racine}, {"indice", indice}, {"type", "DEV"}, {"etat", "emis"}}}});
}

const char* const kUid1 = "d000000000000000000000001";
const char* const kUid2 = "d000000000000000000000002";

TEST(PiecesNumerotation, PremiereFoisPuisSansChangementPuisNouvelleVersion) {
  Json r = preparer(projetDevis(), kUid1);
  ASSERT_TRUE(r.contains("envoyer")) << r.dump();
  const Json& e = r["envoyer"];
  EXPECT_EQ(e["type"], "DEV");
  EXPECT_EQ(e["uid"], kUid1);
  EXPECT_FALSE(e.contains("parent"));
  EXPECT_FALSE(r.contains("sansLien"));
  EXPECT_EQ(e["emp"], qv::empreinteDevis(e["donnees"]));
  EXPECT_EQ(e["resume"]["client"], "Dupont");
  EXPECT_EQ(e["resume"]["ttc"], e["donnees"]["ttc"]);
  // The record to save first carries the pending request and the current pricing rule.
  EXPECT_EQ(r["projet"]["delifolAdV2"], true);
  EXPECT_EQ(r["projet"]["client"]["devisAttente"]["uid"], kUid1);
  EXPECT_EQ(r["projet"]["client"]["devisAttente"]["parent"], "");
  EXPECT_EQ(r["projet"]["client"]["devisAttente"]["donnees"], e["donnees"]);

  Json a = appliquer(r["projet"], "DEV-2026-0007", "DEV-2026-0007", "");
  ASSERT_TRUE(a.contains("projet")) << a.dump();
  EXPECT_EQ(a["numero"], "DEV-2026-0007");
  EXPECT_EQ(a["nouveau"], true);
  EXPECT_EQ(a["version"], false);
  const Json& c = a["projet"]["client"];
  EXPECT_EQ(c["ref"], "DEV-2026-0007");
  EXPECT_FALSE(c.contains("devisAttente"));
  EXPECT_EQ(c["devis"], (Json{{"num", "DEV-2026-0007"}, {"racine", "DEV-2026-0007"}, {"emp", e["emp"]}, {"nom", "Dupont"}}));
  EXPECT_EQ(c["prixVenteFiges"], e["donnees"]["prixVenteFiges"]);

  // The same PDF again: nothing is sent.
  Json r2 = preparer(a["projet"], kUid2);
  EXPECT_EQ(r2["inchange"], true) << r2.dump();
  EXPECT_EQ(r2["numero"], "DEV-2026-0007");
  EXPECT_FALSE(r2.contains("envoyer"));
  // The name typed with other blanks and capitals is the same client: its
  // quote, changed (the name is part of it), gets a new version.
  Json p = a["projet"];
  p["client"]["nom"] = "  DUPONT ";
  Json rn = preparer(p, kUid2);
  EXPECT_EQ(rn["envoyer"]["parent"], "DEV-2026-0007") << rn.dump();
  EXPECT_FALSE(rn.contains("sansLien"));

  // A changed quantity: a new version of the same quote.
  p = a["projet"];
  p["extras"][0]["qte"] = "2";
  Json r3 = preparer(p, kUid2);
  ASSERT_TRUE(r3.contains("envoyer")) << r3.dump();
  EXPECT_EQ(r3["envoyer"]["parent"], "DEV-2026-0007");
  EXPECT_EQ(r3["envoyer"]["uid"], kUid2);
  EXPECT_NE(r3["envoyer"]["emp"], e["emp"]);
  EXPECT_EQ(r3["envoyer"]["donnees"]["client"]["ref"], "DEV-2026-0007");
  Json a3 = appliquer(r3["projet"], "DEV-2026-0007-B", "DEV-2026-0007", "B");
  EXPECT_EQ(a3["version"], true);
  EXPECT_EQ(a3["projet"]["client"]["devis"]["racine"], "DEV-2026-0007");
  EXPECT_EQ(a3["projet"]["client"]["ref"], "DEV-2026-0007-B");
}

TEST(PiecesNumerotation, ContenuDeLInstantane) {
  Json p = projetDevis();
  p["client"]["prixVenteChoix"] = Json::object();
  p["client"]["carnetId"] = "c42";
  p["client"]["delifolDevisHistorique"] = true;
  p["codes"] = Json{{"KVPPARTICU", "POSE-01"}};
  p["terrain"] = Json{{"x", 1}};
  Json r = preparer(p, kUid1);
  ASSERT_TRUE(r.contains("envoyer")) << r.dump();
  const Json& d = r["envoyer"]["donnees"];
  EXPECT_EQ(d["v"], 1);
  EXPECT_FALSE(d.contains("regime"));
  EXPECT_EQ(d["taux"], "20");
  EXPECT_EQ(d["categorie_operation"], "services");
  EXPECT_EQ(d["chantierCarnetId"], "ch1");
  EXPECT_EQ(d["ent"]["nom"], "Piscines du Lac");
  for (const char* k : {"prixVenteChoix", "delifolDevisHistorique", "devisAttente", "devis"})
    EXPECT_FALSE(d["client"].contains(k)) << k;
  EXPECT_EQ(d["client"]["carnetId"], "c42");
  // A private client's job-site address stays as typed.
  EXPECT_EQ(d["client"]["chantier"], "  12 allée du Lac  ");
  for (const char* k : {"ent", "tarifs", "codes", "tva", "chantierId", "terrain"}) EXPECT_FALSE(d["metre"].contains(k)) << k;
  EXPECT_EQ(d["metre"]["L"], "8");
  // The historic pricing mark keeps the record off the current rule.
  EXPECT_FALSE(r["projet"].contains("delifolAdV2"));
  // Lines: the code shown, the section, every line's sale price frozen.
  ASSERT_GE(d["lignes"].size(), 2u);
  bool pose = false, libre = false;
  for (const auto& l : d["lignes"]) {
    for (const char* k : {"section", "code", "lib", "qte", "unite", "pu", "tot"}) EXPECT_TRUE(l.contains(k)) << l.dump();
    EXPECT_EQ(l.size(), 7u);
    if (l["code"] == "POSE-01") pose = true;
    if (l["code"] == "ZZ-1") {
      libre = true;
      EXPECT_EQ(l["lib"], "Article libre");
      EXPECT_EQ(l["pu"], 100);
    }
  }
  EXPECT_TRUE(pose && libre) << d["lignes"].dump();
  EXPECT_EQ(d["prixVenteFiges"].size(), d["lignes"].size());
  // Totals as the customer PDF prints them, to the cent.
  const double ht = d["ht"].get<double>(), ttc = d["ttc"].get<double>();
  EXPECT_EQ(std::round(ht * 100) / 100, ht);
  EXPECT_NEAR(ttc, ht * 1.2, 0.011);
  // A professional client's job-site address is trimmed.
  p["ctype"] = "pro";
  EXPECT_EQ(preparer(p, kUid1)["envoyer"]["donnees"]["client"]["chantier"], "12 allée du Lac");
}

// The pending request of a numbering that got no answer is sent again, with
// its id: the server then answers with the number it may already have given.
TEST(PiecesNumerotation, DemandeEnAttenteReprise) {
  Json r = preparer(projetDevis(), kUid1);
  Json p = r["projet"];
  p["ent"]["nom"] = "Piscines du Lac SARL";  // outside the fingerprint
  Json r2 = preparer(p, kUid2);
  EXPECT_EQ(r2["envoyer"]["uid"], kUid1);
  EXPECT_EQ(r2["envoyer"]["donnees"], r["envoyer"]["donnees"]);
  EXPECT_EQ(r2["envoyer"]["donnees"]["ent"]["nom"], "Piscines du Lac");
  // A quote changed since: a new request.
  p["extras"][0]["qte"] = "3";
  Json r3 = preparer(p, kUid2);
  EXPECT_EQ(r3["envoyer"]["uid"], kUid2);
  EXPECT_EQ(r3["projet"]["client"]["devisAttente"]["uid"], kUid2);
  // The snapshot never nests the earlier requests.
  EXPECT_FALSE(r3["envoyer"]["donnees"]["metre"]["client"].contains("devisAttente"));
  // Without an id there is nothing to send.
  EXPECT_TRUE(preparer(p, "").contains("erreur"));
}

TEST(PiecesNumerotation, AutreClientNouveauDevis) {
  Json r = preparer(projetDevis(), kUid1);
  Json p = appliquer(r["projet"], "DEV-2026-0007", "DEV-2026-0007", "")["projet"];
  p["client"]["nom"] = "Martin";
  Json r2 = preparer(p, kUid2);
  ASSERT_TRUE(r2.contains("envoyer")) << r2.dump();
  EXPECT_EQ(r2["sansLien"], true);
  EXPECT_FALSE(r2["envoyer"].contains("parent"));
  EXPECT_FALSE(r2["projet"]["client"].contains("devis"));
  EXPECT_EQ(r2["projet"]["client"]["ref"], "");
  EXPECT_EQ(r2["envoyer"]["donnees"]["client"]["ref"], "");
  // The new quote is priced under the current rule.
  EXPECT_EQ(r2["projet"]["delifolAdV2"], true);
  // Even a refusal carries the record without its link, to be saved.
  p["tva"] = "0";
  Json r3 = preparer(p, kUid2);
  EXPECT_TRUE(r3.contains("erreur"));
  EXPECT_EQ(r3["sansLien"], true);
  EXPECT_FALSE(r3["projet"]["client"].contains("devis"));
}

// The snapshot states the rate the quote's totals apply, however it was
// typed; a rate that reads as 0 asks for the reverse-charge choice.
TEST(PiecesNumerotation, LeTauxDeLInstantaneEstCeluiDuDevis) {
  struct Cas {
    Json tva;
    const char* taux;  // null: read as 0 %, refused
  } cas[] = {{"5,5", "5.5"}, {"10 %", "10"}, {"", "20"}, {nullptr, "20"}, {"20 pourcent", "20"},
             {150, "150"},   {8.5, "8.5"},   {"abc", nullptr}, {"-5", nullptr}, {true, nullptr}};
  for (const auto& c : cas) {
    Json p = projetDevis();
    p["tva"] = c.tva;
    Json r = preparer(p, kUid1);
    if (!c.taux) {
      EXPECT_EQ(r["erreur"], "Dans Devis, choisissez explicitement Autoliquidation (0 %) si ce régime s’applique.")
          << c.tva.dump();
      continue;
    }
    ASSERT_TRUE(r.contains("envoyer")) << c.tva.dump() << r.dump();
    const Json& d = r["envoyer"]["donnees"];
    EXPECT_EQ(d["taux"], c.taux) << c.tva.dump();
    const double taux = std::stod(c.taux), ht = d["ht"].get<double>();
    EXPECT_GT(ht, 0);
    EXPECT_NEAR(d["tva"].get<double>(), ht * taux / 100, 0.01) << c.tva.dump();
  }
  Json p = projetDevis();
  p.erase("tva");
  EXPECT_EQ(preparer(p, kUid1)["envoyer"]["donnees"]["taux"], "20");
}

TEST(PiecesNumerotation, TvaZeroEtAutoliquidation) {
  Json p = projetDevis();
  p["tva"] = "0";
  EXPECT_EQ(preparer(p, kUid1)["erreur"], "Dans Devis, choisissez explicitement Autoliquidation (0 %) si ce régime s’applique.");
  // Reverse charge is for a professional client only.
  p["client"]["regimeTva"] = "autoliquidation";
  EXPECT_EQ(preparer(p, kUid1)["erreur"], "Dans Devis, choisissez explicitement Autoliquidation (0 %) si ce régime s’applique.");
  p["ctype"] = "pro";
  const std::string manque =
      "Pour l’autoliquidation, complétez le SIRET et la TVA du client dans Devis, et votre TVA dans Mon entreprise.";
  EXPECT_EQ(preparer(p, kUid1)["erreur"], manque);
  p["client"]["siret"] = "732 829 320 00015";
  p["client"]["tvaintra"] = "fr 44 732.829.320";
  Json r = preparer(p, kUid1);
  ASSERT_TRUE(r.contains("envoyer")) << r.dump();
  const Json& d = r["envoyer"]["donnees"];
  EXPECT_EQ(d["regime"], "autoliquidation");
  EXPECT_EQ(d["taux"], "0");
  EXPECT_EQ(d["client"]["professionnel"], true);
  EXPECT_EQ(d["client"]["tvaintra"], "FR44732829320");
  EXPECT_FALSE(d["client"].contains("regimeTva"));
  EXPECT_EQ(d["tva"], 0);
  struct Cas {
    const char* nom;
    const char* champ;
    const char* valeur;
  };
  const Cas faux[] = {
      {"SIRET de 13 chiffres", "siret", "732 829 320 0001"},
      {"SIRET avec une lettre", "siret", "732 829 320 0001A"},
      {"clé de TVA fausse", "tvaintra", "FR45732829320"},
      {"TVA d'une autre entreprise", "tvaintra", "FR96552100554"},
      {"TVA d'un autre pays", "tvaintra", "DE44732829320"},
      {"TVA vide", "tvaintra", ""},
  };
  for (const auto& c : faux) {
    Json q = p;
    q["client"][c.champ] = c.valeur;
    EXPECT_EQ(preparer(q, kUid1)["erreur"], manque) << c.nom;
  }
  // A key of letters passes the key test; the company's own number must be valid.
  Json q = p;
  q["client"]["tvaintra"] = "FRXY732829320";
  EXPECT_TRUE(preparer(q, kUid1).contains("envoyer"));
  q["ent"]["tvaintra"] = "FR00552100554";
  EXPECT_EQ(preparer(q, kUid1)["erreur"], manque);
}

TEST(PiecesNumerotation, DevisSigneFige) {
  Json r = preparer(projetDevis(), kUid1);
  Json p = appliquer(r["projet"], "DEV-2026-0007", "DEV-2026-0007", "")["projet"];
  Json pieces = Json::parse(R"([
    {"numero":"DEV-2026-0003","racine":"DEV-2026-0003","indice":"","type":"DEV","etat":"signe"},
    {"numero":"DEV-2026-0007","racine":"DEV-2026-0007","indice":"","type":"DEV","etat":"emis"},
    {"numero":"DEV-2026-0007-B","racine":"DEV-2026-0007","indice":"B","type":"DEV","etat":"signe"}])");
  // Unchanged, the signed quote's PDF can be made again.
  EXPECT_EQ(preparer(p, kUid2, pieces)["inchange"], true);
  p["extras"][0]["qte"] = "2";
  Json r2 = preparer(p, kUid2, pieces);
  EXPECT_EQ(r2["erreur"],
            "Le devis DEV-2026-0007-B est signé : son contenu ne peut plus changer. Annulez la modification, ou faites "
            "un nouveau devis (bouton « Nouveau client »).");
  EXPECT_FALSE(r2.contains("envoyer"));
  // Another quote's signature does not stop this one.
  pieces[2]["etat"] = "refuse";
  EXPECT_TRUE(preparer(p, kUid2, pieces).contains("envoyer"));
}

TEST(PiecesNumerotation, RefusAvantEnvoi) {
  // The fitted-area supply without its outlines: the calculation's message.
  Json p = projetDevis();
  p["opts"] = Json{{"fournir", true}, {"memb", "posee"}};
  p["L"] = "";
  Json r = preparer(p, kUid1);
  EXPECT_EQ(r["erreur"],
            "Contours finaux incomplets pour ce chantier : le devis au m² réellement posé n’est pas calculable. "
            "Choisissez un autre mode pour établir le devis.") << r.dump();
  EXPECT_TRUE(preparer(Json::parse("[]"), kUid1).contains("erreur"));
  // The server's answer must name the number, and the record its request.
  Json a = appliquer(projetDevis(), "DEV-2026-0001", "", "");
  EXPECT_EQ(a["erreur"], "Aucune demande de numérotation n’est en attente dans ce projet.");
  a = appliquer(preparer(projetDevis(), kUid1)["projet"], "", "", "");
  EXPECT_EQ(a["erreur"], "Réponse du serveur illisible : le numéro du devis manque.");
}

// Reopening a numbered quote: the snapshot's measurements and client, this
// device's settings; unchanged, its next PDF sends nothing.
TEST(PiecesNumerotation, OuvrirUnDevis) {
  Json r = preparer(projetDevis(), kUid1);
  const Json donnees = r["envoyer"]["donnees"];
  Json courant = Json::parse(R"({"L":"15","tva":"20","tarifs":{"KVPPARTICU":30},"codes":{"A":"B"},
    "ent":{"nom":"Piscines du Lac","tvaintra":"FR96552100554"},"chantierId":"autre","client":{"nom":"Autre"}})");
  Json piece = Json{{"numero", "DEV-2026-0007-B"}, {"racine", "DEV-2026-0007"}, {"indice", "B"}, {"donnees", donnees}};
  Json o = appel(Json{{"op", "ouvrir"}, {"projet", courant}, {"piece", piece}});
  ASSERT_TRUE(o.contains("projet")) << o.dump();
  const Json& p = o["projet"];
  EXPECT_EQ(p["L"], "8");
  EXPECT_EQ(p["codes"], courant["codes"]);
  EXPECT_FALSE(p.contains("chantierId"));
  EXPECT_EQ(p["delifolAdV2"], true);
  EXPECT_EQ(p["client"]["nom"], "Dupont");
  EXPECT_EQ(p["client"]["ref"], "DEV-2026-0007-B");
  EXPECT_EQ(p["client"]["tel"], "");  // the default client below the snapshot's
  EXPECT_EQ(p["client"]["devis"], (Json{{"num", "DEV-2026-0007-B"}, {"racine", "DEV-2026-0007"},
                                         {"emp", qv::empreinteDevis(donnees)}, {"nom", "Dupont"}}));
  EXPECT_EQ(p["client"]["prixVenteFiges"], donnees["prixVenteFiges"]);
  EXPECT_FALSE(p["client"].contains("prixVenteArchiveAncienne"));
  Json r2 = preparer(p, kUid2);
  EXPECT_EQ(r2["inchange"], true) << r2.dump();
  // A snapshot made before sale prices were frozen.
  piece["donnees"].erase("prixVenteFiges");
  o = appel(Json{{"op", "ouvrir"}, {"projet", courant}, {"piece", piece}});
  EXPECT_EQ(o["projet"]["client"]["prixVenteArchiveAncienne"], true);
  EXPECT_FALSE(o["projet"]["client"].contains("prixVenteFiges"));
  // Reverse charge comes back only at this device's rate 0.
  piece["donnees"]["regime"] = "autoliquidation";
  EXPECT_FALSE(appel(Json{{"op", "ouvrir"}, {"projet", courant}, {"piece", piece}})["projet"]["client"].contains("regimeTva"));
  courant["tva"] = "0";
  EXPECT_EQ(appel(Json{{"op", "ouvrir"}, {"projet", courant}, {"piece", piece}})["projet"]["client"]["regimeTva"],
            "autoliquidation");
  piece.erase("donnees");
  EXPECT_EQ(appel(Json{{"op", "ouvrir"}, {"projet", courant}, {"piece", piece}})["erreur"],
            "Ce devis ne peut pas être ouvert : son contenu est illisible.");
}

Json pieceRegistre(const std::string& numero, const std::string& racine, const std::string& indice,
                   const std::string& etat, const std::string& le, const std::string& client = "Dupont") {
  return Json{{"numero", numero}, {"racine", racine}, {"indice", indice}, {"type", "DEV"}, {"etat", etat},
              {"etat_le", le.substr(0, 10)}, {"le", le},
              {"resume", Json{{"client", client}, {"chantier", "Lac"}, {"ht", 100}, {"ttc", 120}}}};
}

std::vector<std::string> numeros(const Json& r) {
  std::vector<std::string> n;
  for (const auto& l : r["lignes"]) n.push_back(l["numero"]);
  return n;
}

TEST(PiecesRegistre, GroupesVersionsFiltreEtBoutons) {
  Json pieces = Json::array({
      pieceRegistre("DEV-2026-0001-B", "DEV-2026-0001", "B", "emis", "2026-02-01T10:00:00Z"),
      pieceRegistre("DEV-2026-0001", "DEV-2026-0001", "", "emis", "2026-01-10T10:00:00Z"),
      pieceRegistre("DEV-2026-0002", "DEV-2026-0002", "", "signe", "2026-01-20T09:00:00+01:00", "Martin"),
      pieceRegistre("DEV-2026-0001-C", "DEV-2026-0001", "C", "refuse", "2026-03-01T10:00:00Z"),
      pieceRegistre("DEV-2026-0003", "DEV-2026-0003", "", "emis", "2026-01-15"),
      Json{{"numero", "FAC-2026-0001"}, {"racine", "FAC-2026-0001"}, {"type", "FAC"}, {"le", "2026-04-01"}},
  });
  Json r = appel(Json{{"op", "registre"}, {"pieces", pieces}, {"etatsFacturation", Json{{"DEV-2026-0002", "facture_emise"}}}});
  // Groups newest first by their first version; versions newest to oldest.
  EXPECT_EQ(numeros(r), (std::vector<std::string>{"DEV-2026-0002", "DEV-2026-0003", "DEV-2026-0001-C", "DEV-2026-0001-B",
                                                  "DEV-2026-0001"}));
  EXPECT_TRUE(r["vide"].is_null());
  const Json& l = r["lignes"];
  EXPECT_EQ(l[0]["etatTexte"], "Signé le");
  EXPECT_EQ(l[0]["facturation"], "facture_emise");
  EXPECT_EQ(l[0]["facturationTexte"], "Facture émise");
  EXPECT_EQ(l[0]["boutons"], Json::parse(R"(["ouvrir","dossier","annuler"])"));
  EXPECT_EQ(l[0]["client"], "Martin");
  EXPECT_EQ(l[0]["ttc"], 120);
  EXPECT_EQ(l[1]["etatTexte"], "Émis");
  EXPECT_EQ(l[1]["boutons"], Json::parse(R"(["ouvrir","signe","refuse"])"));
  EXPECT_EQ(l[2]["etatTexte"], "Refusé le");
  EXPECT_EQ(l[2]["derniere"], true);
  EXPECT_EQ(l[2]["boutons"], Json::parse(R"(["ouvrir","annuler"])"));
  EXPECT_EQ(l[3]["etatTexte"], "Remplacé");
  EXPECT_EQ(l[3]["ancienne"], true);
  EXPECT_EQ(l[3]["boutons"], Json::parse(R"(["ouvrir"])"));
  EXPECT_TRUE(l[3]["facturation"].is_null());
  EXPECT_EQ(r["etats"].size(), 7u);

  // Replaced versions hidden.
  r = appel(Json{{"op", "registre"}, {"pieces", pieces}, {"masquer", true}});
  EXPECT_EQ(numeros(r), (std::vector<std::string>{"DEV-2026-0002", "DEV-2026-0003", "DEV-2026-0001-C"}));
  // The filter reads the latest version only, billing state included.
  auto filtre = [&](const char* f) {
    return numeros(appel(Json{{"op", "registre"}, {"pieces", pieces}, {"filtre", f},
                              {"etatsFacturation", Json{{"DEV-2026-0002", "facture_emise"}}}}));
  };
  EXPECT_EQ(filtre("emis"), (std::vector<std::string>{"DEV-2026-0003"}));
  EXPECT_EQ(filtre("refuse"), (std::vector<std::string>{"DEV-2026-0001-C", "DEV-2026-0001-B", "DEV-2026-0001"}));
  EXPECT_EQ(filtre("facture_emise"), (std::vector<std::string>{"DEV-2026-0002"}));
  EXPECT_TRUE(filtre("signe").empty());
  // One quote's versions only (from the client book).
  r = appel(Json{{"op", "registre"}, {"pieces", pieces}, {"racine", "DEV-2026-0001"}, {"masquer", false}});
  EXPECT_EQ(numeros(r), (std::vector<std::string>{"DEV-2026-0001-C", "DEV-2026-0001-B", "DEV-2026-0001"}));
}

TEST(PiecesRegistre, VersionSigneeEtListesVides) {
  // A signed older version: no answer buttons on the latest one.
  Json pieces = Json::array({pieceRegistre("DEV-2026-0001", "DEV-2026-0001", "", "signe", "2026-01-10T10:00:00Z"),
                             pieceRegistre("DEV-2026-0001-B", "DEV-2026-0001", "B", "emis", "2026-01-11T10:00:00Z")});
  Json r = appel(Json{{"op", "registre"}, {"pieces", pieces}});
  EXPECT_EQ(r["lignes"][0]["boutons"], Json::parse(R"(["ouvrir"])"));
  EXPECT_EQ(r["lignes"][1]["boutons"], Json::parse(R"(["ouvrir","annuler"])"));
  EXPECT_EQ(r["lignes"][1]["etatTexte"], "Signé le");
  // The cache may hold the same number twice: the later copy wins.
  pieces.push_back(pieceRegistre("DEV-2026-0001-B", "DEV-2026-0001", "B", "refuse", "2026-01-11T10:00:00Z"));
  r = appel(Json{{"op", "registre"}, {"pieces", pieces}});
  ASSERT_EQ(r["lignes"].size(), 2u);
  EXPECT_EQ(r["lignes"][0]["etat"], "refuse");

  r = appel(Json{{"op", "registre"}, {"pieces", Json::array()}});
  EXPECT_EQ(r["vide"], "Aucun devis numéroté pour l’instant.");
  EXPECT_TRUE(r["lignes"].empty());
  r = appel(Json{{"op", "registre"}, {"pieces", pieces}, {"filtre", "facture_payee"}});
  EXPECT_EQ(r["vide"], "Aucun devis ne correspond à ce filtre.");
  r = appel(Json{{"op", "registre"}});
  EXPECT_EQ(r["vide"], "Aucun devis numéroté pour l’instant.");
}

// Whatever the page or a stored cache hands over, each operation answers with
// its result or a message, never an internal failure.
TEST(PiecesRegistre, EntreesInattendues) {
  const char* const valeurs[] = {"null", "[]", "{}", "\"x\"", "5", "[1,\"x\",null,{\"type\":\"DEV\"},{\"type\":\"DEV\",\"numero\":7,\"le\":\"2026-13-45T99:99\"}]",
                                 R"({"client":5,"devis":[],"nom":{}})", R"({"client":{"devis":{"num":5,"nom":null},"devisAttente":"x"}})",
                                 R"({"numero":"DEV-1","donnees":{"metre":5,"client":[1],"prixVenteFiges":3}})"};
  for (const char* op : {"canon", "empreinte", "preparer", "appliquer", "ouvrir", "registre"})
    for (const char* v : valeurs) {
      Json args = Json{{"op", op}};
      for (const char* k : {"v", "donnees", "projet", "pieces", "piece", "etatsFacturation", "filtre", "masquer", "racine", "uid"})
        args[k] = Json::parse(v);
      const std::string texte = qv::appeler("pieces", args.dump());
      Json r = Json::parse(texte);
      ASSERT_TRUE(r.is_object()) << op << " " << v;
      if (r.contains("erreur")) {
        EXPECT_EQ(r["erreur"].get<std::string>().find("erreur interne"), std::string::npos) << op << " " << v << " " << texte;
      }
    }
  // A record whose client is not an object is numbered as one without client.
  Json p = projetDevis();
  p["client"] = "Dupont";
  Json r = preparer(p, kUid1);
  ASSERT_TRUE(r.contains("envoyer")) << r.dump();
  EXPECT_EQ(r["envoyer"]["resume"]["client"], "");
}

}  // namespace
