// The measured part of the calculation: profile and dimension checks, the
// diamond field, the riser packing, wall panels, the entry's guards and the
// plan geometry. Whole calculations are in tests/golden/calcul.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "api.hpp"
#include "calcul.hpp"
#include "elements.hpp"
#include "forme.hpp"
#include "plan_geo.hpp"
#include "profil.hpp"
#include "profil_diamant.hpp"

using qv::Json;

namespace {

Json calc(const Json& projet, const std::string& lang = "fr") {
  qv::OptionsCalcul o;
  o.lang = lang;
  return qv::calculer(projet, o);
}

std::vector<std::string> messages(const Json& c) {
  std::vector<std::string> m;
  for (const auto& w : c["warns"]) m.push_back(w.get<std::string>());
  return m;
}

bool contient(const Json& c, const std::string& debut) {
  for (const auto& w : messages(c))
    if (w.rfind(debut, 0) == 0) return true;
  return false;
}

const Json* ligne(const Json& c, const std::string& label) {
  for (const auto& l : c["lines"])
    if (l["label"] == label) return &l;
  return nullptr;
}

// Any double that is not finite, anywhere.
bool fini(const Json& v) {
  if (v.is_number_float()) return std::isfinite(v.get<double>());
  if (v.is_structured())
    for (const auto& e : v)
      if (!fini(e)) return false;
  return true;
}

Json rect(Json extra) {
  Json p{{"shape", "rect"}, {"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"items", Json::array()}};
  for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
  return p;
}

}  // namespace

// ---- Profile -------------------------------------------------------------------

TEST(CalculProfil, LongueursDesZones) {
  struct Cas {
    const char* fond;
    double L, a, b;
    double ea, eb, ec;
    bool message;
  } cas[] = {
      {"zones", 8, 3, 2.5, 3, 2.5, 2.5, false},
      {"zones", 5, 3, 2.5, 3, 2, 0, true},   // the ramp is cut back
      {"zones", 5, 6, 1, 5, 0, 0, true},     // nothing left for the ramp
      {"zones", 8, -1, 2, 0, 2, 6, false},   // negative lengths count as 0
      {"pente", 8, 3, 2.5, 0, 8, 0, false},
      {"plat", 8, 3, 2.5, 8, 0, 0, false},
      {"autre", 8, 3, 2.5, 3, 2.5, 2.5, false},  // unknown profiles read as zones
  };
  for (const auto& c : cas) {
    qv::Releve rel;
    qv::Profil pr = qv::lireProfil(Json{{"fond", c.fond}, {"L", c.L}, {"a", c.a}, {"b", c.b}}, rel);
    EXPECT_DOUBLE_EQ(pr.a, c.ea) << c.fond << " " << c.L << " " << c.a;
    EXPECT_DOUBLE_EQ(pr.b, c.eb) << c.fond << " " << c.L << " " << c.a;
    EXPECT_DOUBLE_EQ(pr.c, c.ec) << c.fond << " " << c.L << " " << c.a;
    EXPECT_EQ(rel.warns.size(), c.message ? 1u : 0u) << c.fond << " " << c.L << " " << c.a;
  }
}

TEST(CalculProfil, HauteursEtLongueurDeveloppee) {
  qv::Releve rel;
  qv::Profil pr = qv::lireProfil(Json{{"L", 8}, {"l", 4}, {"a", 3}, {"b", 2.5}, {"h1", 1.25}, {"h2", 1.85}}, rel);
  EXPECT_NEAR(pr.j, 2.571, 5e-4);
  EXPECT_NEAR(pr.Dv, 8.071, 5e-4);
  EXPECT_NEAR(pr.hm, 1.531, 5e-4);
  EXPECT_DOUBLE_EQ(pr.hp(1), 1.25);
  EXPECT_DOUBLE_EQ(pr.hp(4.25), 1.55);
  EXPECT_DOUBLE_EQ(pr.hp(7), 1.85);
  EXPECT_DOUBLE_EQ(pr.hpBorne(-3), 1.25);
  EXPECT_NEAR(pr.developpe(2, 6), 1 + 2.5 * std::sqrt(1 + 0.24 * 0.24) + 0.5, 1e-12);
}

// Each dimension check, alone, with its message.
TEST(CalculProfil, ControlesDeCotes) {
  Json zones{{"shape", "rect"}, {"L", 8}, {"l", 4}, {"fond", "zones"}, {"a", 3}, {"b", 2}, {"h1", 1.2}, {"h2", 1.22},
             {"items", Json::array()}};
  auto avec = [&](Json extra) {
    Json p = zones;
    for (auto it = extra.begin(); it != extra.end(); ++it) p[it.key()] = it.value();
    return p;
  };
  // Descent (the ramp) + pit + rise = zone, and everything adds up to the length.
  Json diamant{{"diamant", true}, {"dL", 3.5}, {"dR", 1}, {"dFL", 0.5}, {"cIn", 1.5}};
  struct Cas {
    Json projet;
    const char* attendu;  // start of the message, or "" for none
  } cas[] = {
      {avec({{"cIn", 3}}), ""},
      {avec({{"cIn", "3,01"}}), "Erreur de cotes : petit bain 3,00 + rampe 2,00 + grand bain 3,01 = 8,01 m"},
      {avec({{"cIn", 3}, {"msec", true}, {"msecL", 0.1}, {"h2", 1.8}}),
       "Erreur de cotes : petit bain 3,00 + rampe 2,00 + grand bain 3,00 + marche de sécurité 0,10 = 8,10 m"},
      {avec(diamant), ""},
      {avec({{"diamant", true}, {"dL", 9}}), "Erreur de cotes : la zone diamant (9,00 m) dépasse la longueur du bassin"},
      {avec({{"diamant", true}, {"dL", 2}, {"dFL", 2.5}}), "Erreur de cotes : le carré de fosse (2,50 m) dépasse la longueur"},
      {avec({{"diamant", true}, {"dL", 3}, {"dR", 1}}), "Erreur de cotes : petit bain 3,00 + rampe 2,00 + carré de fosse"},
      {avec({{"diamant", true}, {"dL", 3}, {"dR", 1}, {"dFL", 0.5}, {"cIn", 1.5}, {"b", 2.5}}),
       "Erreur de cotes : la zone diamant (3,00 m) devrait être égale à rampe 2,50"},
      {avec({{"diamant", true}, {"dFW", 4.5}}), "Erreur de cotes : le carré de fosse (4,50 m de large)"},
      {avec({{"diamant", true}, {"dPg", 1}, {"dPd", 1}, {"dFW", 1}}),
       "Erreur de cotes : pan de gauche 1,00 + carré de fosse 1,00 + pan de droite 1,00 = 3,00 m"},
      {avec({{"diamant", true}, {"dPg", 1}, {"dPd", 1}, {"dFW", 1.5}, {"msec", true}, {"msecL", 0.5}}),
       "Erreur de cotes : pan de gauche 1,00 + carré de fosse 1,50 + pan de droite 1,00 + marches de sécurité 1,00 = "
       "4,50 m"},
      {avec({{"diamant", true}, {"dPd", 3.5}, {"dFW", 1}}), "Erreur de cotes : les pans et le carré de fosse (4,50 m)"},
      {avec({{"diamant", true}, {"dT", 1.1}}), "Erreur de cotes : la profondeur totale au point bas (1,10 m)"},
      {avec({{"diamant", true}, {"dL", 3}, {"dR", 3}, {"dFL", 0.5}}), "Erreur de cotes : la remontée côté grand bain (3,00 m)"},
  };
  for (const auto& c : cas) {
    Json r = calc(c.projet);
    std::vector<std::string> m;
    for (const auto& w : messages(r))
      if (w.rfind("Erreur de cotes", 0) == 0) m.push_back(w);
    if (std::string(c.attendu).empty()) {
      EXPECT_TRUE(m.empty()) << c.projet.dump() << " → " << (m.empty() ? "" : m[0]);
    } else {
      EXPECT_TRUE(contient(r, c.attendu)) << c.projet.dump() << " → " << (m.empty() ? "(aucun)" : m[0]);
    }
  }
}

TEST(CalculProfil, ProfondeurEtPansDuDiamant) {
  qv::Releve rel;
  Json p{{"L", 8}, {"l", 4}, {"h2", 1.85}, {"diamant", true}, {"dL", 2.5}, {"dT", 2.1}, {"dFW", 1}};
  qv::Profil pr = qv::lireProfil(p, rel);
  qv::Diamant dm = qv::lireDiamant(p, pr);
  EXPECT_NEAR(dm.p, 0.25, 1e-12);  // dT − h2 replaces dD
  EXPECT_DOUBLE_EQ(dm.g, 1.5);     // centred
  EXPECT_DOUBLE_EQ(dm.r, 1.25);    // empty rise: symmetric
  p["dPd"] = 0.5;
  dm = qv::lireDiamant(p, pr);
  EXPECT_DOUBLE_EQ(dm.g, 2.5);
  EXPECT_DOUBLE_EQ(dm.gd, 0.5);
  p["dPg"] = 9;  // clamped to the free width
  dm = qv::lireDiamant(p, pr);
  EXPECT_DOUBLE_EQ(dm.g, 3);
  EXPECT_DOUBLE_EQ(dm.gd, 0);
}

// ---- The oval's depth field ----------------------------------------------------

TEST(CalculDiamant, DistanceALaParoiEgaleAUnBalayageComplet) {
  // Long and wide ovals, circles, zones short and whole, pits anywhere.
  const qv::ChampDiamantOvale::Cle cles[] = {
      {10, 5, 0.4, 4, 1.5, 1, 1.5, 1}, {6, 6, 0.3, 6, 2, 0, 4, 0},      {12, 3, 0.5, 2, 0, 0.5, 1.5, 0.5},
      {4, 9, 0.4, 3, 1, 0.5, 1.5, 2},  {5, 12, 0.3, 5, 2, 1, 2, 1},     {20, 2, 0.2, 20, 10, 0, 10, 0},
      {7, 7.5, 0.6, 1, 0.5, 0, 0.5, 0}, {3, 2.9, 0.2, 2.5, 1, 0.5, 1, 0.2},
  };
  std::mt19937_64 g(42);
  for (const auto& cle : cles) {
    qv::ChampDiamantOvale champ(cle);
    const auto& xs = champ.abscisses();
    const auto& ys = champ.ordonnees();
    ASSERT_FALSE(xs.empty());
    std::uniform_real_distribution<double> ux(0, cle.L), uy(-cle.l / 2, cle.l / 2);
    int n = 0;
    while (n < 4000) {
      double x = ux(g), y = uy(g);
      double u = (x - cle.L / 2) / (cle.L / 2), v = y / (cle.l / 2);
      if (u * u + v * v > 1) continue;  // the field is 0 outside
      ++n;
      double m = std::numeric_limits<double>::infinity();
      for (size_t i = 0; i < xs.size(); ++i) m = std::min(m, (x - xs[i]) * (x - xs[i]) + (y - ys[i]) * (y - ys[i]));
      ASSERT_EQ(champ.distanceParoi(x, y), std::sqrt(m)) << cle.L << "×" << cle.l << " d " << cle.d << " : " << x << ", "
                                                          << y;
    }
  }
}

TEST(CalculDiamant, ChampSymetriqueEtBorne) {
  qv::ChampDiamantOvale champ({10, 5, 0.4, 4, 1.5, 1, 1.5, 1});
  for (double x = 5.5; x <= 10; x += 0.137)
    for (double y = 0; y <= 2.5; y += 0.093) {
      double d = champ.profondeur(x, y);
      EXPECT_EQ(d, champ.profondeur(x, -y));
      EXPECT_GE(d, 0);
      EXPECT_LE(d, 0.4);
    }
  EXPECT_DOUBLE_EQ(champ.profondeur(7.8, 0.2), 0.4);  // on the pit square
  EXPECT_EQ(champ.profondeur(5.9, 0), 0);            // before the zone
  EXPECT_EQ(champ.profondeur(9.9, 2.4), 0);          // outside the ellipse
}

TEST(CalculDiamant, LeMemoNeChangeRien) {
  qv::Releve rel;
  Json p{{"shape", "ovale"}, {"L", 10}, {"l", 5}, {"diamant", true}, {"dL", 4}, {"dD", 0.4}, {"dFL", 1}, {"dFW", 1}};
  qv::Profil pr = qv::lireProfil(p, rel);
  qv::Diamant dm = qv::lireDiamant(p, pr);
  auto a = qv::champDiamantOvale(pr, dm);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, qv::champDiamantOvale(pr, dm));
  Json premier = calc(p);
  // Other geometries in between push this one out; the answer stays the same.
  for (double L : {10.5, 11.0, 11.5}) {
    Json q = p;
    q["L"] = L;
    calc(q);
  }
  EXPECT_EQ(calc(p).dump(), premier.dump());
  // The field the floor strips use is the one the supplement used.
  auto b = qv::champDiamantOvale(premier["prof"]);
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->cle() == a->cle());
  EXPECT_FALSE(qv::champDiamantOvale(calc(rect({}))["prof"]));
}

// ---- Riser and tread packing -----------------------------------------------------

TEST(CalculDecoupe, BandesDroites) {
  using P = qv::Piece;
  struct Cas {
    std::vector<P> pieces;
    double largeur, longueur, nl, m2;
  } cas[] = {
      {{{1.7, 0.35}, {1.7, 0.35}, {1.7, 0.35}, {1.7, 0.35}}, 1.65, 1.7, 1, 1.65 * 1.7},
      {{{1.7, 0.9}, {1.7, 0.8}, {1.7, 0.7}, {1.7, 0.6}}, 1.65, 1.7, 2, 2 * 1.65 * 1.7},  // first fit, decreasing
      {{{1, 0.5}, {1, 0.5}, {1, 0.65}}, 1.65, 1, 1, 1.65},                              // exactly full
      {{{1, 2.0}, {1, 0.3}}, 1.65, 1, 3, 3 * 1.65},  // a riser taller than the roll takes whole strips
      {{{1, 0.3}}, 0, 1, 0, 0},                      // no roll width: nothing to pack into
  };
  for (const auto& c : cas) {
    qv::Paquet p = qv::emballerDroit(c.pieces, c.largeur, c.longueur);
    EXPECT_DOUBLE_EQ(p.nl, c.nl);
    EXPECT_NEAR(p.m2, c.m2, 1e-12);
  }
}

TEST(CalculDecoupe, BandesDAngle) {
  // Longest first, each strip as long as its first piece.
  qv::Paquet p = qv::emballerAngle({{1, 0.5}, {3, 0.5}, {2, 0.5}, {2.5, 1.5}}, 1.65);
  // The 3 m strip takes the three short pieces; the tall 2.5 m one opens its own.
  EXPECT_DOUBLE_EQ(p.nl, 2);
  EXPECT_NEAR(p.m2, 1.65 * (3 + 2.5), 1e-12);
  EXPECT_DOUBLE_EQ(p.lg, 3);
  EXPECT_DOUBLE_EQ(p.lgMin, 2.5);
  qv::Paquet q = qv::emballerAngle({{2, 4}}, 1.65);  // ⌈4 / 1.65⌉ whole strips of its length
  EXPECT_DOUBLE_EQ(q.nl, 3);
  EXPECT_NEAR(q.m2, 3 * 1.65 * 2, 1e-12);
}

// ---- Wall panels --------------------------------------------------------------------

TEST(CalculPans, HauteurLeLongDesPans) {
  Json c = calc(Json{{"shape", "rect"}, {"L", 8}, {"l", 4}, {"a", 3}, {"b", 2.5}, {"h1", 1.2}, {"h2", 1.7},
                     {"items", Json::array()}});
  const Json& pans = c["calep"]["pans"];
  ASSERT_EQ(pans.size(), 4u);
  EXPECT_DOUBLE_EQ(qv::hauteurPan(pans[0], c["prof"], 4.25), 1.45);
  EXPECT_DOUBLE_EQ(qv::hauteurPan(pans[1], c["prof"], 7.9), 1.7);
  EXPECT_DOUBLE_EQ(qv::hauteurPan(pans[2], c["prof"], 2), 1.2);
  EXPECT_DOUBLE_EQ(qv::hauteurPan(pans[3], c["prof"], 2), 1.7);

  Json o = calc(Json{{"shape", "ovale"}, {"L", 10}, {"l", 5}, {"fond", "pente"}, {"h1", 1}, {"h2", 2}});
  const Json& po = o["calep"]["pans"][0];
  double P = po["len"].get<double>();
  EXPECT_NEAR(qv::hauteurPan(po, o["prof"], 0), 2, 1e-12);      // starts at the deep end
  EXPECT_NEAR(qv::hauteurPan(po, o["prof"], P / 2), 1, 1e-12);  // the shallow end halfway round
  EXPECT_NEAR(qv::hauteurPan(po, o["prof"], P / 4), 1.5, 1e-12);

  Json l = calc(Json{{"shape", "libre"}, {"L", 10}, {"P", 30}, {"S", 40}, {"fond", "pente"}, {"h1", 1}, {"h2", 2}});
  const Json& pl = l["calep"]["pans"][0];
  EXPECT_NEAR(qv::hauteurPan(pl, l["prof"], 7.5), 1.5, 1e-12);   // to the deep end...
  EXPECT_NEAR(qv::hauteurPan(pl, l["prof"], 15), 2, 1e-12);
  EXPECT_NEAR(qv::hauteurPan(pl, l["prof"], 22.5), 1.5, 1e-12);  // ...and back
}

// ---- The entry -------------------------------------------------------------------

TEST(CalculEntree, NeChangePasLeProjetEtRepondPareil) {
  Json p = rect({{"fond", "zones"}, {"diamant", true}, {"msec", true},
                 {"items", Json::array({Json{{"type", "plage"}}, Json{{"type", "angle"}}, Json{{"type", "droit"}, {"pos", "dans"}}})}});
  std::string avant = p.dump();
  Json a = calc(p), b = calc(p);
  EXPECT_EQ(p.dump(), avant);
  EXPECT_EQ(a.dump(), b.dump());
  // Automatic heights and sides go to the copy in calep.items only.
  EXPECT_EQ(a["calep"]["items"][1]["H"], a["hAuto"][1]);
  EXPECT_FALSE(p["items"][1].contains("H"));
}

TEST(CalculEntree, ProjetTexteAbsentOuIllisible) {
  Json parDefaut = qv::parseJson(qv::appeler("calc", "{}"));
  Json texte = qv::parseJson(qv::appeler("calc", R"({"projet": "{\"L\": 8}"})"));
  Json casse = qv::parseJson(qv::appeler("calc", R"({"projet": "{pas du json"})"));
  Json nul = qv::parseJson(qv::appeler("calc", "pas du json"));
  for (const Json* c : {&parDefaut, &texte, &casse, &nul}) {
    ASSERT_TRUE(c->is_object());
    EXPECT_FALSE(c->contains("erreur"));
    EXPECT_TRUE((*c)["lines"].is_array());
    EXPECT_GT((*c)["net"].get<double>(), 0);
  }
  EXPECT_EQ(parDefaut["net"], texte["net"]);
  EXPECT_TRUE(contient(casse, "Projet enregistré illisible"));
}

// Inputs that would make the work explode or the figures non-finite.
TEST(CalculEntree, GardesSurLesValeursExtremes) {
  Json beaucoup = Json::array();
  for (int i = 0; i < 5000; ++i) beaucoup.push_back(Json{{"type", i % 2 ? "plage" : "droit"}, {"pos", "dans"}});
  struct Cas {
    Json projet;
    const char* message;
  } cas[] = {
      {rect({{"laize", "0"}}), "Laize des murs et du fond nulle"},
      {rect({{"laize", "1,65"}, {"fondMeme", false}, {"fLaize", "0,04"}}), "Laize du fond (0,04 m) inférieure ou égale"},
      {rect({{"recouv", 200}}), "Laize des murs et du fond (1,65 m) inférieure ou égale au recouvrement (2,00 m)"},
      {rect({{"L", 800}}), "Longueur de 800,00 m hors d’échelle"},
      {rect({{"L", "1e308"}, {"l", -1e308}}), "Longueur hors d’échelle : le calcul retient 500,00 m"},
      {Json{{"shape", "ovale"}, {"L", 2000}, {"l", 900}, {"diamant", true}, {"dL", 3000}, {"dD", 1e6}},
       "Longueur de 2\u202f000,00 m hors d’échelle"},
      {rect({{"h1", 1e300}, {"h2", -1e300}, {"fond", "pente"}}), "Hauteur petit bain"},
      {rect({{"items", Json::array({Json{{"type", "droit"}, {"n", 1e12}, {"hc", 1e-300}}})}}),
       "Escalier n°1 : 1\u202f000\u202f000\u202f000 marches saisies, le calcul en retient 100"},
      {rect({{"items", beaucoup}}), "5\u202f000 éléments : seuls les 200 premiers sont calculés."},
      {rect({{"items", Json::array({Json{{"type", "angle"}, {"n", 50}, {"g", 1e9}, {"hc", 1e9}}})}}), ""},
      {rect({{"laize", "0,000001"}, {"recouv", 0},
             {"items", Json::array({Json{{"type", "angle"}, {"H", 1e9}, {"hc", 1e9}, {"g", 1e9}}})}}),
       ""},
      {Json{{"shape", "libre"}, {"L", 0}, {"S", 1e12}, {"P", -5}}, "Indiquez la longueur dans le sens de la pente"},
      {Json{{"shape", "rond"}, {"D", -5}}, "Renseignez les dimensions du bassin."},
  };
  for (const auto& c : cas) {
    Json r = calc(c.projet);
    EXPECT_TRUE(fini(r)) << c.projet.dump().substr(0, 200);
    EXPECT_TRUE(r["lines"].is_array());
    if (*c.message) {
      EXPECT_TRUE(contient(r, c.message)) << c.projet.dump().substr(0, 200) << "\n" << r["warns"].dump();
    }
    for (const auto& d : r["decoupes"]) EXPECT_LE(d["nl"].get<double>(), 1e6);
  }
}

// A figure that is no slip of the unit is not written out again in full.
TEST(CalculEntree, DimensionHorsDechelleSansChiffreAbsurde) {
  struct Cas {
    Json projet;
    const char* message;
  } cas[] = {
      {rect({{"L", 800}}), "Longueur de 800,00 m hors d’échelle : le calcul retient 500,00 m ; vérifiez l’unité."},
      {rect({{"L", 999999}}), "Longueur de 999\u202f999,00 m hors d’échelle : le calcul retient 500,00 m ; vérifiez l’unité."},
      {rect({{"L", 1e6}}), "Longueur hors d’échelle : le calcul retient 500,00 m ; vérifiez l’unité."},
      {rect({{"L", "1e308"}}), "Longueur hors d’échelle : le calcul retient 500,00 m ; vérifiez l’unité."},
      {rect({{"l", -1e308}}), "Largeur hors d’échelle : le calcul retient -500,00 m ; vérifiez l’unité."},
      {Json{{"shape", "libre"}, {"L", 5}, {"S", 1e200}, {"P", 20}},
       "Surface au sol hors d’échelle : le calcul retient 250\u202f000,00 m² ; vérifiez l’unité."},
  };
  for (const auto& c : cas) {
    auto m = messages(calc(c.projet));
    EXPECT_NE(std::find(m.begin(), m.end(), c.message), m.end()) << c.message << "\n" << Json(m).dump();
    for (const auto& t : m) EXPECT_LT(t.size(), 300u) << t.substr(0, 120);
  }
}

// The labour line is paid on the steps the surfaces were measured with.
TEST(CalculEntree, PoseEscalierSurLesMarchesRetenues) {
  auto marches = [](const Json& items) {
    Json c = calc(rect({{"items", items}}));
    for (const auto& l : c["devis"])
      if (l["code"] == "Marcheescalier") return l["qte"].get<double>();
    return 0.0;
  };
  Json beaucoup = Json::array();
  for (int i = 0; i < 250; ++i) beaucoup.push_back(Json{{"type", "angle"}, {"n", 2}});
  struct Cas {
    const char* nom;
    Json items;
    double attendu;
  } cas[] = {
      {"typed count", Json::array({Json{{"type", "droit"}, {"n", 4}}, Json{{"type", "angle"}, {"n", "3,4"}}}), 7},
      {"1e9 steps", Json::array({Json{{"type", "droit"}, {"n", 1e9}}}), qv::kMarchesMax},
      {"1e308 steps and a Roman step", Json::array({Json{{"type", "roman"}, {"n", "1e308"}}, Json{{"type", "roman"}, {"n", 2}}}),
       qv::kMarchesMax + 2},
      {"no count: the template's", Json::array({Json{{"type", "droitExt"}}}), 3},
      {"bought steps are not laid", Json::array({Json{{"type", "poly"}, {"n", 6}}}), 0},
      {"elements beyond those calculated", beaucoup, 2 * qv::kElementsMax},
  };
  for (const auto& c : cas) EXPECT_EQ(marches(c.items), c.attendu) << c.nom;
}

// The sheet's roll count is ⌈rolls⌉ per zone; the strips of this pool cannot
// be cut from 4 rolls (the plan proves 5): once the plan is consulted the
// sheet says so and a quote in whole rolls sells 5.
TEST(CalculEntree, RouleauxQueLeCalepinageDemande) {
  Json p{{"shape", "rect"}, {"L", 13.86}, {"l", 5.57}, {"fond", "plat"}, {"h1", 1.19},
         {"items", Json::array({Json{{"type", "droit"}, {"n", 3}}})},
         {"opts", Json{{"fournir", true}, {"memb", "rouleau"}}}};
  auto appel = [](const Json& args) { return qv::parseJson(qv::appeler("calc", args.dump())); };
  auto membrane = [](const Json& c) {
    for (const auto& l : c["devis"])
      if (l["lib"].get<std::string>().rfind("Fourniture membrane CGT", 0) == 0) return l;
    return Json();
  };
  Json vite = appel(Json{{"projet", p}});
  EXPECT_EQ(vite["rollsN"], 4);
  EXPECT_FALSE(vite.contains("rollsCalepinage"));
  EXPECT_FALSE(vite["rollsInfo"][0].contains("calepinage"));
  EXPECT_DOUBLE_EQ(membrane(vite)["qte"].get<double>(), 165);

  Json plan = appel(Json{{"projet", p}, {"calepinage", true}});
  EXPECT_EQ(plan["rollsN"], 4);  // the zone's own count stays
  EXPECT_EQ(plan["rollsCalepinage"], 5);
  EXPECT_EQ(plan["rollsInfo"][0]["calepinage"], 5);
  EXPECT_DOUBLE_EQ(membrane(plan)["qte"].get<double>(), 206.25);
  EXPECT_NE(membrane(plan)["lib"].get<std::string>().find(", 5 rouleaux entiers de 1,65 × 25 m"), std::string::npos);
  // Sold per m², the quote does not change.
  p["opts"]["memb"] = "m2";
  EXPECT_EQ(membrane(appel(Json{{"projet", p}, {"calepinage", true}}))["qte"], membrane(appel(Json{{"projet", p}}))["qte"]);

  // A pool whose strips fit the sheet's count: the plan agrees with it, per zone too.
  Json deux = rect({{"fondMeme", false}, {"fGamme", "aquacolor"}, {"fColoris", "White"}, {"fLaize", "1.65"}});
  Json d = appel(Json{{"projet", deux}, {"calepinage", true}, {"lang", "fr"}});
  ASSERT_EQ(d["rollsInfo"].size(), 2u);
  EXPECT_EQ(d["rollsCalepinage"], d["rollsN"]);
  for (const auto& z : d["rollsInfo"]) EXPECT_LE(z["calepinage"].get<double>(), std::ceil(z["rolls"].get<double>() - 1e-9));
  // The screen's entry consults it the same way.
  Json e = qv::parseJson(qv::appeler("ecran", Json{{"projet", p}, {"calepinage", true}}.dump()));
  EXPECT_EQ(e["calcul"]["rollsCalepinage"], 5);
  // Its cross-section is that of the calculation it answers: the plan changes
  // no measurement, and the drawings entry draws the same.
  for (const Json& q : {p, deux, rect({{"items", Json::array({Json{{"type", "plage"}, {"la", 4}, {"lb", 1}, {"p", 0.5}}})}})}) {
    Json avec = qv::parseJson(qv::appeler("ecran", Json{{"projet", q}, {"calepinage", true}, {"coupe", true}}.dump()));
    Json sans = qv::parseJson(qv::appeler("ecran", Json{{"projet", q}, {"coupe", true}}.dump()));
    ASSERT_TRUE(avec["coupe"].is_object() && !avec["coupe"].empty());
    EXPECT_EQ(avec["coupe"], sans["coupe"]);
    EXPECT_EQ(avec["coupe"], qv::parseJson(qv::appeler("dessins", Json{{"projet", q}, {"quoi", "coupe"}}.dump()))["coupe"]);
    EXPECT_NE(avec["calcul"], sans["calcul"]);
  }
}

// ---- Elements --------------------------------------------------------------------

TEST(CalculElements, JouesEtHauteursAutomatiques) {
  // A bench on the right long wall, a step set into it, one at its free end
  // and one against its front.
  Json p = rect({{"fond", "pente"}, {"h1", 1}, {"h2", 2},
                 {"items", Json::array({Json{{"type", "plage"}, {"cote", "long"}, {"la", 4}, {"lb", 1}, {"p", 0.5}},
                                        Json{{"type", "droit"}, {"pos", "dans"}, {"w", 1}, {"n", 2}, {"hc", 0.25}},
                                        Json{{"type", "droit"}, {"pos", "bout"}, {"sens", "libre"}, {"w", 1}},
                                        Json{{"type", "droit"}, {"pos", "face"}, {"w", 1}}})}});
  Json c = calc(p);
  // Bench [0, 4] with the step set in at [0, 1]; the end step at [4, 5]; the front step centred at 1.5.
  EXPECT_EQ(c["plages"][0]["morceaux"], Json::array({Json::array({1.0, 4.0})}));
  EXPECT_EQ(c["placement"][2]["debut"], 4.0);
  EXPECT_EQ(c["placement"][3]["debut"], 1.5);
  EXPECT_EQ(c["placement"][3]["prof"], 1.0);
  // The bench: its start against the wall, its end against the end step.
  EXPECT_EQ(c["jAuto"][0], 0);
  // The step set in: against the wall and against the bench piece beside it.
  EXPECT_EQ(c["jAuto"][1], 0);
  // The end step: against the bench on one side, free on the other.
  EXPECT_EQ(c["jAuto"][2], 1);
  // The front step stands off the wall: both sides free.
  EXPECT_EQ(c["jAuto"][3], 2);
  // Heights: middle of each step along the slope, the front step from the bench top.
  EXPECT_DOUBLE_EQ(c["hAuto"][1].get<double>(), 1 + 0.5 / 8);
  EXPECT_DOUBLE_EQ(c["hAuto"][2].get<double>(), 1 + 4.5 / 8);
  EXPECT_DOUBLE_EQ(c["hAuto"][3].get<double>(), 1 + 2.0 / 8 - 0.5);
  EXPECT_NE(ligne(c, "Escalier droit 4 : face avant de banquette masquée"), nullptr);
  // Not on a rectangle: typed sides apply.
  p["shape"] = "ovale";
  EXPECT_EQ(calc(p)["jAuto"], Json::array({nullptr, nullptr, nullptr, nullptr}));
}

TEST(CalculElements, DeductionsDesactivees) {
  Json p = rect({{"deduire", false},
                 {"items", Json::array({Json{{"type", "droit"}}, Json{{"type", "droitExt"}}, Json{{"type", "plage"}}})}});
  Json c = calc(p);
  int masques = 0;
  for (const auto& l : c["lines"])
    if (l.value("mask", false)) {
      ++masques;
      EXPECT_EQ(l["label"].get<std::string>().find("ouverture dans la paroi") != std::string::npos, true) << l.dump();
    }
  EXPECT_EQ(masques, 1);  // the opening of the extension step is always deducted
}

TEST(CalculElements, GironsAntiderapants) {
  Json items = Json::array({Json{{"type", "droit"}}, Json{{"type", "plage"}, {"ad", true}}});
  Json avec = calc(rect({{"items", items}}));
  EXPECT_TRUE(ligne(avec, "Escalier droit 1 : dessus de marches")->value("ad", false));
  EXPECT_TRUE(ligne(avec, "Plage 2 : dessus")->value("ad", false));
  Json sans = calc(rect({{"items", items}, {"adGirons", false}}));
  EXPECT_FALSE(ligne(sans, "Escalier droit 1 : dessus de marches")->value("ad", false));
  EXPECT_TRUE(ligne(sans, "Plage 2 : dessus")->value("ad", false));
  // Treads then go with the wall membrane when walls and floor share it.
  for (const auto& d : sans["decoupes"]) EXPECT_EQ(d["groupe"], "murs");
  Json fond = calc(rect({{"items", items}, {"adGirons", false}, {"fondMeme", false}, {"fGamme", "aquacolor"},
                         {"fColoris", "White"}, {"fLaize", "2.05"}}));
  ASSERT_EQ(fond["decoupes"].size(), 2u);
  EXPECT_EQ(fond["decoupes"][1]["groupe"], "fond");
  EXPECT_EQ(fond["decoupes"][1]["cap"], 2.05);
}

// ---- Plan geometry ---------------------------------------------------------------

TEST(CalculPlan, Contours) {
  // Rounded corners larger than half the width use half the width.
  qv::Contour2D r = qv::contourPlan(Json{{"shape", "rect"}, {"L", 8}, {"l", 4}, {"angles", "arrondi"}, {"r", 3}});
  ASSERT_EQ(r.points.size(), 36u);
  double ymax = 0;
  for (const auto& p : r.points) ymax = std::max(ymax, p.y);
  EXPECT_NEAR(ymax, 2, 1e-12);
  EXPECT_NEAR(r.points[0].x, 4, 1e-12);  // first arc starts on the deep-end wall, half-width radius
  EXPECT_NEAR(r.points[0].y, 0, 1e-12);
  EXPECT_EQ(qv::contourPlan(Json{{"shape", "rect"}, {"angles", "pan"}, {"r", 0.3}}).points.size(), 8u);
  qv::Contour2D l = qv::contourPlan(Json{{"shape", "libre"}, {"L", 10}, {"S", 40}});
  EXPECT_NEAR(l.l, 4 * 40 / (M_PI * 10) * 1.12, 1e-12);
  EXPECT_NEAR(l.l, 5.70, 5e-3);
  EXPECT_EQ(qv::contourPlan(Json{{"shape", "ovale"}}).points.size(), 120u);
}

TEST(CalculPlan, ReechantillonnageBorne) {
  qv::Polygone carre{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  EXPECT_EQ(qv::reechantillonner(carre, 0.25).size(), 16u);
  EXPECT_EQ(qv::reechantillonner(carre, 5).size(), 4u);
  EXPECT_LE(qv::reechantillonner(carre, 1e-12).size(), 20000u);
  EXPECT_LE(qv::reechantillonner(carre, 0).size(), 20000u);
}

TEST(CalculPlan, ExtensionAuRasDeLAngle) {
  // A straight exterior stair flush with the left corner of the shallow end:
  // the pool corner gives way to the stair's outer corner.
  Json p{{"shape", "rect"}, {"L", 8}, {"l", 4},
         {"items", Json::array({Json{{"type", "droitExt"}, {"w", 1.5}, {"n", 2}, {"g", 0.3}, {"place", "larg_g"}}})}};
  const qv::Projet pj = qv::lireProjet(p);
  qv::Polygone c = qv::contourAvecExtensions(qv::vuePlanSaisie(pj), false);
  ASSERT_EQ(c.size(), 6u);
  bool coinPiscine = false, coinEscalier = false;
  for (const auto& q : c) {
    if (std::fabs(q.x + 4) < 1e-12 && std::fabs(q.y + 2) < 1e-12) coinPiscine = true;
    if (std::fabs(q.x + 4.6) < 1e-12 && std::fabs(q.y + 2) < 1e-12) coinEscalier = true;
  }
  EXPECT_FALSE(coinPiscine);
  EXPECT_TRUE(coinEscalier);
  Json g = qv::parseJson(qv::appeler("plan-geo", Json{{"projet", p}}.dump()));
  EXPECT_EQ(g["contourExt"].size(), 6u);
  EXPECT_EQ(g["empreintes"][0].size(), 2u);  // one rectangle per step
}
