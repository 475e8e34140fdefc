// Numbered quotes: the canonical text and the fingerprints the device and the
// server must agree on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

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

}  // namespace
