// Drawings: properties that must hold for every record (a table of shapes,
// floors and elements), where a golden answer would only pin one layout.
// Texts of chosen records are pinned in tests/golden/dessins.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "api.hpp"
#include "calcul.hpp"
#include "dessin.hpp"
#include "plan_geo.hpp"
#include "projet_lu.hpp"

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

namespace {

// Section units back to metres: x from u (0 at the shallow-end wall), y from depth.
struct Echelle {
  double u0, u1, top, dmin, D;
  double u(double x) const { return u0 + (348 - x) / 296 * (u1 - u0); }
  double d(double y) const { return dmin + (y - top) / 130 * (D - dmin); }
};

}  // namespace

// A round stair stands where the element placement puts it, the same in the
// plan footprint, the cross-section and the 3D scene: against the shallow end,
// on a long side at its wall dimensions (centred on its position in the
// section), or against the front of a bench with its top steps below the
// bench top.
TEST(Dessins, EscaliersRondsAuMemeEndroitDansLesTroisDessins) {
  const Json banqLarg{{"type", "plage"}, {"cote", "larg"}, {"la", 4}, {"lb", 1.2}, {"p", 0.4}};
  const Json banqLong{{"type", "plage"}, {"cote", "long"}, {"la", 4}, {"lb", 1}, {"p", 0.5}, {"ca", 2}};
  struct Rond {
    const char* nom;
    Json items;
    double u0, u1;    // section extent of the widest step (metres from the shallow end)
    double y0, y1;    // plan extent across of the widest step
    double hautBas;   // depth of the top of the lowest step
  } table[] = {
      {"contre le petit bain", Json::array({Json{{"type", "roman"}}}), 0, 1.5, -1.5, 1.5, 0.75},
      {"longueur de droite, cote côté petit bain 2", Json::array({Json{{"type", "roman"}, {"sens", "ld"}, {"ca", 2}}}),
       2, 5, 0.5, 2, 0.75},
      {"longueur de gauche, cote côté grand bain 1", Json::array({Json{{"type", "roman"}, {"sens", "lg"}, {"cb", 1}}}),
       4, 7, -2, -0.5, 0.75},
      {"longueur de gauche sans cote : contre l'angle du petit bain", Json::array({Json{{"type", "roman"}, {"sens", "lg"}}}),
       0, 3, -2, -0.5, 0.75},
      {"cote trop grande : contre l'angle du grand bain",
       Json::array({Json{{"type", "roman"}, {"sens", "ld"}, {"ca", 9}}}), 5, 8, 0.5, 2, 0.75},
      {"petit bain, cote à droite 0,2", Json::array({Json{{"type", "roman"}, {"ca", 0.2}}}), 0, 1.5, -1.2, 1.8, 0.75},
      {"contre une banquette sur la largeur", Json::array({Json{{"type", "roman"}, {"pos", "face"}}, banqLarg}), 1.2, 2.7,
       -1.5, 1.5, 0.4 + 0.75},
      {"contre une banquette sur la longueur, centré sur elle",
       Json::array({Json{{"type", "roman"}, {"pos", "face"}}, banqLong}), 2.5, 5.5, -0.5, 1, 0.5 + 0.75},
      {"contre une banquette, cote côté grand bain 0",
       Json::array({Json{{"type", "roman"}, {"pos", "face"}, {"cb", 0}}, banqLong}), 5, 8, -0.5, 1, 0.5 + 0.75},
      {"polyester roman", Json::array({Json{{"type", "poly"}, {"forme", "roman"}, {"w", 2}, {"n", 4}}}), 0, 1, -1, 1,
       4 * 1.25 / 5},
      {"quart de cercle à gauche", Json::array({Json{{"type", "roman"}, {"angle", 90}, {"sens", "g"}}}), 0, 1.5, -2,
       -0.5, 0.75},
  };
  for (const Rond& c : table) {
    Json projet{{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"h2", 1.25}, {"items", c.items}};
    Json r = dessins(projet);
    const Json& co = r["coupe"];
    int n = c.items[0]["type"] == "poly" ? 4 : 3;
    Echelle e{0, 8, 30 + 15.0 * co["rangsHauts"].get<double>(), 0, 1.25};
    // Section: the stair's boxes come first, step 1 (the top one) first.
    ASSERT_GE(co["elements"].size(), static_cast<size_t>(n)) << c.nom;
    const Json& bas = co["elements"][n - 1];
    double a = e.u(bas[0][0].get<double>()), b = e.u(bas[1][0].get<double>());
    EXPECT_NEAR(a, c.u0, 0.01) << c.nom;
    EXPECT_NEAR(b, c.u1, 0.01) << c.nom;
    EXPECT_NEAR(e.d(bas[0][1].get<double>()), c.hautBas, 0.01) << c.nom;
    for (int k = 1; k < n; ++k) {
      const Json& bk = co["elements"][k - 1];
      double ak = e.u(bk[0][0].get<double>()), zk = e.u(bk[1][0].get<double>());
      EXPECT_NEAR(zk - ak, (c.u1 - c.u0) * k / n, 0.02)
          << c.nom << " step " << k;
    }
    // Plan and 3D: the widest step's footprint, its top at the same depth.
    const Json& s = r["scene"]["prismes"];
    ASSERT_GE(s.size(), static_cast<size_t>(n)) << c.nom;
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const Json& q : s[0]["pts"]) {
      x0 = std::min(x0, q[0].get<double>());
      x1 = std::max(x1, q[0].get<double>());
      y0 = std::min(y0, q[1].get<double>());
      y1 = std::max(y1, q[1].get<double>());
    }
    EXPECT_NEAR(x0 + 4, c.u0, 1e-3) << c.nom;
    EXPECT_NEAR(x1 + 4, c.u1, 1e-3) << c.nom;
    EXPECT_NEAR(y0, c.y0, 1e-3) << c.nom;
    EXPECT_NEAR(y1, c.y1, 1e-3) << c.nom;
    EXPECT_NEAR(s[0]["haut"].get<double>(), c.hautBas, 1e-3) << c.nom;
    // The plan entry gives the same footprint as the scene.
    Json g = qv::parseJson(qv::appeler("plan-geo", qv::ecrireJson(Json{{"projet", projet}})));
    double gx0 = 1e9;
    for (const Json& q : g["empreintes"][0][0]) gx0 = std::min(gx0, q[0].get<double>());
    EXPECT_NEAR(gx0, x0, 1e-3) << c.nom;
  }
}

// The ground beyond a single overflow tank whose outer wall is lower than its
// pool-side wall goes down by the difference; anything else leaves the garden
// level. The pieces cover the garden exactly (nothing lost at the cut), each
// lies on one side of the line, the pool opening stays whole on the upper
// paving, the lower paving reaches the tank's outer wall, and no retaining wall
// crosses the tank.
TEST(Dessins, SolAbaisseAuDelaDUnBacUnique) {
  const Json bac{{"type", "bac"}};
  struct Abaisse {
    const char* nom;
    Json projet;
    double d;  // 0: nothing lowered
    const char* paroi;
  } table[] = {
      {"un bac au grand bain", {{"items", Json::array({bac})}}, 0.2, "gb"},
      {"sur la longueur de gauche, aligné côté petit bain",
       {{"items", Json::array({Json{{"type", "bac"}, {"place", "long_g"}, {"ali", "a"}, {"lbac", 3}}})}}, 0.2, "g"},
      {"au petit bain avec un escalier roman extérieur",
       {{"items", Json::array({Json{{"type", "bac"}, {"place", "larg_pb"}, {"hB", 1}, {"hE", 0.3}, {"lbac", 2}, {"ali", "b"}},
                               Json{{"type", "romanExt"}, {"R", 0.8}, {"place", "larg_g"}}})}},
       0.7, "pb"},
      {"longueur de droite", {{"items", Json::array({Json{{"type", "bac"}, {"place", "long_d"}, {"lb", 0.8}}})}}, 0.2, "d"},
      {"un bac sans largeur ne compte pas",
       {{"items", Json::array({Json{{"type", "bac"}, {"lb", 0}}, bac})}}, 0.2, "gb"},
      {"murs de niveau", {{"items", Json::array({Json{{"type", "bac"}, {"hB", 0.5}, {"hE", 0.5}}})}}, 0, ""},
      {"mur côté bac plus haut", {{"items", Json::array({Json{{"type", "bac"}, {"hB", 0.4}, {"hE", 0.6}}})}}, 0, ""},
      {"deux bacs", {{"items", Json::array({bac, Json{{"type", "bac"}, {"place", "larg_pb"}}})}}, 0, ""},
      {"aucun bac", {{"items", Json::array({Json{{"type", "droit"}}})}}, 0, ""},
      {"bassin ovale", {{"shape", "ovale"}, {"items", Json::array({bac})}}, 0, ""},
  };
  for (const Abaisse& c : table) {
    Json projet = c.projet;
    if (!projet.contains("L")) projet["L"] = 8;
    if (!projet.contains("l")) projet["l"] = 4;
    Json s = dessins(projet)["scene"];
    ASSERT_TRUE(s.contains("abaisse")) << c.nom;
    const Json& a = s["abaisse"];
    if (c.d == 0) {
      EXPECT_TRUE(a.is_null()) << c.nom << ": " << a.dump().substr(0, 200);
      continue;
    }
    ASSERT_TRUE(a.is_object()) << c.nom;
    EXPECT_NEAR(a["d"].get<double>(), c.d, 1e-9) << c.nom;
    EXPECT_EQ(a["paroi"], c.paroi) << c.nom;
    std::string paroi = c.paroi;
    bool enX = paroi == "pb" || paroi == "gb";
    double sg = (paroi == "gb" || paroi == "d") ? 1 : -1, ligne = a["ligne"];
    // Signed distance beyond the line of a rectangle's near and far sides.
    auto cote = [&](const Json& r) {
      double lo = enX ? r["x0"].get<double>() : r["y0"].get<double>();
      double hi = enX ? r["x1"].get<double>() : r["y1"].get<double>();
      return std::make_pair(std::min(sg * (lo - ligne), sg * (hi - ligne)), std::max(sg * (lo - ligne), sg * (hi - ligne)));
    };
    auto aire = [](const Json& r) {
      return (r["x1"].get<double>() - r["x0"].get<double>()) * (r["y1"].get<double>() - r["y0"].get<double>());
    };
    for (const char* k : {"dallage", "pelouse", "haies"}) {
      ASSERT_FALSE(a[k].empty()) << c.nom << " " << k;
      for (const Json& r : a[k]) {
        auto [pres, loin] = cote(r);
        bool bas = r["d"].get<double>() > 0;
        // The sill in front of the tank comes up to it from the line.
        bool seuil = bas && std::string(k) == "dallage" && std::fabs(loin) < 1e-4;
        if (bas && !seuil) EXPECT_GE(pres, -1e-4) << c.nom << " " << k << " " << r.dump();
        else EXPECT_LE(loin, 1e-4) << c.nom << " " << k << " " << r.dump();
        if (bas) {
          EXPECT_NEAR(r["d"].get<double>(), c.d, 1e-9) << c.nom;
        }
      }
    }
    // The lawn: the square around the paving rectangle, whole.
    const Json& dl = s["dallage"];
    double C = 3 * 8 + 10, somme = 0;
    for (const Json& r : a["pelouse"]) somme += aire(r);
    EXPECT_NEAR(somme, 4 * C * C - aire(dl), 1e-2) << c.nom;
    const Json* haut = nullptr;
    for (const Json& r : a["dallage"])
      if (r.contains("trou")) haut = &r;
    ASSERT_NE(haut, nullptr) << c.nom;
    EXPECT_EQ((*haut)["d"], 0) << c.nom;
    double sTrou = 0;
    for (const Json& r : a["dallage"])
      if (r.contains("trou") || cote(r).first >= -1e-4) sTrou += aire(r);
    // Upper and lower paving make the paving rectangle (the sill in front
    // of the tank lies inside the opening).
    EXPECT_GE(sTrou, aire(dl) - 1e-2) << c.nom;
    for (const Json& q : dl["trou"]) {
      double v = enX ? q[0].get<double>() : q[1].get<double>();
      EXPECT_LE(sg * (v - ligne), 1e-4) << c.nom << " opening beyond the line";
    }
    // The tank's outer face: a lowered paving piece starts there.
    double mur = enX ? 4 : 2;
    Json bacEl;
    for (const Json& el : projet["items"])
      if (el["type"] == "bac" && (!el.contains("lb") || el["lb"].get<double>() > 0)) bacEl = el;
    double prof = 0.2 + (bacEl.contains("lb") ? bacEl["lb"].get<double>() : 0.5);
    double face = sg * (mur + prof + 0.15);
    bool touche = false;
    for (const Json& r : a["dallage"]) {
      if (r["d"].get<double>() <= 0) continue;
      double lo = enX ? r["x0"].get<double>() : r["y0"].get<double>();
      double hi = enX ? r["x1"].get<double>() : r["y1"].get<double>();
      if (std::fabs((sg > 0 ? lo : hi) - face) < 1e-3) touche = true;
    }
    EXPECT_TRUE(touche) << c.nom;
    // Retaining walls stay clear of the tank (its walls 0.15 m thick around it).
    Json geo = qv::parseJson(qv::appeler("plan-geo", qv::ecrireJson(Json{{"projet", projet}})));
    double bx0 = 1e9, bx1 = -1e9, by0 = 1e9, by1 = -1e9;
    for (size_t i = 0; i < projet["items"].size(); ++i) {
      if (projet["items"][i]["type"] != "bac") continue;
      for (const Json& poly : geo["empreintes"][i])
        for (const Json& q : poly) {
          bx0 = std::min(bx0, q[0].get<double>());
          bx1 = std::max(bx1, q[0].get<double>());
          by0 = std::min(by0, q[1].get<double>());
          by1 = std::max(by1, q[1].get<double>());
        }
    }
    ASSERT_GE(a["murs"].size(), 2u) << c.nom;
    for (const Json& m : a["murs"]) {
      double mx0 = 1e9, mx1 = -1e9, my0 = 1e9, my1 = -1e9;
      for (const Json& q : m["pts"]) {
        mx0 = std::min(mx0, q[0].get<double>());
        mx1 = std::max(mx1, q[0].get<double>());
        my0 = std::min(my0, q[1].get<double>());
        my1 = std::max(my1, q[1].get<double>());
      }
      bool croise = mx0 < bx1 + 0.15 - 1e-6 && mx1 > bx0 - 0.15 + 1e-6 && my0 < by1 + 0.15 - 1e-6 && my1 > by0 - 0.15 + 1e-6;
      EXPECT_FALSE(croise) << c.nom << " wall " << m.dump();
      EXPECT_GT(m["bas"].get<double>(), c.d) << c.nom;
    }
  }
}

// A shape the engine does not know is measured as a rectangle, and drawn as
// one: exterior stairs and tanks on its walls, benches where the calculation
// laid them out, the pit across it.
TEST(Dessins, FormeInconnueDessineeCommeUnRectangle) {
  Json items = Json::array({Json{{"type", "romanExt"}, {"place", "larg_c"}},
                            Json{{"type", "droitExt"}, {"place", "long_g"}, {"dist", 3}},
                            Json{{"type", "plage"}, {"cote", "long"}, {"la", 3}},
                            Json{{"type", "bac"}, {"place", "larg_gb"}, {"hB", 0.9}, {"hE", 0.3}}});
  Json rect{{"shape", "rect"}, {"L", 10}, {"l", 5}, {"diamant", true}, {"items", items}};
  auto geo = [](const Json& p) { return qv::parseJson(qv::appeler("plan-geo", qv::ecrireJson(Json{{"projet", p}}))); };
  const Json dessinRect = dessins(rect), geoRect = geo(rect);
  ASSERT_GE(geoRect["contourExt"].size(), 4u + 25u);  // the stairs are on the outline
  for (const Json& forme : {Json("carre"), Json(4), Json(true)}) {
    Json p = rect;
    p["shape"] = forme;
    EXPECT_EQ(dessins(p), dessinRect) << forme.dump();
    EXPECT_EQ(geo(p), geoRect) << forme.dump();
  }
}

// An empty figure in a drawing stands for the one a new element would hold:
// an exterior stair's distance along a long wall its template's (2 m), a
// bought stair's wall height the shallow end's.
TEST(Dessins, FiguresVidesCommeLeModele) {
  auto geo = [](const Json& p) { return qv::parseJson(qv::appeler("plan-geo", qv::ecrireJson(Json{{"projet", p}}))); };
  Json ext{{"L", 10}, {"items", Json::array({Json{{"type", "droitExt"}, {"place", "long_d"}, {"dist", ""}}})}};
  Json deux = ext;
  deux["items"][0]["dist"] = 2;
  EXPECT_EQ(geo(ext)["empreintes"], geo(deux)["empreintes"]);
  EXPECT_NE(geo(ext)["empreintes"], geo(Json{{"L", 10}, {"items", Json::array({Json{{"type", "droitExt"}, {"place", "long_d"}, {"dist", 0}}})}})["empreintes"]);

  Json poly{{"h1", 1.4}, {"h2", 1.4}, {"fond", "plat"}, {"items", Json::array({Json{{"type", "poly"}, {"forme", "droit"}, {"H", ""}}})}};
  Json h1 = poly;
  h1["items"][0]["H"] = 1.4;
  EXPECT_EQ(dessins(poly), dessins(h1));
}

// The drawings measure the record alone; they draw what the whole calculation
// measures (its measured part as its answer states it), figure for figure.
TEST(Dessins, MesureSeuleCommeLeCalcul) {
  std::vector<Cas> tous = cas();
  tous.push_back({"hors d'échelle", {{"L", 1e6}, {"h2", 1e12}, {"items", Json::array({Json{{"type", "plage"}, {"la", 1e12}}})}}});
  for (const Cas& c : tous) {
    const qv::Projet pj = qv::lireProjet(c.projet);
    qv::OptionsCalcul o;
    const qv::ResultatCalcul r = qv::calculerResultat(pj, o);
    ASSERT_TRUE(r.mesure) << c.nom;
    const qv::MesureDessin seule = qv::mesureDessin(pj, o.loc), calcul = qv::mesureDessin(*r.mesure);
    EXPECT_EQ(qv::coupeLongitudinale(pj, seule, o.loc), qv::coupeLongitudinale(pj, calcul, o.loc)) << c.nom;
    EXPECT_EQ(qv::scene3d(pj, seule), qv::scene3d(pj, calcul)) << c.nom;
    EXPECT_EQ(qv::geometriePlan(qv::vuePlan(pj), seule.im), qv::geometriePlan(qv::vuePlan(pj), calcul.im)) << c.nom;
  }
}
