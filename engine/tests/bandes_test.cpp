// Floor strips, wall bands, laying-direction rules and the material list, on
// hand-built inputs. Expected figures are worked out by hand (or by the small
// independent scripts noted beside them), never copied from the engine.
#include <gtest/gtest.h>

#include <cmath>

#include "bandes.hpp"
#include "forme.hpp"

using qv::Json;

namespace {

qv::Profil plat(double L, double l, double h) {
  qv::Profil p;
  p.forme = "rect";
  p.fond = "plat";
  p.L = L, p.l = l, p.h1 = p.h2 = h;
  p.a = L, p.b = 0, p.c = 0, p.dh = 0, p.j = 0, p.Dv = L, p.hm = h;
  return p;
}

qv::Profil zones(double L, double l, double a, double b, double h1, double h2) {
  qv::Profil p;
  p.forme = "rect";
  p.fond = "zones";
  p.L = L, p.l = l, p.h1 = h1, p.h2 = h2, p.a = a, p.b = b, p.c = L - a - b;
  p.dh = h2 - h1;
  p.j = std::sqrt(b * b + p.dh * p.dh);
  p.Dv = p.a + p.j + p.c;
  return p;
}

qv::EntreesFond fond8x4() {
  qv::EntreesFond e;
  e.shape = "rect";
  e.prof = plat(8, 4, 1.25);
  e.Wf = 1.65, e.rec = 0.05, e.deb = 0;
  return e;
}

std::vector<std::string> warns;

}  // namespace

TEST(BandesFond, RectangleGardeLeSensLeMoinsCher) {
  // Along: ⌈3.95/1.60⌉ = 3 strips × 1.65 × 8 = 39.6; across: ⌈7.95/1.60⌉ = 5 × 1.65 × 4 = 33.
  auto e = fond8x4();
  auto r = qv::calculerFond(e, "fr-FR", warns);
  EXPECT_EQ(r.sens, "larg");
  EXPECT_EQ(r.les, std::vector<double>(5, 4.0));
  EXPECT_DOUBLE_EQ(r.U, 33.0);
  EXPECT_DOUBLE_EQ(r.seams, 16.0);
  EXPECT_EQ(r.nLes, 5);
  EXPECT_EQ(r.formule, "5 lés × 1,65 × 4,00 (sens largeur)");
}

TEST(BandesFond, InversionMotifEtRefus) {
  struct Cas {
    bool motif, inv, refus;
    const char* sens;
    double U;
  } cas[] = {
      {false, true, false, "long", 39.6},   // reversed on request
      {true, false, false, "long", 39.6},   // print with a direction and an element on a long side
      {true, true, false, "long", 39.6},    // fondInv cannot undo the imposed direction
      {false, true, true, "larg", 33.0},    // inversion refused: the cheaper direction stays
  };
  for (const auto& c : cas) {
    auto e = fond8x4();
    e.motifImpose = c.motif, e.fondInv = c.inv, e.inversionRefusee = c.refus;
    auto r = qv::calculerFond(e, "fr-FR", warns);
    EXPECT_EQ(r.sens, c.sens) << c.motif << c.inv << c.refus;
    EXPECT_NEAR(r.U, c.U, 1e-12);
    if (r.sens == std::string("long")) {
      EXPECT_EQ(r.les, std::vector<double>(3, 8.0));
      EXPECT_DOUBLE_EQ(r.seams, 16.0);  // (3 − 1) × 8
    }
  }
}

TEST(BandesFond, RondCoupeALaCordeEtEgaliteVaEnLongueur) {
  // Diameter 5: ⌈4.95/1.60⌉ = 4 strips starting at −2.5, −0.9, 0.7, 2.3; nearest edges to the
  // axis 0.85, (crossing), 0.7, 2.3 → chords 5√(1−0.34²), 5, 5√(1−0.28²) = 4.8, 5√(1−0.92²).
  qv::EntreesFond e;
  e.shape = "rond";
  e.prof = plat(5, 5, 1.2);
  e.prof.forme = "rond";
  e.Wf = 1.65, e.rec = 0.05;
  e.aireFond = 19.635;
  auto r = qv::calculerFond(e, "fr-FR", warns);
  EXPECT_EQ(r.sens, "long");
  ASSERT_EQ(r.les.size(), 4u);
  EXPECT_NEAR(r.les[0], 5 * std::sqrt(1 - 0.34 * 0.34), 1e-12);
  EXPECT_NEAR(r.les[1], 5, 1e-12);
  EXPECT_NEAR(r.les[2], 4.8, 1e-12);
  EXPECT_NEAR(r.les[3], 5 * std::sqrt(1 - 0.92 * 0.92), 1e-12);
  EXPECT_NEAR(r.seams, 19.635 / 1.65 - 5, 1e-12);
  EXPECT_EQ(r.formule, "4 lés coupés à la corde (sens longueur)");
}

TEST(BandesFond, BanquetteSurLaLongueurRaccourcitLesLes) {
  // A 4 m bench on the right long wall, 1.2 m deep: across strips at 0, 1.6, 3.2, 4.8, 6.4;
  // the first two lie wholly along the bench and keep 4 − 1.2 = 2.8 m.
  auto e = fond8x4();
  e.banquettes.push_back({0, 4, 0, 1.2});
  auto r = qv::calculerFond(e, "fr-FR", warns);
  ASSERT_EQ(r.banquettes.size(), 5u);
  double attendu[] = {2.8, 2.8, 4, 4, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(r.banquettes[i].lg, attendu[i], 1e-12) << i;
    EXPECT_EQ(r.banquettes[i].deduite, i < 2) << i;
  }
  EXPECT_NEAR(r.banquettes[0].d0, 1.2, 1e-12);
  EXPECT_NEAR(r.banquettes[4].w, 1.6, 1e-12);
  EXPECT_TRUE(r.ligneBanquettes);
  EXPECT_NEAR(r.m2Banquettes, 1.65 * (17.6 - 20), 1e-12);
  EXPECT_EQ(r.formuleBanquettes, "5 lés : 1,65 × (17,60 − 20,00)");
  EXPECT_EQ(r.les, std::vector<double>(5, 4.0));  // the plain strips stay listed
}

TEST(BandesFond, BanquetteDeLargeurSansEffetNiLigne) {
  // A bench across the whole shallow end only shifts the strips: same count, none shortened.
  auto e = fond8x4();
  e.banquettes.push_back({0, 1.2, 0, 4});
  auto r = qv::calculerFond(e, "fr-FR", warns);
  EXPECT_TRUE(r.banquettes.empty());
  EXPECT_FALSE(r.ligneBanquettes);
  EXPECT_EQ(r.nLes, 5);
}

TEST(BandesFond, PointeDeDiamantRectangle) {
  // Figures from an independent script of the layout (8 × 4, zones 3 + 2.5, 1.25 → 1.85,
  // zone 2.5 m, depth 0.3, no pit square, panels of 2 m each side).
  qv::EntreesFond e;
  e.shape = "rect";
  e.prof = zones(8, 4, 3, 2.5, 1.25, 1.85);
  e.Wf = 1.65, e.rec = 0.05;
  e.diamant = true;
  e.dia.demande = true;
  e.dia.d = 2.5, e.dia.fa = 0, e.dia.rest = 2.5, e.dia.r = 1.25, e.dia.de = 1.25, e.dia.p = 0.3;
  e.dia.w = 0, e.dia.g = 2, e.dia.gd = 2;
  auto r = qv::calculerFond(e, "fr-FR", warns);
  EXPECT_EQ(r.sens, "larg");
  ASSERT_EQ(r.det.size(), 10u);
  struct {
    double lg, w;
    const char* nom;
  } attendu[] = {
      {2.55, 1.65, "Pan incliné de gauche, lé 1/2"},
      {0.572127294263, 0.422374841616, "Pan incliné de gauche, lé 2/2"},
      {2.55, 1.65, "Pan incliné de droite, lé 1/2"},
      {0.572127294263, 0.422374841616, "Pan incliné de droite, lé 2/2"},
      {4, 1.65, "Fond, lé 1/6 (fond)"},
      {4, 1.65, "Fond, lé 2/6 (fond)"},
      {4, 1.65, "Fond, lé 3/6 (fond)"},
      {4, 1.65, "Fond, lé 4/6 (pointe de diamant)"},
      {3.813778800005, 1.65, "Fond, lé 5/6 (pointe de diamant)"},
      {4.1, 0.141984052873, "Fond, lé 6/6 (remontée)"},
  };
  for (size_t i = 0; i < 10; ++i) {
    EXPECT_NEAR(r.det[i].lg, attendu[i].lg, 1e-9) << i;
    EXPECT_NEAR(r.det[i].w, attendu[i].w, 1e-9) << i;
    EXPECT_EQ(r.det[i].nom, attendu[i].nom) << i;
  }
  EXPECT_EQ(r.det[9].note, "posé dans le sens de la largeur, débord compris");
  EXPECT_EQ(r.det[8].note, "posé dans le sens de la largeur, recouvrement sur les pans compris");
  EXPECT_NEAR(r.U, 49.76075509107752, 1e-9);
  EXPECT_EQ(r.nLes, 10);
  // Seams of the plain layout, across: Dv = 3 + √(2.5² + 0.6²) + 2.5 = 8.071, ⌈8.021/1.6⌉ = 6 strips.
  EXPECT_NEAR(r.seams, 5 * 4, 1e-12);
}

TEST(BandesFond, LaizeNonPlusLargeQueLeRecouvrementNeBouclePas) {
  auto e = fond8x4();
  for (double wf : {0.0, 0.05, 0.03, -1.0}) {
    e.Wf = wf;
    std::vector<std::string> w;
    auto r = qv::calculerFond(e, "fr-FR", w);
    EXPECT_TRUE(std::isfinite(r.U));
    EXPECT_LE(r.nLes, qv::kMaxLes);
  }
  e = fond8x4();
  e.prof = plat(1e7, 4, 1.25);
  std::vector<std::string> w;
  auto r = qv::calculerFond(e, "fr-FR", w);
  EXPECT_LE(r.les.size(), static_cast<size_t>(qv::kMaxLes));
  EXPECT_FALSE(w.empty());
}

TEST(BandesMurs, UneOuDeuxBandesSelonLaProfondeur) {
  auto constante = [](double h) { return [h](double) { return h; }; };
  // 1.25 + 0.10 = 1.35 fits one 1.65 band; 1.60 + 0.10 = 1.70 needs two.
  auto r = qv::bandesMurs({{24, constante(1.25)}}, 1.65, 0.05, 0.10);
  ASSERT_EQ(r.bandes.size(), 1u);
  EXPECT_NEAR(r.bandes[0], 24, 1e-9);
  r = qv::bandesMurs({{8, constante(1.60)}}, 1.65, 0.05, 0.10);
  ASSERT_EQ(r.bandes.size(), 2u);
  EXPECT_NEAR(r.bandes[1], 8, 1e-9);
  // A long wall 1.25 → 1.85 over 8 m: a second band where h + 0.10 − 0.05 > 1.60, i.e. beyond
  // 4 m: samples 300..599 of 600.
  r = qv::bandesMurs({{8, [](double s) { return 1.25 + 0.075 * s; }}}, 1.65, 0.05, 0.10);
  ASSERT_EQ(r.bandes.size(), 2u);
  EXPECT_NEAR(r.bandes[0], 8, 1e-9);
  EXPECT_NEAR(r.bandes[1], 4, 1e-9);
  EXPECT_NEAR(r.longueurTotale, 12, 1e-9);
  // A zero-width roll or an empty panel neither loops nor divides by zero.
  r = qv::bandesMurs({{8, constante(1.25)}, {0, constante(1)}, {5, nullptr}}, 0, 0.05, 0.10);
  EXPECT_TRUE(std::isfinite(r.longueurTotale));
}

TEST(BandesMurs, PanneauxLusUneFoisCommeHauteurPan) {
  // Every placement kind of the outline's panels gives the heights hauteurPan gives.
  auto pr = zones(8, 4, 3, 2.5, 1.25, 1.85);
  Json pans = Json::parse(R"([
    {"len":8,"x":{"t":"lin","x0":0,"k":1}}, {"len":8,"x":{"t":"lin","x0":8,"k":-1}},
    {"len":4,"x":{"t":"const","h":1.85}}, {"len":19.4,"x":{"t":"cos","A":4}},
    {"len":24,"x":{"t":"ar","L":8}}, {"len":3,"x":{"t":"autre"}}, {"len":3}])");
  for (const auto& p : pans) {
    auto pan = qv::panMur(p, pr);
    EXPECT_EQ(pan.len, p["len"].get<double>());
    for (double s = 0; s <= pan.len; s += pan.len / 37)
      EXPECT_EQ(pan.h(s), qv::hauteurPan(p, pr, s)) << p.dump() << " à " << s;
  }
}

TEST(BandesSens, CotesOccupesEtRegles) {
  struct Cas {
    const char* items;
    const char* placement;  // as the element layout gives it
    bool longueur, largeur;
  } cas[] = {
      {R"([{"type":"plage","cote":"long"}])", "[null]", true, false},
      {R"([{"type":"plage","cote":"larg"}])", "[null]", false, true},
      {R"([{"type":"droit","sens":"ld"}])", "[null]", true, false},
      {R"([{"type":"droit","sens":"d"}])", "[null]", false, true},
      {R"([{"type":"roman","sens":"lg"}])", "[null]", true, false},
      {R"([{"type":"poly"}])", "[null]", false, true},
      {R"([{"type":"romanExt","place":"long_g"}])", "[null]", true, false},
      {R"([{"type":"droitExt","place":"larg_c"}])", "[null]", false, true},
      {R"([{"type":"coffre"},{"type":"libre"},{"type":"bac"}])", "[null,null,null]", false, false},
      // A step tied to a bench stands where its bench stands, whatever its own `sens`.
      {R"([{"type":"plage","cote":"larg"},{"type":"plage","cote":"longg"},{"type":"angle"}])",
       R"([null,null,{"plage":1}])", true, true},
      {R"([{"type":"plage","cote":"long"},{"type":"droit","pos":"dans","sens":"d"}])", R"([null,{"plage":0}])", true,
       false},
      // Not tied (no bench): counted against its wall.
      {R"([{"type":"droit","pos":"dans","sens":"lg"}])", "[null]", true, false},
  };
  Json plages = Json::parse(R"([{"paroi":"long"},{"paroi":"longg"}])");
  for (const auto& c : cas) {
    Json p{{"shape", "rect"}, {"items", Json::parse(c.items)}};
    Json pb = Json::parse(c.items)[0]["cote"] == "larg" ? Json::parse(R"([{"paroi":"larg"},{"paroi":"longg"}])") : plages;
    auto co = qv::cotesOccupes(p, {}, Json::parse(c.placement), pb);
    EXPECT_EQ(co.longueur, c.longueur) << c.items;
    EXPECT_EQ(co.largeur, c.largeur) << c.items;
  }
  // Sides only mean something on rectangles; a side safety step takes a long side.
  EXPECT_FALSE(qv::cotesOccupes(Json{{"shape", "ovale"}, {"items", Json::parse(cas[0].items)}}, {}, Json(), Json())
                   .longueur);
  qv::MarcheSecu ms;
  ms.active = true, ms.mg = 0.3;
  EXPECT_TRUE(qv::cotesOccupes(Json{{"shape", "rect"}}, ms, Json(), Json()).longueur);

  auto r = qv::reglesSens("libre", "fixe", "doute", {true, false});
  EXPECT_TRUE(r.murs.rotationAutorisee);
  EXPECT_TRUE(r.fond.motifImpose);
  EXPECT_FALSE(r.fond.rotationAutorisee);
  EXPECT_FALSE(r.ad.rotationAutorisee);
  EXPECT_FALSE(r.inversionRefusee);
  r = qv::reglesSens("libre", "fixe", "libre", {false, true});
  EXPECT_FALSE(r.fond.motifImpose);
  EXPECT_TRUE(r.inversionRefusee);
  r = qv::reglesSens("libre", "libre", "libre", {true, true});
  EXPECT_TRUE(r.fond.rotationAutorisee);
  EXPECT_FALSE(r.inversionRefusee);
}

TEST(BandesMatiere, ListeEtTotauxDUnBassinAvecEscalier) {
  // 8 × 4 flat at 1.25 with the default straight step (one free side) and anti-slip treads.
  qv::EntreesMatiere e;
  e.shape = "rect";
  e.W = e.Wf = 1.65, e.rec = 0.05, e.pied = 0.10, e.h1 = e.h2 = 1.25;
  e.nAngles = 6, e.faconnage = 0, e.chutes = 5;
  e.lignes = qv::lignesMesurees(Json::parse(R"([
    {"label":"Fond","m2":32},{"label":"Parois longues ×2","m2":20},{"label":"Parois de largeur ×2","m2":10},
    {"m2":2.24,"item":true,"forf":true,"ad":true,"decoupe":true,"zone":"fond"},
    {"m2":1.6,"item":true,"forf":true,"decoupe":true},
    {"m2":0.875,"item":true,"forf":true},
    {"m2":-2.24,"item":true,"forf":true,"mask":true},
    {"m2":-1.6,"item":true,"forf":true,"mask":true}])"));
  e.decoupes = qv::decoupesDe(Json::parse(R"([
    {"esc":1,"type":"droit","groupe":"murs","nl":1,"lz":1.65,"lg":1.7,"lgMin":1.7,"m2":2.805,"nCm":4,"nGi":0},
    {"esc":1,"type":"droit","groupe":"ad","nl":1,"lz":1.65,"lg":1.62,"lgMin":1.62,"m2":2.673,"nCm":0,"nGi":4}])"));
  qv::ResultatFond f;
  f.U = 33, f.nLes = 5, f.formule = "5 lés × 1,65 × 4,00 (sens largeur)";
  qv::ResultatMurs m;
  m.bandes = {24};
  m.longueurTotale = 24;
  auto r = qv::calculerMatiere(e, f, m, "fr-FR");
  std::vector<std::pair<std::string, double>> attendu = {
      {"Fond", 33},
      {"Fond : marge de coupe des lés", 0.4125},
      {"Parois de largeur : recouvrement normé des angles", 0.135},
      {"Parois", 39.6},
      {"Recouvrements des angles verticaux", 0.405},
      {"Escalier droit 1 : contremarches", 2.805},
      {"Chutes et imprévus", 76.3575 * 0.05},
  };
  ASSERT_EQ(r.mat.size(), attendu.size());
  for (size_t i = 0; i < attendu.size(); ++i) {
    EXPECT_EQ(r.mat[i].label, attendu[i].first);
    EXPECT_NEAR(r.mat[i].m2, attendu[i].second, 1e-9) << attendu[i].first;
  }
  EXPECT_EQ(r.mat[3].formula, "bandes de 1,65 coupées à H + 10 cm pied, accroche comprise : 1re bande 24,00 m");
  EXPECT_EQ(r.mat[5].formula, "4 contremarches coupées à la suite dans 1 lé de 1,65 m × 1,70 m (largeur + 2 recouvrements)");
  EXPECT_EQ(r.mat[6].formula, "5 % du sous-total 76,36");
  EXPECT_NEAR(r.matLisse, 76.3575 * 1.05, 1e-9);
  EXPECT_NEAR(r.matAD, 2.673 * 1.05, 1e-9);
  EXPECT_NEAR(r.matFond, 33.4125 * 1.05, 1e-9);
  EXPECT_NEAR(r.matMurs, r.matLisse - r.matFond, 1e-12);
  // Labour base: sub-total less cut margin, corner norm, flat-rate element lines (joues and
  // masks, −2.965) and the riser packing.
  EXPECT_NEAR(r.baseMatiere, (76.3575 - 0.4125 - 0.135 + 2.965 - 2.805) * 1.05, 1e-9);
}

TEST(BandesMatiere, DecoupesDAngleEtMembranesDistinctes) {
  qv::EntreesMatiere e;
  e.shape = "ovale";
  e.W = 1.65, e.Wf = 2.05, e.memeMembrane = false, e.chutes = 0, e.faconnage = 10;
  e.lignes = qv::lignesMesurees(Json::parse(R"([{"m2":3,"item":true,"zone":"fond"},{"m2":1,"item":true,"ad":true}])"));
  e.decoupes = qv::decoupesDe(Json::parse(R"([
    {"esc":2,"type":"angle","groupe":"murs","nl":2,"lz":1.65,"lg":2.1,"lgMin":0.6,"m2":4.455,"nCm":3,"nGi":0},
    {"esc":2,"type":"angle","groupe":"fond","nl":1,"lz":2.05,"lg":1.5,"lgMin":1.5,"m2":3.075,"nCm":0,"nGi":1}])"));
  qv::ResultatFond f;
  f.U = 10, f.nLes = 2;
  auto r = qv::calculerMatiere(e, f, {}, "fr-FR");
  ASSERT_EQ(r.mat.size(), 7u);  // no corner norm on an oval, no corner overlap without corners
  EXPECT_EQ(r.mat[3].label, "Éléments (lisse)");
  EXPECT_NEAR(r.mat[3].m2, 3.3, 1e-12);
  EXPECT_EQ(r.mat[3].formula, "3,00 × 1,10 façonnage");
  EXPECT_EQ(r.mat[4].label, "Escalier d’angle 2 : contremarches (murs)");
  EXPECT_EQ(r.mat[4].formula,
            "3 contremarches coupées à la suite dans 2 lés de 1,65 m × 0,60 à 2,10 m (diagonale de chaque marche + 2 recouvrements)");
  EXPECT_EQ(r.mat[5].label, "Escalier d’angle 2 : dessus de marches (fond)");
  EXPECT_EQ(r.mat[5].formula, "1 dessus de marche coupés à la suite dans 1 lé de 2,05 m × 1,50 m (diagonale + 2 cm)");
  EXPECT_NEAR(r.matAD, 1.1, 1e-12);
  EXPECT_NEAR(r.matFond, 10 + 2 * 2.05 * 0.05 + 1.1 * 3 + 3.075, 1e-12);
}
