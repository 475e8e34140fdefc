// The second half of the calculation takes the measured part's typed results:
// they must be what the result's JSON says, read as the later steps that are
// given the result as data read it. Every calculation record of the golden
// fixtures, and a few built here, is measured and read both ways.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bandes.hpp"
#include "calcul.hpp"
#include "forme.hpp"
#include "profil.hpp"
#include "projet_lu.hpp"

namespace fs = std::filesystem;
using qv::Json;

namespace {

// The records of the calculation fixtures, and a few shapes they lack.
std::vector<Json> records() {
  std::vector<Json> r;
  for (const char* dossier : {"calcul", "suite", "pose"}) {
    for (const auto& f : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "tests" / "golden" / dossier)) {
      std::ifstream in(f.path());
      std::stringstream ss;
      ss << in.rdbuf();
      Json fixture = qv::parseJson(ss.str());
      if (!fixture.is_object() || fixture.value("entree", "") != "calc") continue;
      for (const auto& c : fixture["cas"])
        if (c.contains("args") && c["args"].contains("projet")) r.push_back(c["args"]["projet"]);
    }
  }
  r.push_back(Json{{"shape", "libre"}, {"P", 30}, {"S", 50}, {"L", 10}, {"fond", "pente"}});
  r.push_back(Json{{"shape", "rond"}, {"D", 5}, {"items", Json::parse(R"([{"type":"roman","R":1.5,"n":3}])")}});
  r.push_back(Json{{"shape", "rect"}, {"L", 9}, {"l", 4.5}, {"angles", "pan"}, {"r", 0.4}, {"msec", true},
                   {"items", Json::parse(R"([{"type":"plage","cote":"longg","la":3,"lb":1},
                      {"type":"angle","n":4,"g":0.3,"hc":0.2},{"type":"droit","pos":"dans","w":1.2,"n":3}])")}});
  return r;
}

}  // namespace

TEST(CalculSuite, LesResultatsTypesSontCeQueDitLeResultat) {
  const std::vector<Json> tous = records();
  ASSERT_GT(tous.size(), 30u);
  for (const Json& projet : tous) {
    const std::string quoi = projet.dump().substr(0, 160);
    const qv::Projet pj = qv::lireProjet(projet);
    qv::Releve rel;
    const qv::ResultatMesure rm = qv::mesurer(pj, rel);
    const Json c = qv::calculer(projet, qv::OptionsCalcul{});

    // The profile, as the drawings and the cutting plan take it back.
    const qv::Profil pj2 = qv::profilDepuis(c["prof"]);
    EXPECT_EQ(rm.pr.forme, pj2.forme) << quoi;
    EXPECT_EQ(rm.pr.fond, pj2.fond) << quoi;
    for (auto [a, b] : {std::pair{rm.pr.L, pj2.L}, {rm.pr.l, pj2.l}, {rm.pr.h1, pj2.h1}, {rm.pr.h2, pj2.h2},
                        {rm.pr.a, pj2.a}, {rm.pr.b, pj2.b}, {rm.pr.c, pj2.c}, {rm.pr.j, pj2.j}, {rm.pr.Dv, pj2.Dv},
                        {rm.pr.hm, pj2.hm}})
      EXPECT_EQ(a, b) << quoi;
    EXPECT_EQ(rm.P, c["P"].get<double>()) << quoi;
    EXPECT_EQ(rm.nAngles, c["nAngles"].get<double>()) << quoi;

    // Lines and packings, as the material list reads them.
    auto l1 = qv::lignesMesurees(rm.lignes), l2 = qv::lignesMesurees(c["lines"]);
    ASSERT_EQ(l1.size(), l2.size()) << quoi;
    for (size_t i = 0; i < l1.size(); ++i) {
      EXPECT_EQ(l1[i].m2, l2[i].m2) << quoi << " ligne " << i;
      EXPECT_EQ(l1[i].zfond, l2[i].zfond) << quoi << " ligne " << i;
      EXPECT_EQ(std::vector<bool>({l1[i].item, l1[i].ad, l1[i].decoupe, l1[i].forf, l1[i].mask, l1[i].zoneFond}),
                std::vector<bool>({l2[i].item, l2[i].ad, l2[i].decoupe, l2[i].forf, l2[i].mask, l2[i].zoneFond}))
          << quoi << " ligne " << i;
    }
    auto d1 = qv::decoupesDe(rm.decoupes), d2 = qv::decoupesDe(c["decoupes"]);
    ASSERT_EQ(d1.size(), d2.size()) << quoi;
    for (size_t i = 0; i < d1.size(); ++i) {
      EXPECT_EQ(std::vector<double>({double(d1[i].esc), double(d1[i].nl), d1[i].cap, d1[i].lg, d1[i].lgMin, d1[i].m2,
                                     double(d1[i].nCm), double(d1[i].nGi), double(d1[i].angle)}),
                std::vector<double>({double(d2[i].esc), double(d2[i].nl), d2[i].cap, d2[i].lg, d2[i].lgMin, d2[i].m2,
                                     double(d2[i].nCm), double(d2[i].nGi), double(d2[i].angle)}))
          << quoi << " découpe " << i;
      EXPECT_EQ(d1[i].groupe, d2[i].groupe) << quoi;
    }

    // Wall panels: the same heights all along.
    const Json& pans = c["calep"]["pans"];
    ASSERT_EQ(rm.pans.size(), pans.size()) << quoi;
    for (size_t k = 0; k < rm.pans.size(); ++k) {
      auto a = qv::panMur(rm.pans[k], rm.pr);
      auto b = qv::panMur(pans[k], pj2);
      ASSERT_EQ(a.len, b.len) << quoi;
      for (int i = 0; i <= 40; ++i) {
        const double s = a.len * i / 40;
        EXPECT_EQ(a.h(s), b.h(s)) << quoi << " pan " << k << " à " << s;
        EXPECT_EQ(rm.pans[k].abscisse(s), qv::abscissePan(pans[k], s)) << quoi;
      }
    }

    // Sides taken by the elements of a rectangle.
    if (rm.pr.forme == "rect" && pj.json().value("shape", "rect") == "rect") {
      auto co1 = qv::cotesOccupes(rm.pr, pj.elements.liste, rm.ms, rm.im);
      auto co2 = qv::cotesOccupes(pj.json(), rm.ms, c["placement"], c["plages"]);
      EXPECT_EQ(co1.longueur, co2.longueur) << quoi;
      EXPECT_EQ(co1.largeur, co2.largeur) << quoi;
    }
  }
}

// One reading of each field the second half takes: an odd value of a raw
// record gives the whole answer of the value it stands for.
TEST(CalculSuite, ValeursSingulieresLuesCommeLeRestantDuCalcul) {
  // A fixed print with a bench on a long side, a separate floor colour, supplies and prices.
  const Json base = Json::parse(R"({"shape":"rect","L":8,"l":4,"fond":"plat","h1":1.25,"h2":1.85,
    "items":[{"type":"plage","la":4,"lb":1.7,"p":0.4,"H":1.25,"joues":0,"ad":false,"cote":"long"}],
    "fab":"cgt","gamme":"signature","coloris":"Imperial Grey","laize":"1.65","fGamme":"aquacolor","fColoris":"Sand",
    "fLaize":"1.65","fondMeme":true,"opts":{"fournir":true,"feutre":true,"rails":true,"memb":"m2"},
    "tarifs":{"KVPPARTICU":32,"F_aquacolor":20}})");
  auto avec = [&](const char* cle, const Json& v) {
    Json p = base;
    if (v.is_discarded()) p.erase(cle);
    else p[cle] = v;
    return qv::calculer(p, qv::OptionsCalcul{}).dump();
  };
  const Json absent(Json::value_t::discarded);
  struct Cas {
    const char* cle;
    Json singulier, commeSi;
  } cas[] = {
      // Null is a figure not given: its default, as the measurement reads it.
      {"chutes", nullptr, absent}, {"faconnage", nullptr, absent}, {"rouleau", nullptr, absent},
      {"rouleau", 1e12, 1e9},
      // 0 or blank is not the same membrane, for the supplies as for the zones.
      {"fondMeme", 0, false}, {"fondMeme", "", false}, {"fondMeme", nullptr, true},
      // A switch where a code belongs is the field's default, as the repair makes it.
      {"jonc", true, absent}, {"pvcliq", false, absent}, {"feutreType", true, absent}, {"accroche", true, absent},
      {"hungType", true, absent}, {"base", true, absent},
      // An unknown shape is measured, laid and ruled as a rectangle.
      {"shape", "carre", "rect"}, {"shape", true, "rect"},
  };
  for (const auto& c : cas)
    EXPECT_EQ(avec(c.cle, c.singulier), avec(c.cle, c.commeSi)) << c.cle << " = " << c.singulier.dump();
  // The cases above do change the answer (the rule is not read as nothing).
  EXPECT_NE(avec("fondMeme", false), avec("fondMeme", true));
  EXPECT_NE(avec("chutes", 0), avec("chutes", absent));
  EXPECT_NE(avec("shape", "ovale"), avec("shape", "rect"));
}
