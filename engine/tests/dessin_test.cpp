// Drawings: properties that must hold for every record (a table of shapes,
// floors and elements), where a golden answer would only pin one layout.
// Texts of chosen records are pinned in tests/golden/dessins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "api.hpp"
#include "plan_geo.hpp"

using qv::Json;

namespace {

Json dessins(const Json& projet, const std::string& loc = "fr-FR") {
  return qv::parseJson(qv::appeler("dessins", qv::ecrireJson(Json{{"projet", projet}, {"loc", loc}})));
}

void toutFini(const Json& j, const std::string& chemin, std::vector<std::string>& ecarts) {
  if (j.is_number() && !std::isfinite(j.get<double>())) ecarts.push_back(chemin);
  if (j.is_object())
    for (auto it = j.begin(); it != j.end(); ++it) toutFini(it.value(), chemin + "." + it.key(), ecarts);
  if (j.is_array())
    for (size_t i = 0; i < j.size(); ++i) toutFini(j[i], chemin + "[" + std::to_string(i) + "]", ecarts);
}

size_t caracteres(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

struct Cas {
  const char* nom;
  Json projet;
};

std::vector<Cas> cas() {
  Json tous = Json::array();
  for (const char* t : {"droit", "angle", "roman", "romanExt", "droitExt", "poly", "plage", "coffre", "libre", "bac"})
    tous.push_back(Json{{"type", t}});
  return {
      {"plat", {{"fond", "plat"}, {"items", Json::array()}}},
      {"pente", {{"fond", "pente"}, {"h1", 1}, {"h2", 2.2}}},
      {"zones avec tous les éléments", {{"items", tous}}},
      {"diamant et marche de sécurité", {{"diamant", true}, {"msec", true}}},
      {"ovale diamant", {{"shape", "ovale"}, {"diamant", true}, {"items", tous}}},
      {"rond", {{"shape", "rond"}, {"D", 6}, {"items", tous}}},
      {"forme libre", {{"shape", "libre"}, {"L", 10}, {"S", 40}, {"items", tous}}},
      {"grand rayon", {{"angles", "arrondi"}, {"r", 5}, {"items", tous}}},
      {"pans coupés", {{"angles", "pan"}, {"r", 0.5}}},
      {"banquettes et escaliers liés",
       {{"items", Json::array({Json{{"type", "plage"}, {"cote", "long"}, {"la", 3}, {"lb", 1}},
                               Json{{"type", "droit"}, {"pos", "dans"}, {"n", 3}},
                               Json{{"type", "angle"}, {"n", 3}},
                               Json{{"type", "droit"}, {"sens", "ld"}, {"dist", 3}}})}}},
      {"escaliers extérieurs sur les longueurs",
       {{"items", Json::array({Json{{"type", "romanExt"}, {"place", "long_g"}, {"droites", false}},
                               Json{{"type", "droitExt"}, {"place", "long_d"}},
                               Json{{"type", "bac"}, {"place", "larg_pb"}}})}}},
      {"grand bassin", {{"L", 25}, {"l", 12.5}, {"h1", 1}, {"h2", 2.5}, {"items", tous}}},
      {"minuscule", {{"L", 0.5}, {"l", 0.3}, {"h1", 0.1}, {"h2", 0.1}, {"items", tous}}},
      {"nul", {{"L", 0}, {"l", 0}, {"h1", 0}, {"h2", 0}, {"items", tous}}},
      {"texte", Json("pas un projet")},
  };
}

}  // namespace

TEST(Dessins, ChaqueEnregistrementDonneDesFiguresFinies) {
  for (const Cas& c : cas()) {
    Json r = dessins(c.projet);
    ASSERT_TRUE(r.contains("coupe") && r.contains("scene")) << c.nom << ": " << r.dump().substr(0, 200);
    std::vector<std::string> ecarts;
    toutFini(r, "", ecarts);
    EXPECT_TRUE(ecarts.empty()) << c.nom << ": " << (ecarts.empty() ? "" : ecarts[0]);
  }
}

// The membrane starts and ends on the coping line (the fill closes along it,
// never across the pool), shallow end on the right.
TEST(Dessins, ProfilDeMargelleAMargelle) {
  for (const Cas& c : cas()) {
    Json r = dessins(c.projet);
    const Json& p = r["coupe"]["profil"];
    ASSERT_GE(p.size(), 4u) << c.nom;
    EXPECT_DOUBLE_EQ(p.front()[1].get<double>(), p.back()[1].get<double>()) << c.nom;
    EXPECT_GE(p.front()[0].get<double>(), p.back()[0].get<double>()) << c.nom;
    for (size_t i = 1; i < p.size(); ++i) EXPECT_NE(p[i], p[i - 1]) << c.nom << " point " << i << " repeated";
  }
}

// A dimension text sits on its line in 8.5 or 7 units only when it fits there;
// otherwise it stands outside one end and inside the drawing.
TEST(Dessins, TexteDeCoteSurLaLigneOuDehors) {
  int dehors = 0;
  for (const Cas& c : cas()) {
    Json r = dessins(c.projet);
    for (const Json& d : r["coupe"]["cotes"]) {
      double x0 = d["x0"], x1 = d["x1"], lg = x1 - x0, tx = d["tx"], taille = d["taille"];
      double n = static_cast<double>(caracteres(d["t"].get<std::string>()));
      ASSERT_GE(lg, 3) << c.nom;
      if (taille == 8.5) {
        EXPECT_GE(lg, 5.1 * n + 4 - 0.02) << c.nom << " " << d.dump();
      } else if (taille == 7) {
        EXPECT_GE(lg, 4.2 * n + 2 - 0.02) << c.nom << " " << d.dump();
        EXPECT_LT(lg, 5.1 * n + 4) << c.nom << " " << d.dump();
      } else {
        ++dehors;
        EXPECT_EQ(taille, 7.5);
        EXPECT_LT(lg, 4.2 * n + 2 + 0.02) << c.nom << " " << d.dump();
        EXPECT_TRUE(tx <= x0 - 3 + 0.01 || tx >= x1 + 3 - 0.01) << c.nom << " " << d.dump();
        EXPECT_TRUE(d["ancre"] == (tx < x0 ? "end" : "start")) << c.nom << " " << d.dump();
      }
    }
  }
  EXPECT_GT(dehors, 0) << "no record of the table moves a text outside";
}

// Upper dimensions share a row only when 12 % of the span apart.
TEST(Dessins, RangsDuHautSansChevauchement) {
  for (const Cas& c : cas()) {
    Json r = dessins(c.projet);
    const Json& co = r["coupe"];
    std::vector<Json> hauts;
    for (const Json& d : co["cotes"])
      if (d["rang"] == "haut") hauts.push_back(d);
    for (size_t i = 0; i < hauts.size(); ++i)
      for (size_t j = i + 1; j < hauts.size(); ++j) {
        if (hauts[i]["y"] != hauts[j]["y"]) continue;
        double a0 = hauts[i]["x0"], a1 = hauts[i]["x1"], b0 = hauts[j]["x0"], b1 = hauts[j]["x1"];
        EXPECT_TRUE(a1 <= b0 || b1 <= a0) << c.nom << ": " << hauts[i].dump() << " / " << hauts[j].dump();
      }
  }
}

TEST(Dessins, ScenePourChaqueGenreDElement) {
  for (const char* t : {"droit", "angle", "roman", "romanExt", "droitExt", "poly", "plage", "coffre", "bac"}) {
    Json s = dessins(Json{{"items", Json::array({Json{{"type", t}}})}})["scene"];
    EXPECT_GE(s["prismes"].size(), 1u) << t;
    for (const Json& p : s["prismes"]) {
      EXPECT_GT(p["bas"].get<double>(), p["haut"].get<double>()) << t;
      EXPECT_GE(p["pts"].size(), 3u) << t;
      EXPECT_TRUE(p["dessus"] == "ad" || p["dessus"] == "fond" || p["dessus"] == "mur") << t;
    }
  }
  Json libre = dessins(Json{{"items", Json::array({Json{{"type", "libre"}}})}})["scene"];
  EXPECT_EQ(libre["prismes"].size(), 0u);
}

// Floor and walls meet: the bottom row of each wall column lies on the floor
// depth there, and the floor grid is complete.
TEST(Dessins, MursPosesSurLeFond) {
  for (const Cas& c : cas()) {
    Json s = dessins(c.projet)["scene"];
    const Json& f = s["fond"];
    EXPECT_EQ(f["pos"].size(), 3u * f["nx"].get<size_t>() * f["ny"].get<size_t>()) << c.nom;
    EXPECT_EQ(f["col"].size(), f["pos"].size()) << c.nom;
    const Json& m = s["murs"];
    size_t n = m["n"], rangs = m["rangs"];
    ASSERT_EQ(rangs, 7u);
    ASSERT_EQ(m["pos"].size(), 3 * n * rangs) << c.nom;
    double maxFond = 0;
    for (size_t i = 2; i < f["pos"].size(); i += 3) maxFond = std::max(maxFond, f["pos"][i].get<double>());
    for (size_t i = 0; i < n; ++i) {
      double haut = m["pos"][3 * (i * rangs) + 2], bas = m["pos"][3 * (i * rangs + rangs - 1) + 2];
      EXPECT_LE(haut, bas + 1e-9) << c.nom;
      EXPECT_LE(bas, maxFond + 1e-3) << c.nom;
    }
  }
}

// The anti-slip treads follow `adGirons` unless the floor range is anti-slip itself.
TEST(Dessins, GironsAntiderapantsSelonLeFond) {
  Json el = Json::array({Json{{"type", "droit"}}});
  EXPECT_EQ(dessins(Json{{"items", el}, {"adGirons", true}})["scene"]["prismes"][0]["dessus"], "ad");
  EXPECT_EQ(dessins(Json{{"items", el}, {"adGirons", false}})["scene"]["prismes"][0]["dessus"], "fond");
}

// A corner radius beyond half the width is cut to half the width.
TEST(Dessins, RayonBorneALaDemiLargeur) {
  qv::Contour2D c = qv::contourPlan(Json{{"L", 8}, {"l", 4}, {"angles", "arrondi"}, {"r", 5}});
  double ymax = 0;
  for (const auto& p : c.points) {
    ymax = std::max(ymax, std::fabs(p.y));
    EXPECT_LE(std::fabs(p.x), 4 + 1e-9);
  }
  EXPECT_NEAR(ymax, 2, 1e-9);
  // The first corner's arc: radius 2 around (2, 0).
  for (size_t i = 0; i < 9; ++i) EXPECT_NEAR(std::hypot(c.points[i].x - 2, c.points[i].y - 0), 2, 1e-9) << i;
}
