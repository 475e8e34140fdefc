// Rolls per membrane zone and the supply quantities, as tables of cases.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "rouleaux.hpp"

using qv::Json;

namespace {

// Checks, with tables of cases, how many rolls a membrane choice needs and which supplies and
// quantities a project calls for. In the supply tests, base() gives one valid set of inputs, a
// case changes the few fields it is about, and quantites() turns the lines from lignesFournitures
// into a map from code to automatic quantity. The roll test fills its own inputs for
// calculerRouleaux, and the last test asks joncAuto directly for the code that goes with a colour
// name. Table rows share no state, since the inputs are rebuilt for each row.
qv::EntreesFournitures base() {
  qv::EntreesFournitures e;
  e.P = 24;
  e.netPose = 60;
  e.fab = "cgt";
  e.gMurs = e.gFond = "aquacolor";
  e.cMurs = e.cFond = "Adriatic Blue";
  e.colorisMurs = "Adriatic Blue";
  e.feutre = false;
  return e;
}

// Warnings go into a local vector and are dropped, so a case about warnings needs its own call, as
// in OrdreLibellesEtRaisons. If two lines had the same code, the later quantity would silently
// replace the earlier one.
std::map<std::string, double> quantites(const qv::EntreesFournitures& e) {
  std::vector<std::string> w;
  std::map<std::string, double> q;
  for (const auto& l : qv::lignesFournitures(e, w)) q[l.code] = l.autoQ;
  return q;
}

}  // namespace

TEST(SuiteRouleaux, ZonesEtArrondis) {
  qv::ChoixZone murs{"aquacolor", "Adriatic Blue", "", "", "1.65"};
  qv::ChoixZone fond{"aquacolor", "White", "", "", "2.05"};
  // rolls holds the unrounded count per zone, and its length is also the number of zones expected.
  // A rouleauF of 0 makes the floor use the general roll length: 35.083125 / (2.05 × 25) = 0.68.
  struct Cas {
    const char* nom;
    qv::ChoixZone f;
    double rouleauF, lisse, mMurs, mFond;
    std::vector<double> rolls;
    double rollsN;
  } cas[] = {
      // 80.175375 / (1.65 × 25) = 1.9436… → 2
      {"une membrane", murs, 0, 80.175375, 45, 35, {80.175375 / 41.25}, 2},
      // an exact number of rolls gains nothing
      {"multiple exact", murs, 0, 82.5, 45, 37.5, {2}, 2},
      // walls 45.09 / 41.25 → 2 and floor 35.08 / (2.05 × 25) → 1, each rounded up on its own
      {"deux membranes", fond, 0, 80.175375, 45.09225, 35.083125, {45.09225 / 41.25, 35.083125 / 51.25}, 3},
      // the floor's own roll length when given
      {"rouleau du fond", fond, 20, 80.175375, 45.09225, 35.083125, {45.09225 / 41.25, 35.083125 / 41.0}, 3},
  };
  // One membrane is counted as a whole on matLisse, two different ones per zone on matMurs and
  // matFond. In the first case matMurs + matFond is 80, not 80.175375, so taking the wrong surface
  // would show.
  for (const auto& c : cas) {
    qv::EntreesRouleaux e;
    e.murs = murs, e.fond = c.f, e.W = 1.65, e.Wf = c.f.lz == "2.05" ? 2.05 : 1.65;
    e.rouleau = 25, e.rouleauF = c.rouleauF;
    e.matLisse = c.lisse, e.matMurs = c.mMurs, e.matFond = c.mFond;
    auto r = qv::calculerRouleaux(e);
    // Stops the test before r.zones is indexed, as a missing zone would make the next loop read
    // past the end.
    ASSERT_EQ(r.zones.size(), c.rolls.size()) << c.nom;
    for (size_t i = 0; i < c.rolls.size(); ++i) EXPECT_NEAR(r.zones[i].rolls, c.rolls[i], 1e-12) << c.nom;
    // Rounding per zone matters: 1.093 + 0.685 = 1.778 would round up to 2, while 2 + 1 gives the
    // 3 expected.
    EXPECT_EQ(r.rollsN, c.rollsN) << c.nom;
    // rollM2 is the area of a wall roll, 1.65 × 25, even where the floor has another width or roll
    // length.
    EXPECT_DOUBLE_EQ(r.rollM2, 41.25);
  }
  qv::EntreesRouleaux e;
  e.murs = murs, e.fond = fond, e.W = 1.65, e.Wf = 2.05, e.rouleau = 25;
  auto r = qv::calculerRouleaux(e);
  EXPECT_FALSE(r.sameMemb);
  EXPECT_EQ(r.zones[0].zone, "Murs");
  EXPECT_EQ(r.zones[1].zone, "Fond");
  // No roll length or no width: no roll, no division by zero.
  for (double rl : {0.0, -5.0}) {
    // A negative length must act like 0; a plain division would give 40 / (1.65 × -5), a negative
    // count.
    e.rouleau = rl, e.matMurs = 40, e.matFond = 30;
    r = qv::calculerRouleaux(e);
    EXPECT_EQ(r.rolls, 0);
    EXPECT_EQ(r.rollsN, 0);
  }
  // The loop left rouleau at -5, so it is put back to 25 to make the zero width the only cause of
  // the 0.
  e.rouleau = 25, e.W = 0;
  EXPECT_EQ(qv::calculerRouleaux(e).zones[0].rolls, 0);
}

TEST(SuiteFournitures, QuantitesParRegle) {
  // At 24.01 m the expected D41616TB is 24.01 / 2 = 12.005, rounded up to 13, and rivet is 24.01 ×
  // 4 = 96.04, rounded up to 97: a small excess costs one more piece.
  struct Cas {
    const char* nom;
    // Changes a fresh base() in place; an empty function keeps the starting inputs. With felt, 60
    // m² gives 60 × 1.05 = 63 and 60 / 15 = 4 of 152890, while 14 m² gives 14.7, rounded up to 15,
    // and 1.
    std::function<void(qv::EntreesFournitures&)> regler;
    std::map<std::string, double> attendu;
  } cas[] = {
      {"tôle sur 24 m",
       [](auto&) {},
       {{"D41616TB", 12}, {"rivet", 96}, {"SIKA", 3}, {"159005", 1}, {"159761", 0}, {"HA01HASMB2", 0},
        {"D34310HV-C", 0}, {"158498", 0}, {"D34410ECBA", 0}, {"HUNGVERT15CM", 0}, {"151757", 1}, {"159156", 1},
        {"cheville", 0}, {"bandedecouloir", 0}}},
      {"tôle sur 24,01 m", [](auto& e) { e.P = 24.01; }, {{"D41616TB", 13}, {"rivet", 97}, {"SIKA", 3}}},
      {"tôle sur 30 m: ⌈3⌉ reste 3", [](auto& e) { e.P = 30; }, {{"SIKA", 3}, {"D41616TB", 15}, {"rivet", 120}}},
      {"Hung horizontal, Adriatic Blue",
       [](auto& e) { e.accroche = "hung"; },
       {{"159761", 12}, {"158498", 26}, {"D34410ECBA", 24}, {"107237HB", 0}, {"D34410ECBF", 0}, {"D41616TB", 0},
        {"HUNGVERT15CM", 0}, {"SIKA", 3}, {"rivet", 96}}},
      {"Hung vertical, angles arrondis",
       [](auto& e) { e.accroche = "hung", e.hungType = "HA01HASMB2", e.nR = 4; },
       {{"HA01HASMB2", 12}, {"159761", 0}, {"HUNGVERT15CM", 4}}},
      {"jonc choisi à la main",
       [](auto& e) { e.accroche = "hung", e.jonc = "joncvert"; },
       {{"joncvert", 24}, {"D34410ECBA", 0}}},
      {"sans rails, Hung: bandelette et jonc restent",
       [](auto& e) { e.accroche = "hung", e.rails = false; },
       {{"159761", 0}, {"158498", 26}, {"D34410ECBA", 24}, {"SIKA", 0}, {"rivet", 0}}},
      {"sans rails, tôle", [](auto& e) { e.rails = false; }, {{"D41616TB", 0}, {"SIKA", 0}, {"rivet", 0}}},
      // 8 % over a 2.5 m ramp, 4 m wide, flat ends: 2 × 2.508 + 2 × 4 = 13.016 → + ⌈65.08⌉
      {"pente de 8 %", [](auto& e) { e.pente = 0.08, e.fixLen = 13.016; }, {{"rivet", 96 + 66}}},
      {"pente de 8 %, pose tendue", [](auto& e) { e.pente = 0.08, e.fixLen = 13.016, e.pose = "tendue"; },
       {{"rivet", 96}}},
      {"pente de 5 % tout juste", [](auto& e) { e.pente = 0.05, e.fixLen = 13; }, {{"rivet", 96}}},
      {"pente sans rails", [](auto& e) { e.pente = 0.08, e.fixLen = 13.016, e.rails = false; }, {{"rivet", 66}}},
      {"feutre sur 60 m²", [](auto& e) { e.feutre = true; }, {{"Feutre270grs", 63}, {"152890", 4}, {"FEU350PREM", 0}}},
      {"feutre sur 14 m²", [](auto& e) { e.feutre = true, e.netPose = 14; }, {{"Feutre270grs", 15}, {"152890", 1}}},
      {"feutre sur 45 m²: 3 pots tout juste", [](auto& e) { e.feutre = true, e.netPose = 45; }, {{"152890", 3}}},
      {"feutre premium", [](auto& e) { e.feutre = true, e.feutreType = "FEU350PREM"; },
       {{"Feutre270grs", 0}, {"FEU350PREM", 63}}},
      {"sans feutre", [](auto&) {}, {{"Feutre270grs", 0}, {"152890", 0}}},
      {"bord à bord 16 m", [](auto& e) { e.bab = true, e.fondSeams = 16; }, {{"157622", 16}}},
      {"bord à bord 16,2 m", [](auto& e) { e.bab = true, e.fondSeams = 16.2; }, {{"157622", 17}}},
      {"PVC liquide CGT assorti", [](auto&) {}, {{"PVCBleuAdriatique", 1}, {"PVCLIQASS", 0}, {"PVCTransparent", 0}}},
      {"PVC liquide CGT, fond d’un autre coloris",
       [](auto& e) { e.fondMeme = false, e.cFond = "White"; },
       {{"PVCBleuAdriatique", 1}, {"PVCBlanc", 1}, {"PVCLIQASS", 0}}},
      {"PVC liquide CGT, même coloris deux fois",
       [](auto& e) { e.fondMeme = false; },
       {{"PVCBleuAdriatique", 1}}},
      {"PVC liquide choisi par coloris",
       [](auto& e) { e.pvcCol = Json{{"aquacolor|Adriatic Blue", "PVCMOSBLEU"}}; },
       {{"PVCMOSBLEU", 1}, {"PVCBleuAdriatique", 0}}},
      {"PVC liquide d’un coloris sans correspondance",
       [](auto& e) { e.gMurs = "aquasense", e.cMurs = "Strata Grey"; },
       {{"PVCTransparent", 1}}},
      {"autre fabricant, une membrane", [](auto& e) { e.fab = "renolit"; },
       {{"PVCLIQASS", 1}, {"PVCBleuAdriatique", 0}, {"PVCTransparent", 0}}},
      {"autre fabricant, deux membranes", [](auto& e) { e.fab = "renolit", e.fondMeme = false; },
       {{"PVCLIQASS", 2}}},
      {"PVC liquide imposé", [](auto& e) { e.fab = "renolit", e.pvcliq = "PVCSable"; },
       {{"PVCSable", 1}, {"PVCLIQASS", 0}}},
      {"périmètre négatif: rien sous 0", [](auto& e) { e.P = -3, e.accroche = "hung"; },
       {{"159761", 0}, {"158498", 0}, {"rivet", 0}}},
  };
  for (const auto& c : cas) {
    auto e = base();
    c.regler(e);
    auto q = quantites(e);
    // at() throws on a missing code, so an expected 0 means that the line exists with quantity 0,
    // not that it was left out.
    for (const auto& [code, v] : c.attendu) EXPECT_EQ(q.at(code), v) << c.nom << " / " << code;
  }
}

TEST(SuiteFournitures, OrdreLibellesEtRaisons) {
  std::vector<std::string> w;
  auto e = base();
  auto r = qv::lignesFournitures(e, w);
  // Supplies that are not needed keep their line, so the list is this long even without felt or
  // Hung fixing. The assertion also protects front(), r[5] and back() below.
  ASSERT_EQ(r.size(), 60u);
  EXPECT_EQ(r.front().code, "159761");
  EXPECT_EQ(r[5].lib, "Jonc de blocage Blanc");
  EXPECT_EQ(r.back().code, "bandedecouloir");
  // Captures r by reference, so the same helper reads the new lines once r has been assigned again
  // for German.
  auto raison = [&](const std::string& code) {
    for (const auto& l : r)
      if (l.code == code) return l.why;
    return std::string("?");
  };
  EXPECT_EQ(raison("151757"), "NF T54-804 §7.2.5");
  // Only the language changes, and the French standard given as the reason must give way to the
  // manufacturer's instructions.
  e.lang = "de";
  r = qv::lignesFournitures(e, w);
  EXPECT_EQ(raison("151757"), "notice du fabricant");
  EXPECT_TRUE(w.empty());
  // The same w has served the calls above and is still empty, so the single message counted below
  // comes from this call.
  e.accroche = "hung", e.jonc = "inconnu";
  qv::lignesFournitures(e, w);
  ASSERT_EQ(w.size(), 1u);
  EXPECT_EQ(w[0], "Jonc de blocage « inconnu » inconnu : aucun jonc n’est compté.");
}

TEST(SuiteFournitures, JoncSelonLeNomDuColoris) {
  struct Cas {
    const char* coloris;
    const char* jonc;
  } cas[] = {
      {"White", "107237HB"},          {"ARCTIC WHITE 180", "107237HB"}, {"Sand Beach 179", "107237SA"},
      {"Golden Basalt", "107237SA"},  {"Pale Blue", "107237CA"},        {"Light Blue 8286", "107237CA"},
      {"Navy Blue 8287", "D34410ECBF"}, {"Bleu foncé", "D34410ECBF"},   {"Blue Greek", "D34410ECBA"},
      {"Bleu adriatique", "D34410ECBA"}, {"Gris anthracite 782", "A-TSBH40507"}, {"Gris foncé", "A-TSBH40507"},
      {"Gris clair 765", "107237GM"}, {"Vert Caraïbes", "joncvert"},    {"Caribbean Green", "joncvert"},
      {"Wild Musk", "joncvert"},      {"Mosaic", "107237HB"},           {"", "107237HB"},
      {"Fiji 104", "107237HB"},       {"Maui 809", "A-TSBH40507"},      {"BLEU FONCÉ", "D34410ECBF"},
  };
  // BLEU FONCÉ must match like Bleu foncé, so ignoring case has to cover accented letters too. The
  // shade counts as well as the colour: Pale Blue, Navy Blue and Blue Greek get three different
  // codes. An empty name gets the same code as White.
  for (const auto& c : cas) EXPECT_EQ(qv::joncAuto(c.coloris), c.jonc) << c.coloris;
}
