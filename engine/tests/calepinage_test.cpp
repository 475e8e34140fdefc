// The cutting plan on inputs built by hand: floor strips, wall bands, the
// minimum band, strips longer than a roll, off-cuts in width, grouped bottom
// bands, element pieces with and without pooling, the choice of the variant,
// the packing and the guards.
#include <gtest/gtest.h>

#include <cmath>

#include "calepinage.hpp"

using namespace qv;

namespace {

GroupeEntree groupe(const std::string& k, const std::string& zone, double lz, double RL) {
  GroupeEntree g;
  g.k = k;
  g.zone = zone;
  g.nom = "membrane " + k;
  g.cle = k + "|coloris|" + std::to_string(lz);
  g.lz = lz;
  g.RL = RL;
  return g;
}

// A rectangular pool with a flat floor at height h, strips across.
EntreeCalep rectangle(double L, double l, double h, int nFond, double lgFond) {
  EntreeCalep e;
  e.shape = "rect";
  e.fondPlat = true;
  e.L = L, e.l = l, e.Dv = L;
  e.W = e.Wf = 1.65;
  e.rec = 0.05, e.pied = 0.10, e.RL = 25;
  e.fondSens = "larg";
  for (int i = 0; i < nFond; ++i) {
    LeFondCalep lf;
    lf.lg = lgFond;
    lf.debut = i * 1.6, lf.w = 1.65, lf.d1 = lgFond;
    e.fond.push_back(lf);
  }
  auto plat = [h](double) { return h; };
  e.pans = {{"Paroi longue 1", L, plat, false},
            {"Paroi longue 2", L, plat, false},
            {"Paroi de largeur 1", l, plat, true},
            {"Paroi de largeur 2", l, plat, true}};
  e.regleFond.rotationAutorisee = true;
  e.murs = groupe("murs", "Murs et fond", 1.65, 25);
  e.fondG = groupe("fond", "Fond", 1.65, 25);
  e.ad = groupe("ad", "Antidérapant", 1.65, 25);
  e.memeMembrane = true;
  return e;
}

const LeCalep* trouver(const GroupeCalep& g, const std::string& nom) {
  for (const auto& le : g.les)
    if (le.nom == nom) return &le;
  return nullptr;
}

bool contient(const std::vector<std::string>& v, const std::string& morceau) {
  for (const auto& s : v)
    if (s.find(morceau) != std::string::npos) return true;
  return false;
}

// A straight step: four risers 1.70 × 0.35 and four treads 1.62 × 0.36.
ElementCalep escalierDroit(bool treadsAd, bool tournable = false) {
  ElementCalep el;
  el.nom = "Escalier droit 1";
  el.i = 0;
  for (int k = 1; k <= 4; ++k) el.pieces.push_back({"contremarche " + std::to_string(k), 1.70, 0.35, "murs", false});
  for (int k = 1; k <= 4; ++k)
    el.pieces.push_back({"dessus de marche " + std::to_string(k), 1.62, 0.36, treadsAd ? "ad" : "fond", tournable});
  return el;
}

}  // namespace

TEST(Calepinage, PiscineHuitSurQuatreEnDeuxRouleaux) {
  EntreeCalep e = rectangle(8, 4, 1.25, 5, 4.00);
  PlanCalep p = construirePlan(e);
  ASSERT_EQ(p.groupes.size(), 1u);
  const GroupeCalep& g = p.groupes[0];
  EXPECT_EQ(g.info.zone, "Murs et fond");
  ASSERT_EQ(g.les.size(), 9u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NEAR(g.les[i].lg, 4.05, 1e-12);
    EXPECT_EQ(g.les[i].nom, "Fond, lé " + std::to_string(i + 1) + "/5");
    EXPECT_EQ(g.les[i].det, "posé dans le sens de la largeur, débord compris + 5 cm");
    EXPECT_TRUE(g.les[i].fond);
  }
  const double bandes[] = {8.05, 8.05, 4.10, 4.10};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(g.les[5 + i].lg, bandes[i], 1e-9) << i;
  EXPECT_EQ(g.les[5].nom, "Paroi longue 1, bande 1");
  EXPECT_EQ(g.les[5].det, "bande du haut, sur toute la longueur, hauteur utile jusqu’à 1,35 m");
  ASSERT_EQ(g.rolls.size(), 2u);
  EXPECT_NEAR(g.rolls[0].utilise, 24.30, 1e-9);
  EXPECT_NEAR(g.rolls[0].reste, 0.70, 1e-9);
  EXPECT_NEAR(g.rolls[1].utilise, 20.25, 1e-9);
  EXPECT_NEAR(g.chute, 0.70 + 4.75, 1e-9);
  EXPECT_NEAR(g.coupe, 44.55, 1e-9);
  // Strips laid end to end in the order they went in.
  EXPECT_EQ(g.rolls[0].les[0].nom, "Paroi longue 1, bande 1");
  EXPECT_NEAR(g.rolls[0].les[1].de, 8.05, 1e-12);
  EXPECT_NEAR(g.rolls[0].les[3].a, 24.30, 1e-9);
  EXPECT_TRUE(g.optimum.calcule);
  EXPECT_EQ(g.optimum.minorant, 2);
  EXPECT_TRUE(g.optimum.atteint);
  EXPECT_TRUE(p.avert.empty());
}

TEST(Calepinage, BandeMinimaleRecoupeLaBandeDuHaut) {
  // 1.56 m + 10 cm turn-up on a 1.65 roll: the second band needs 6 cm.
  EntreeCalep e = rectangle(8, 4, 1.56, 5, 4.00);
  OptionsPlan o;
  o.variante = 0;
  PlanCalep p = construirePlan(e, o);
  const GroupeCalep& g = p.groupes[0];
  const LeCalep* haut = trouver(g, "Paroi longue 1, bande 1");
  const LeCalep* bas = trouver(g, "Paroi longue 1, bande 2");
  ASSERT_TRUE(haut && bas);
  EXPECT_EQ(haut->det, "bande du haut, sur toute la longueur, hauteur utile jusqu’à 1,61 m, laize recoupée de 4 cm");
  EXPECT_EQ(bas->det, "sous la bande 1, seulement là où la profondeur la demande, hauteur utile jusqu’à 0,10 m");
  const Json& bandes = p.dessin["pans"][0]["bandes"];
  ASSERT_EQ(bandes.size(), 2u);
  EXPECT_NEAR(bandes[1]["top"].get<double>(), 1.56, 1e-9);
  EXPECT_NEAR(bandes[1]["h"].get<double>(), 0.10, 1e-9);
  EXPECT_NEAR(bandes[0]["h"].get<double>(), 1.61, 1e-9);
}

TEST(Calepinage, BandePlusLongueQuUnRouleauEnMorceaux) {
  EntreeCalep e = rectangle(29.95, 4, 1.25, 0, 0);
  PlanCalep p = construirePlan(e);
  const GroupeCalep& g = p.groupes[0];
  const LeCalep* m1 = trouver(g, "Paroi longue 1, bande 1 (morceau 1/2)");
  const LeCalep* m2 = trouver(g, "Paroi longue 1, bande 1 (morceau 2/2)");
  ASSERT_TRUE(m1 && m2);
  EXPECT_NEAR(m1->lg, 15.025, 1e-9);
  EXPECT_NEAR(m2->lg, 15.025, 1e-9);
  EXPECT_TRUE(contient(p.avert, "Paroi longue 1, bande 1 : 30,00 m, plus long qu’un rouleau, en 2 morceaux raccordés"));
}

TEST(Calepinage, ChuteEnLargeurPrendLesPetitesPiecesSeulement) {
  // Walls of 1.25 m: useful 1.35 m, 0.30 m free beside each band. Risers of
  // 0.35 m do not fit; a 0.25 m piece no longer than the band does.
  EntreeCalep e = rectangle(8, 4, 1.25, 5, 4.00);
  e.elements.push_back(escalierDroit(true));
  ElementCalep coffre;
  coffre.nom = "Mur de coffre 2";
  coffre.i = 1;
  coffre.pieces.push_back({"face", 4.10, 0.25, "murs", false});
  e.elements.push_back(coffre);
  PlanCalep p = construirePlan(e, [] {
    OptionsPlan o;
    o.variante = 0;
    return o;
  }());
  ASSERT_EQ(p.groupes.size(), 2u);
  const GroupeCalep& murs = p.groupes[0];
  const LeCalep* propre = trouver(murs, "Escalier droit 1, lé de découpe 1/1");
  ASSERT_TRUE(propre);
  EXPECT_EQ(propre->pcs.size(), 4u);
  EXPECT_EQ(propre->det,
            "contremarche 1 1,70 × 0,35 · contremarche 2 1,70 × 0,35 · contremarche 3 1,70 × 0,35 · contremarche 4 "
            "1,70 × 0,35");
  // The 4.10 m face goes beside the tightest band that holds it: a width wall.
  const LeCalep* bande = trouver(murs, "Paroi de largeur 1, bande 1");
  ASSERT_TRUE(bande);
  ASSERT_EQ(bande->pcs.size(), 2u);
  EXPECT_EQ(bande->pcs[0].nom, "Paroi de largeur 1, bande 1");
  EXPECT_NEAR(bande->pcs[1].sy, 1.35, 1e-9);
  EXPECT_EQ(bande->det,
            "bande du haut, sur toute la longueur, hauteur utile jusqu’à 1,35 m · dans la chute en largeur : face 4,10 × "
            "0,25");
  EXPECT_EQ(trouver(murs, "Mur de coffre 2, lé de découpe 1/1"), nullptr);
  // Treads in anti-slip: their own group, one strip.
  const GroupeCalep& ad = p.groupes[1];
  EXPECT_EQ(ad.info.k, "ad");
  ASSERT_EQ(ad.les.size(), 1u);
  EXPECT_EQ(ad.les[0].nom, "Escalier droit 1, lé de découpe 1/1");
  EXPECT_NEAR(ad.les[0].lg, 1.62, 1e-12);
}

TEST(Calepinage, PieceTourneeQuandLesReglesLePermettent) {
  // A 0.30 m wide off-cut: a 0.36 × 0.29 tread only fits turned.
  EntreeCalep e = rectangle(8, 4, 1.25, 5, 4.00);
  ElementCalep el;
  el.nom = "Escalier droit 1";
  el.pieces.push_back({"dessus de marche 1", 0.36, 0.29, "fond", true});
  el.pieces[0].lg = 0.29, el.pieces[0].w = 0.36;  // long side first would be 0.36; keep it as given
  e.elements.push_back(el);
  OptionsPlan o;
  o.variante = 0;
  PlanCalep p = construirePlan(e, o);
  bool tourne = false;
  for (const auto& le : p.groupes[0].les)
    for (const auto& pc : le.pcs) tourne |= pc.nom == "dessus de marche 1 (90°)";
  EXPECT_TRUE(tourne);
  el.pieces[0].tournable = false;
  e.elements[0] = el;
  p = construirePlan(e, o);
  EXPECT_NE(trouver(p.groupes[0], "Escalier droit 1, lé de découpe 1/1"), nullptr);
}

TEST(Calepinage, BandesDuBasRegroupees) {
  // Long walls with a deep end: three second bands set aside, gathered.
  EntreeCalep e = rectangle(10, 5, 1.25, 0, 0);
  e.fondPlat = false;
  e.pans[0].h = e.pans[1].h = [](double s) { return s < 6 ? 1.40 : 1.90; };
  e.pans[3].h = [](double) { return 1.90; };
  e.pans[3].nom = "Paroi grand bain";
  OptionsPlan o;
  o.variante = 2;
  PlanCalep p = construirePlan(e, o);
  const GroupeCalep& g = p.groupes[0];
  // Second bands of 0.40 m, 4.05, 4.05 and 5.10 m long, in three columns of
  // one strip with 2 cm between them; 0.39 m is left for small pieces.
  const LeCalep* r1 = trouver(g, "Bandes du bas regroupées, lé 1/1");
  ASSERT_TRUE(r1);
  EXPECT_NEAR(r1->lg, 5.10, 1e-9);
  ASSERT_EQ(r1->pcs.size(), 3u);
  EXPECT_EQ(r1->tete, "rajouts en bas de paroi coupés dans la largeur, 2 cm de coupe entre deux");
  EXPECT_EQ(r1->det,
            "rajouts en bas de paroi coupés dans la largeur, 2 cm de coupe entre deux : Paroi grand bain, bande 2 "
            "5,10 × 0,40 · Paroi longue 1, bande 2 4,05 × 0,40 · Paroi longue 2, bande 2 4,05 × 0,40");
  EXPECT_NEAR(r1->pcs[1].sy, 0.42, 1e-9);
  EXPECT_NEAR(r1->pcs[2].sy, 0.84, 1e-9);
  EXPECT_EQ(p.regroupe, 1);
  EXPECT_EQ(trouver(g, "Paroi longue 1, bande 2"), nullptr);
  ASSERT_EQ(g.chutes.size(), 2u);  // beside the 1.35 m band of the shallow end, and beside the shared strip
  EXPECT_NEAR(g.chutes[1].libre, 0.39, 1e-9);
  EXPECT_NEAR(g.chutes[1].hUtile, 1.26, 1e-9);
}

TEST(Calepinage, UneSeuleBandeBasseReste) {
  EntreeCalep e = rectangle(10, 5, 1.25, 0, 0);
  e.pans[3].h = [](double) { return 1.90; };
  OptionsPlan o;
  o.variante = 2;
  PlanCalep p = construirePlan(e, o);
  const LeCalep* b = trouver(p.groupes[0], "Paroi de largeur 2, bande 2");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->det, "hauteur utile jusqu’à 0,40 m");
  EXPECT_EQ(p.regroupe, 0);
}

TEST(Calepinage, ChoixDeLaVariante) {
  // Walls of 1.40 m leave 0.15 m beside the bands, too narrow for anything
  // here. Per element, the bench front has a strip of its own; pooled, it
  // shares one with the four risers (0.20 + 4 × 0.35 = 1.60 m of the 1.65).
  EntreeCalep e = rectangle(8, 4, 1.40, 5, 4.00);
  e.elements.push_back(escalierDroit(false));
  ElementCalep b;
  b.nom = "Plage 2";
  b.i = 1;
  b.pieces.push_back({"face avant", 2.10, 0.20, "murs", false});
  e.elements.push_back(b);
  auto variante = [&](int v) {
    OptionsPlan o;
    o.variante = v;
    return construirePlan(e, o);
  };
  auto total = [](const PlanCalep& x) {
    double t = 0;
    for (const auto& g : x.groupes)
      for (const auto& le : g.les) t += le.lg;
    return t;
  };
  PlanCalep sans = variante(0), avec = variante(1);
  EXPECT_NEAR(total(avec), total(sans) - 1.70, 1e-9);
  const LeCalep* partage = trouver(avec.groupes[0], "Lé de découpe 1/2");
  ASSERT_TRUE(partage);
  EXPECT_EQ(partage->det.rfind("Plage 2 · face avant 2,10 × 0,20 · Escalier droit 1 · contremarche 1 1,70 × 0,35", 0),
            0u);
  // Same rolls, shorter strips: pooling wins; nothing to group, so the two
  // grouping variants are not even built.
  PlanCalep choisi = construirePlan(e);
  EXPECT_TRUE(choisi.mutualisation);
  EXPECT_FALSE(choisi.regroupement);
  EXPECT_NEAR(total(choisi), total(avec), 1e-12);
  // A tie on rolls and length keeps the earlier variant.
  e.elements.pop_back();
  choisi = construirePlan(e);
  EXPECT_FALSE(choisi.mutualisation);
}

TEST(Calepinage, PieceTropLargeCoupeeEnLes) {
  EntreeCalep e = rectangle(8, 4, 1.25, 5, 4.00);
  ElementCalep el;
  el.nom = "Bac de débordement 1";
  el.pieces.push_back({"fond", 4.02, 3.01, "fond", false});
  e.elements.push_back(el);
  OptionsPlan o;
  o.variante = 0;
  PlanCalep p = construirePlan(e, o);
  // ⌈(3.01 − 0.05) / 1.60⌉ = 2 pieces of the full width.
  const LeCalep* le = trouver(p.groupes[0], "Bac de débordement 1, lé de découpe 1/2");
  ASSERT_TRUE(le);
  ASSERT_EQ(le->pcs.size(), 1u);
  EXPECT_EQ(le->pcs[0].nom, "fond (lé 1/2)");
  EXPECT_NEAR(le->pcs[0].w, 1.65, 1e-12);
}

TEST(Calepinage, Gardes) {
  struct Cas {
    const char* nom;
    double W, RL;
    const char* avert;
  } table[] = {
      {"laize nulle", 0, 25, "Laize des parois (0,00 m) pas plus large que le recouvrement"},
      {"laize égale au recouvrement", 0.05, 25, "pas plus large que le recouvrement"},
      {"rouleau nul", 1.65, 0, "longueur de rouleau non renseignée"},
      {"rouleau égal au recouvrement", 1.65, 0.05, "pas plus long que le recouvrement"},
      {"rouleau plus court que les lés", 1.65, 3, "en 2 morceaux raccordés"},
  };
  for (const auto& c : table) {
    EntreeCalep e = rectangle(8, 4, 1.25, 5, 4.00);
    e.W = c.W;
    e.murs.lz = c.W;
    e.murs.RL = c.RL;
    e.elements.push_back(escalierDroit(false));
    PlanCalep p = construirePlan(e);
    EXPECT_TRUE(contient(p.avert, c.avert)) << c.nom;
    for (const auto& g : p.groupes) {
      for (const auto& r : g.rolls) {
        EXPECT_GE(r.reste, 0) << c.nom;
        EXPECT_LE(r.utilise, r.lg + 1e-9) << c.nom;
      }
    }
    Json j = planJson(p);
    EXPECT_FALSE(j.dump().empty()) << c.nom;
  }
}

TEST(Calepinage, PlanBrutPourLeStock) {
  EntreeCalep e = rectangle(10, 5, 1.25, 0, 0);
  e.pans[3].h = [](double) { return 1.90; };
  e.pans[2].h = [](double) { return 1.90; };
  e.elements.push_back(escalierDroit(false));
  OptionsPlan o;
  o.brut = true;
  o.regroupement = true;
  PlanCalep p = construirePlan(e, o);
  ASSERT_EQ(p.groupes.size(), 1u);
  GroupeCalep g = p.groupes[0];
  EXPECT_EQ(g.basses.size(), 2u);
  EXPECT_EQ(g.pieces.size(), 8u);
  EXPECT_EQ(g.pieces[0].nom.rfind("Escalier droit 1 · ", 0), 0u);
  EXPECT_FALSE(g.chutes.empty());
  EXPECT_TRUE(g.rolls.empty());
  // The stock finishes and packs it later, possibly with other jobs' pieces.
  finirGroupe(g, e, p);
  EXPECT_TRUE(g.basses.empty());
  EXPECT_TRUE(g.pieces.empty());
  OptionsPlan pack;
  pack.candidats[g.info.cle] = {6.0};
  emballerGroupe(g, pack, p, e);
  EXPECT_EQ(g.stock.size(), 1u);
  EXPECT_FALSE(g.optimum.calcule);
}
