// The project record: what the repair keeps, what it may not do, and that no
// stored text can make it fail. The rule-by-rule tables are golden fixtures
// (tests/golden/projet), run by both engine builds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "api.hpp"
#include "projet.hpp"

namespace fs = std::filesystem;
using qv::Json;

namespace {

std::vector<std::string> cles(const Json& o) {
  std::vector<std::string> k;
  for (auto it = o.begin(); it != o.end(); ++it) k.push_back(it.key());
  return k;
}

std::string lireFichier(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<fs::path> corpus() {
  std::vector<fs::path> f;
  fs::path d = fs::path(QV_SOURCE_DIR) / "tests" / "fuzz" / "projet";
  if (fs::exists(d))
    for (const auto& e : fs::directory_iterator(d))
      if (e.is_regular_file()) f.push_back(e.path());
  std::sort(f.begin(), f.end());
  return f;
}

}  // namespace

TEST(Projet, ChampsInconnusGardesDansLeurOrdreApresLesDefauts) {
  Json stocke = Json::parse(R"({"zeta": 1, "L": "9", "alpha": {"x": [1, 2]}, "chantierId": "c1", "mid": null})");
  Json p = qv::reparerProjet(stocke, "fr");
  std::vector<std::string> k = cles(p), d = cles(qv::projetDefaut("fr"));
  ASSERT_GE(k.size(), d.size());
  EXPECT_TRUE(std::equal(d.begin(), d.end(), k.begin())) << "defaults first, in their order";
  std::vector<std::string> reste(k.begin() + static_cast<long>(d.size()), k.end());
  EXPECT_EQ(reste, (std::vector<std::string>{"zeta", "alpha", "chantierId", "mid", "v16"}));
  EXPECT_EQ(p["alpha"], stocke["alpha"]);
  EXPECT_TRUE(p["mid"].is_null());
  EXPECT_EQ(p["L"], "9");
}

TEST(Projet, ChampsSansDefautRestentAbsentsOuTelsQueTapes) {
  Json p = qv::reparerProjet(Json::object(), "fr");
  for (const char* k : {"cIn", "dT", "lzFond", "ctype", "delifolAdV2", "accAll", "tarifsVentePro", "pvcCol", "setupMasque", "cmd"})
    EXPECT_FALSE(p.contains(k)) << k;
  Json q = qv::reparerProjet(Json{{"cIn", ""}, {"dT", "2,1"}, {"lzFond", "2.05"}, {"ctype", "pro"}, {"cmd", {{"n", 1}}}}, "fr");
  EXPECT_EQ(q["cIn"], "");
  EXPECT_EQ(q["dT"], "2,1");
  EXPECT_EQ(q["lzFond"], "2.05");
  EXPECT_EQ(q["ctype"], "pro");
  EXPECT_EQ(q["cmd"]["n"], 1);
  // A value of the wrong type for a field without a default leaves it absent.
  Json r = qv::reparerProjet(Json{{"cIn", nullptr}, {"dT", Json::array()}, {"ctype", 3}}, "fr");
  EXPECT_FALSE(r.contains("cIn"));
  EXPECT_FALSE(r.contains("dT"));
  EXPECT_FALSE(r.contains("ctype"));
}

// Loading twice must not move anything: the page repairs what it saved itself.
TEST(Projet, LaReparationNeChangePlusUnProjetRepare) {
  std::vector<Json> entrees = {
      Json(),
      Json::object(),
      Json{{"accroche", "rivet"}, {"pose", "tendue"}, {"pied", 5}},
      Json{{"recouv", 5}, {"refPose", "fr"}},
      Json{{"gamme", "nope"}, {"fab", 3}, {"items", {1, Json::object()}}},
      Json("{\"L\": 1e400, \"x\": \"\\udc00\"}"),
  };
  for (const auto& f : corpus()) entrees.emplace_back(lireFichier(f));
  for (const char* lang : {"fr", "de"}) {
    for (const auto& e : entrees) {
      Json une = qv::reparerProjet(e, lang);
      std::vector<std::string> warns;
      Json deux = qv::reparerProjet(une, lang, &warns);
      EXPECT_EQ(une.dump(), deux.dump()) << e.dump().substr(0, 200);
      EXPECT_TRUE(warns.empty()) << e.dump().substr(0, 200) << ": " << (warns.empty() ? "" : warns[0]);
    }
  }
}

TEST(Projet, LesRemisesRepartentDeDefautsSurs) {
  Json p = qv::reparerProjet(Json{{"pose", "tendue"}, {"pied", 5}, {"v16", true}, {"accueil", {{"etape", 3}}}}, "fr");
  for (const Json& r : {qv::revenirExemple(p, "de"), qv::toutRemettreAZero(p, "de")}) {
    // Without the format flag, a later pose "tendue" with a 5 cm turn-up typed
    // after the reset would be turned into 10 cm at the next load.
    EXPECT_EQ(r["v16"], true);
    EXPECT_EQ(r["pied"], 10);
    EXPECT_EQ(r["recouv"], 6);
    EXPECT_FALSE(r.contains("accueil"));
    Json edite = qv::effetProjet(qv::effetProjet(r, Json{{"champ", "pose"}, {"valeur", "tendue"}}),
                                 Json{{"champ", "pied"}, {"valeur", 5}});
    EXPECT_EQ(qv::reparerProjet(edite, "de")["pied"], 5);
  }
}

TEST(Projet, ValeursTropImbriqueesEcarteesSansDebordementDePile) {
  auto imbrique = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
  // Deeper than a record could be, but still readable: the field goes, the rest stays.
  std::string texte = "{\"L\": 9, \"profond\": " + imbrique(300) + ", \"client\": " + imbrique(100) + "}";
  std::vector<std::string> warns;
  Json p = qv::reparerProjet(Json(texte), "fr", &warns);
  EXPECT_EQ(p["L"], 9);
  EXPECT_FALSE(p.contains("profond"));
  EXPECT_EQ(p["client"]["nom"], "");
  EXPECT_EQ(warns.size(), 2u);
  // Far deeper: the text is unreadable, and nothing overflows.
  for (const std::string& t : {"{\"L\": 9, \"x\": " + imbrique(300000) + "}", std::string(300000, '{')}) {
    Json r = qv::parseJson(qv::appeler("record", Json{{"projet", t}, {"details", true}}.dump()));
    EXPECT_EQ(r["projet"]["L"], 8);
    EXPECT_EQ(r["warns"][0], "Projet enregistré illisible : le projet par défaut est repris.");
  }
}

TEST(Projet, TexteEnregistreLuCommeLePageLAuraitLu) {
  struct Cas {
    std::string texte;
    const char* champ;
    Json attendu;
  };
  const std::vector<Cas> cas = {
      {"{\"adLibre\": \"a\\ud83d\\ude00b\"}", "adLibre", "a\xF0\x9F\x98\x80" "b"},  // a real pair survives
      {"{\"adLibre\": \"a\\udc00b\"}", "adLibre", "a\xEF\xBF\xBD" "b"},
      {"{\"adLibre\": \"a\\\\ud800b\"}", "adLibre", "a\\ud800b"},  // an escaped backslash is not an escape
      {"{\"adLibre\": \"a\xFF" "b\"}", "adLibre", "a\xEF\xBF\xBD" "b"},
      {"{\"adLibre\": \"a\xED\xA0\x80" "b\"}", "adLibre", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b"},
      {"{\"adLibre\": \"a\tb\"}", "adLibre", "a\tb"},
      {"{\"L\": -1e999, \"l\": 3}", "l", 3},
      {"{\"L\": -1e999, \"l\": 3}", "L", 8},
      {"{\"L\": 1e-999}", "L", 0},
  };
  for (const auto& c : cas) {
    Json p = qv::reparerProjet(Json(c.texte), "fr");
    EXPECT_EQ(p[c.champ], c.attendu) << c.texte;
  }
}

TEST(Projet, ModelesDesElementsEtGrilleDesTarifs) {
  Json p = qv::projetDefaut("fr");
  p["h1"] = "1,35";
  for (const auto& t : qv::typesElements()) {
    Json e = qv::modeleElement(t, p);
    ASSERT_TRUE(e.is_object()) << t;
    EXPECT_EQ(e["type"], t);
    if (e.contains("H")) {
      EXPECT_EQ(e["H"], "1,35") << t;
    }
  }
  EXPECT_TRUE(qv::modeleElement("", p).is_null());
  std::set<std::string> codes;
  for (const auto& l : qv::lignesTarifs()) codes.insert(l.code);
  EXPECT_EQ(codes.size(), 32u);
  // Every professional twin is itself a line of the grid.
  for (const auto& l : qv::lignesTarifs()) EXPECT_TRUE(codes.count(qv::jumeauPro(l.code))) << l.code;
  EXPECT_EQ(qv::codeTarif("banqpart", Json{{"ctype", "pro"}}), "KV00416");
  EXPECT_EQ(qv::codeTarif("banqpart", Json{{"ctype", "part"}}), "banqpart");
  EXPECT_EQ(qv::codeTarif("banqpart", Json()), "banqpart");
}

TEST(Projet, EffetsSurUnProjetAbime) {
  // The form may hand over whatever it holds; the answer is always a record.
  for (const Json& projet : {Json(), Json::array(), Json{{"items", "x"}, {"opts", 3}}}) {
    for (const Json& ch : {Json(), Json{{"element", "zz"}, {"champ", "w"}}, Json{{"opt", "km"}, {"valeur", 3}},
                           Json{{"retirer", -1}}, Json{{"element", 1e300}, {"champ", "w"}}, Json{{"champ", "feutreType"}, {"valeur", "aucun"}},
                           Json{{"champ", ""}}, Json{{"ajouter", 4}}}) {
      Json r = qv::effetProjet(projet, ch);
      EXPECT_TRUE(r.is_object());
      EXPECT_TRUE(r["items"].is_array());
    }
  }
}

// Every file of the fuzz corpus goes through the entry as the page sends it,
// as a text and as a parsed value: a record comes back, never an error.
TEST(Projet, CorpusDeFuzzRejoue) {
  auto fichiers = corpus();
  ASSERT_FALSE(fichiers.empty());
  for (const auto& f : fichiers) {
    std::string texte = lireFichier(f);
    for (const std::string& args : {Json{{"projet", texte}, {"lang", "de"}}.dump(-1, ' ', false, Json::error_handler_t::replace),
                                    "{\"projet\": " + texte + "}", texte}) {
      Json r = qv::parseJson(qv::appeler("record", args));
      ASSERT_TRUE(r.is_object()) << f;
      EXPECT_FALSE(r.contains("erreur") && !r.contains("shape")) << f << ": " << r.dump().substr(0, 200);
      EXPECT_TRUE(r["items"].is_array()) << f;
      EXPECT_TRUE(r["tarifs"].is_object()) << f;
    }
  }
}
