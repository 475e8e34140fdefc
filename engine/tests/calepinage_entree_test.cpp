// The plan read from a record through the whole calculation: element pieces
// and their allowances, groups and membrane identities, notes of what is not
// laid out, and the entry on odd arguments.
#include <gtest/gtest.h>

#include <cmath>

#include "api.hpp"
#include "calcul.hpp"
#include "calepinage_entree.hpp"
#include "projet.hpp"
#include "projet_lu.hpp"

using namespace qv;

namespace {

EntreeCalep lire(Json projet, const std::string& lang = "fr") {
  Json p = reparerProjet(projet, lang);
  OptionsCalcul o;
  o.lang = lang;
  const Projet pj = lireProjet(p);
  const ResultatCalcul r = calculerResultat(pj, o);
  return entreeCalep(pj, calculPlan(r), lang, "fr-FR");
}

// Goes through the text entry instead of construirePlan, so arguments and answer both make the
// trip through JSON text.
Json plan(const Json& args) { return parseJson(appeler("plan", ecrireJson(args))); }

// Lengths and widths are in metres with the cutting allowances already added. The group is the key
// "murs", "fond" or "ad" that decides which membrane the piece is cut from.
struct Attendue {
  std::string nom;
  double lg, w;
  std::string groupe;
};

// Compares in order, so the sequence in which pieces are produced is part of what is checked. The
// size assertion has to come first: it leaves this helper before the loop could index past the
// shorter list, though the calling test carries on afterwards.
void comparerPieces(const ElementCalep& el, const std::vector<Attendue>& att) {
  ASSERT_EQ(el.pieces.size(), att.size()) << el.nom;
  for (size_t i = 0; i < att.size(); ++i) {
    EXPECT_EQ(el.pieces[i].nom, att[i].nom) << el.nom << " " << i;
    EXPECT_NEAR(el.pieces[i].lg, att[i].lg, 1e-9) << el.nom << " " << att[i].nom;
    EXPECT_NEAR(el.pieces[i].w, att[i].w, 1e-9) << el.nom << " " << att[i].nom;
    EXPECT_EQ(el.pieces[i].groupe, att[i].groupe) << el.nom << " " << att[i].nom;
  }
}

}  // namespace

TEST(CalepinageEntree, PiecesDeLEscalierDroitParDefaut) {
  // Four risers of 0.25 + 10 cm, 1.60 + 2 × 5 cm long; four treads 0.35 + 1 cm
  // by 1.60 + 2 cm in anti-slip; one free side, a 1.40 × 1.25 rectangle to trim.
  EntreeCalep e = lire(Json{{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25},
                            {"items", Json::array({Json{{"type", "droit"}, {"w", 1.6}, {"n", 4}, {"g", 0.35},
                                                        {"hc", 0.25}, {"H", 1.25}}})}});
  // Stops the test here when the count is wrong, since the reference to elements[0] needs an
  // element to exist.
  ASSERT_EQ(e.elements.size(), 1u);
  const ElementCalep& el = e.elements[0];
  EXPECT_EQ(el.nom, "Escalier droit 1");
  std::vector<Attendue> att;
  for (int k = 1; k <= 4; ++k) att.push_back({"contremarche " + std::to_string(k), 1.70, 0.35, "murs"});
  // The treads are expected in "ad" although the record says nothing about it: anti-slip treads
  // are the default, which the next test switches off with adGirons.
  for (int k = 1; k <= 4; ++k) att.push_back({"dessus de marche " + std::to_string(k), 1.62, 0.36, "ad"});
  // The side is 4 × 0.35 = 1.40 m long and 1.25 m high. The length takes 2 cm and the height 10
  // cm, giving 1.42 × 1.35.
  att.push_back({"joue (rectangle à détourer)", 1.42, 1.35, "murs"});
  comparerPieces(el, att);
}

TEST(CalepinageEntree, PiecesParTypeDElement) {
  const double r2 = std::sqrt(2.0), pi = 3.14159265358979323846;
  Json items = Json::array({
      Json{{"type", "angle"}, {"n", 2}, {"g", 0.4}, {"hc", 0.25}, {"H", 1.25}},
      Json{{"type", "roman"}, {"R", 1.5}, {"n", 3}, {"hc", 0.25}, {"H", 1.25}, {"angle", 90}},
      Json{{"type", "coffre"}, {"lm", 3}, {"hm", 1.4}, {"e", 0.2}},
      Json{{"type", "bac"}, {"lbac", 4}, {"lb", 0.5}, {"es", 0.2}, {"hB", 0.6}, {"hE", 0.4}, {"m2", 1.5}},
      Json{{"type", "poly"}, {"forme", "droit"}, {"w", 2}, {"p", 1.2}, {"n", 3}, {"H", 1.2}},
      Json{{"type", "libre"}, {"nom", "Skimmer"}, {"m2", 0.75}},
  });
  // With adGirons false the treads must move from "ad" to "fond"; the risers stay in "murs".
  EntreeCalep e = lire(Json{{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"adGirons", false}, {"items", items}});
  // Six items give four elements: the polyester step and the free item have no pieces to lay out
  // and only leave a note.
  ASSERT_EQ(e.elements.size(), 4u);
  // Corner step: risers along the diagonal S(i)·√2, treads i deep / √2.
  // Heights: z(1) = 1.25 − 0.50 = 0.75, z(2) = 1.00, z(3) = 1.25.
  comparerPieces(e.elements[0], {{"contremarche 1", 0.4 * r2 + 0.10, 0.35, "murs"},
                                 {"contremarche 2", 0.8 * r2 + 0.10, 0.35, "murs"},
                                 {"dessus de marche 1", 0.4 * r2 + 0.02, 0.4 / r2 + 0.01, "fond"},
                                 {"dessus de marche 2", 0.8 * r2 + 0.02, 0.4 / r2 + 0.01, "fond"}});
  // Quarter of an inverted Roman step: curved risers π/2 · r; the last riser
  // takes what is left of the height (1.25 − 3 × 0.25 = 0.50).
  comparerPieces(e.elements[1], {{"contremarche courbe 1", pi / 2 * 0.5 + 0.10, 0.35, "murs"},
                                 {"contremarche courbe 2", pi / 2 * 1.0 + 0.10, 0.35, "murs"},
                                 {"contremarche courbe 3", pi / 2 * 1.5 + 0.10, 0.60, "murs"},
                                 {"dessus de marches (quart de disque à détourer)", 1.52, 1.51, "fond"}});
  // Each face takes 10 cm both ways (3.00 × 1.40 becomes 3.10 × 1.50), while the flat top takes 2
  // cm in length and 1 cm in width (3.00 × 0.20 becomes 3.02 × 0.21).
  comparerPieces(e.elements[2],
                 {{"face", 3.10, 1.50, "murs"}, {"face", 3.10, 1.50, "murs"}, {"arase", 3.02, 0.21, "fond"}});
  // The two long walls differ by their own heights: 0.60 + 0.10 = 0.70 on the pool side, 0.40 +
  // 0.10 = 0.50 on the other. The flat pieces are 4.00 + 0.02 long, and 0.50 or 0.20 plus 0.01
  // wide.
  comparerPieces(e.elements[3], {{"fond", 4.02, 0.51, "fond"},
                                 {"dessus du mur de séparation", 4.02, 0.21, "fond"},
                                 {"mur côté bassin", 4.10, 0.70, "murs"},
                                 {"mur côté bac", 4.10, 0.50, "murs"},
                                 {"extrémité (rectangle à détourer)", 0.70, 0.52, "murs"},
                                 {"extrémité (rectangle à détourer)", 0.70, 0.52, "murs"}});
  // The overflow trough counts on both sides: its pieces are laid out above, and its typed 1.5 m²
  // still gets a note. The numbers 4 and 5 in the notes are positions in the item list.
  ASSERT_EQ(e.horsCal.size(), 3u);
  EXPECT_EQ(e.horsCal[0], "Bac de débordement 4 : 1,50 m² saisis, non calepinés");
  // rfind from position 0 is a starts-with test. Only the beginning and the ending of this note
  // are checked, so the computed area between them can change without failing here.
  EXPECT_EQ(e.horsCal[1].rfind("Escalier polyester 5 : ", 0), 0u);
  EXPECT_NE(e.horsCal[1].find(" m² à recouvrir, non calepinés (pièces à relever sur l’escalier)"), std::string::npos);
  EXPECT_EQ(e.horsCal[2], "Skimmer : 0,75 m² saisis, non calepinés");
}

TEST(CalepinageEntree, BanquetteCoupeeParUnEscalier) {
  // A 1.20 m step set 1.40 m into a 4 m bench leaves two stretches of 1.40 m:
  // top and front are cut per stretch.
  Json items = Json::array({Json{{"type", "plage"}, {"la", 4}, {"lb", 1}, {"p", 0.45}, {"H", 1.25}, {"cote", "larg"},
                                 {"ad", false}},
                            Json{{"type", "droit"}, {"w", 1.2}, {"n", 3}, {"g", 0.3}, {"hc", 0.25}, {"pos", "dans"},
                                 {"sens", "paroi"}, {"ca", 1.4}}});
  EntreeCalep e = lire(Json{{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"items", items}});
  ASSERT_FALSE(e.elements.empty());
  // The step covers 1.40 to 2.60 m of the bench, leaving 4.00 − 2.60 = 1.40 m on the far side as
  // well. Tops are 1.40 + 0.02 by 1.00 + 0.01; fronts are 1.40 + 0.10 by (1.25 − 0.45) + 0.10 =
  // 0.90.
  comparerPieces(e.elements[0], {{"dessus (morceau 1/2)", 1.42, 1.01, "fond"},
                                 {"face avant (morceau 1/2)", 1.50, 0.90, "murs"},
                                 {"dessus (morceau 2/2)", 1.42, 1.01, "fond"},
                                 {"face avant (morceau 2/2)", 1.50, 0.90, "murs"}});
}

TEST(CalepinageEntree, GroupesEtIdentites) {
  // A free colour is trimmed and lower-cased, accented capitals included, so two spellings of one
  // colour share a key. A catalogue colour keeps its case, as the next check shows.
  EXPECT_EQ(identiteMembrane("aquacolor", "__libre", "  Mon BLEU Été ", "1.65"), "aquacolor|mon bleu été|1.65");
  EXPECT_EQ(identiteMembrane("aquacolor", "White", "", "2.05"), "aquacolor|White|2.05");
  EntreeCalep e = lire(Json{{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"fondMeme", false},
                            {"fGamme", "aquacolor"}, {"fColoris", "White"}, {"fLaize", "1.65"}, {"rouleau", 25},
                            {"rouleauF", 20}, {"items", Json::array()}});
  EXPECT_FALSE(e.memeMembrane);
  EXPECT_EQ(e.murs.zone, "Murs");
  EXPECT_EQ(e.fondG.zone, "Fond");
  // This key is also how rolls are matched to a group, so width is part of it: the same colour in
  // 1.65 and 2.05 must not be mixed.
  EXPECT_EQ(e.fondG.cle, "aquacolor|White|1.65");
  EXPECT_EQ(e.fondG.RL, 20);
  EXPECT_EQ(e.murs.RL, 25);
  EXPECT_EQ(e.ad.cle.rfind("ad|cgt|", 0), 0u);
  Json p = plan(Json{{"projet", Json{{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"fondMeme", false},
                                     {"fGamme", "aquacolor"}, {"fColoris", "White"}, {"fLaize", "1.65"},
                                     {"rouleauF", 20}, {"items", Json::array()}}}});
  // No item needs anti-slip here, so the plan lists walls and floor only, in that order.
  ASSERT_EQ(p["groupes"].size(), 2u);
  EXPECT_EQ(p["groupes"][1]["k"], "fond");
  // The floor's own roll length has to reach the packing, not just the entry: the first floor roll
  // is 20 m long.
  EXPECT_EQ(p["groupes"][1]["rolls"][0]["lg"], 20.0);
}

TEST(CalepinageEntree, ArgumentsQuelconques) {
  // Whatever comes in, a plan (or a packing) comes out, never a failure.
  const char* textes[] = {"null", "[]", "\"texte\"", "{\"projet\": 3}", "{\"projet\": \"{pas du json\"}",
                          "{\"projet\": {\"L\": 1e308, \"l\": -5, \"h1\": \"abc\"}}",
                          "{\"projet\": {\"L\": 8, \"l\": 4, \"recouv\": 400, \"laize\": \"0\"}}",
                          "{\"projet\": {\"items\": [1, null, {\"type\": \"droit\", \"n\": 1e9, \"w\": 1e9}]}}",
                          "{\"options\": {\"variante\": 99, \"budget\": -4, \"candidats\": 3}}",
                          "{\"options\": {\"emballer\": {\"RL\": \"x\", \"les\": [\"3,5\", null, -2]}}}"};
  for (const char* t : textes) {
    // Calls the entry with the raw text, not through the plan helper, so that each argument
    // arrives exactly as written.
    std::string s = appeler("plan", t);
    Json r = parseJson(s);
    ASSERT_TRUE(r.is_object()) << t;
    EXPECT_FALSE(r.contains("erreur")) << t << " → " << s.substr(0, 200);
    // NaN is not valid JSON, so finding it in the text would mean that a bad number had reached
    // the answer.
    EXPECT_EQ(s.find("NaN"), std::string::npos) << t;
    EXPECT_EQ(s.find("null,\"lg\""), std::string::npos) << t;
  }
}

// The plan cuts each element as the calculation measured it: the automatic
// heights and free sides of the run stand for what was typed.
TEST(CalepinageEntree, ElementsCommeMesures) {
  Json items = Json::array({Json{{"type", "plage"}, {"la", 4}, {"lb", 1.2}, {"p", 0.4}, {"H", 1.25}, {"cote", "larg"}},
                            Json{{"type", "angle"}, {"n", 1}, {"g", 0.35}, {"hc", 0.25}, {"surB", "dessus"}},
                            Json{{"type", "droit"}, {"w", 1.6}, {"n", 2}, {"g", 0.3}, {"hc", 0.2}, {"pos", "face"}}});
  Json p = reparerProjet(Json{{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"items", items}}, "fr");
  const Projet pj = lireProjet(p);
  const ResultatCalcul r = calculerResultat(pj, OptionsCalcul{});
  const Json& c = r.json;
  ASSERT_TRUE(r.mesure);
  std::vector<Element> el = elementsMesures(pj, r.mesure->hAuto, r.mesure->jAuto);
  ASSERT_EQ(el.size(), 3u);
  ASSERT_TRUE(c["hAuto"][1].is_number() && c["hAuto"][2].is_number() && c["jAuto"][2].is_number()) << c["hAuto"];
  // The step on the bench top stands on it; the step against its front rises to it, with two free sides.
  EXPECT_DOUBLE_EQ(el[1].hauteur(1.25), 0.4);
  EXPECT_DOUBLE_EQ(el[2].hauteur(1.25), 0.85);
  EXPECT_EQ(el[2].joues.compte(), 2);
  EXPECT_DOUBLE_EQ(el[0].hauteur(1.25), 1.25);
  // The record read keeps what was typed.
  EXPECT_FALSE(pj.elements.liste[1].H.presente());
  EXPECT_EQ(pj.elements.liste[2].joues.compte(), 0);

  // So do the pieces: the step's risers go up to the bench top, and it has its two free sides.
  auto joues = [](const EntreeCalep& e) {
    int n = -1;
    for (const auto& x : e.elements)
      if (x.i == 2) {
        n = 0;
        for (const auto& pc : x.pieces) n += pc.nom.rfind("joue", 0) == 0;
      }
    return n;
  };
  EXPECT_EQ(joues(entreeCalep(pj, calculPlan(r), "fr", "fr-FR")), 2);

  // A run that failed (nothing measured) leaves them as typed: no free side.
  EXPECT_EQ(joues(entreeCalep(pj, CalculPlan{}, "fr", "fr-FR")), 0);
}

// What the plan takes of a run that stopped part way: without its second
// half, no floor strip and no rolls counted, the roll length and the shared
// membrane as the record gives them; without a run, no panel either.
TEST(CalepinageEntree, CalculInterrompu) {
  Json p = reparerProjet(Json{{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"rouleau", 30},
                              {"fondMeme", false}, {"fGamme", "aquastone"}, {"fColoris", "Sand"}},
                         "fr");
  const Projet pj = lireProjet(p);
  const ResultatCalcul r = calculerResultat(pj, OptionsCalcul{});
  ASSERT_TRUE(r.mesure && r.bandes);
  const EntreeCalep entier = entreeCalep(pj, calculPlan(r), "fr", "fr-FR");
  ASSERT_FALSE(entier.fond.empty());
  EXPECT_FALSE(entier.memeMembrane);
  EXPECT_GT(entier.fondG.metre, 0);
  EXPECT_EQ(entier.pans.size(), 4u);

  const EntreeCalep mesure = entreeCalep(pj, CalculPlan{&*r.mesure, nullptr}, "fr", "fr-FR");
  EXPECT_TRUE(mesure.fond.empty());
  EXPECT_EQ(mesure.pans.size(), 4u);
  EXPECT_EQ(mesure.W, entier.W);
  EXPECT_EQ(mesure.memeMembrane, pj.membranes.meme);
  EXPECT_EQ(mesure.murs.metre, 0);
  EXPECT_EQ(mesure.murs.RL, 30);
  EXPECT_EQ(mesure.regleFond.statut, "");

  // The strips of a run are not taken without its measured part.
  const EntreeCalep rien = entreeCalep(pj, CalculPlan{nullptr, &*r.bandes}, "fr", "fr-FR");
  EXPECT_TRUE(rien.fond.empty());
  EXPECT_TRUE(rien.pans.empty());
  EXPECT_EQ(rien.W, 0);
  EXPECT_EQ(rien.shape, "rect");
  EXPECT_EQ(rien.fondG.metre, 0);
}

// The bench top is cut from the membrane the calculation counted it in: the
// anti-slip one unless the bench says otherwise or the floor range is itself
// anti-slip. A bench stored without `ad` has an anti-slip top.
TEST(CalepinageEntree, DessusDeBanquetteDansLaMembraneMesuree) {
  struct Cas {
    const char* nom;
    Json ad;  // null: not stored
    bool fondAntiderapant;
    const char* groupe;
  };
  const Cas cas[] = {
      {"sans ad", Json(), false, "ad"},
      {"ad vrai", Json(true), false, "ad"},
      {"ad faux", Json(false), false, "fond"},
      {"ad texte vide", Json(""), false, "fond"},
      {"sans ad, fond antidérapant", Json(), true, "fond"},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    Json banc = {{"type", "plage"}, {"la", 4}, {"lb", 1.2}, {"p", 0.4}, {"H", 1.25}, {"cote", "larg"}};
    if (!k.ad.is_null()) banc["ad"] = k.ad;
    Json projet = {{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"items", Json::array({banc})}};
    if (k.fondAntiderapant) projet.update(Json{{"fondMeme", false}, {"fGamme", "aquastone"}, {"fColoris", "Sand"}});
    Json p = reparerProjet(projet, "fr");
    const Projet pj = lireProjet(p);
    const ResultatCalcul r = calculerResultat(pj, OptionsCalcul{});
    const Json& c = r.json;
    EntreeCalep e = entreeCalep(pj, calculPlan(r), "fr", "fr-FR");
    ASSERT_EQ(e.elements.size(), 1u);
    ASSERT_EQ(e.elements[0].pieces[0].nom, "dessus");
    EXPECT_EQ(e.elements[0].pieces[0].groupe, k.groupe);
    // The measurement line of the top says the same.
    bool ligneAd = false;
    for (const auto& l : c["lines"])
      if (l["label"] == "Plage 1 : dessus") ligneAd = l.value("ad", false);
    EXPECT_EQ(ligneAd, std::string(k.groupe) == "ad");
  }
}

// The roll length of the plan is the record's, read as the calculation it
// plans from reads it.
TEST(CalepinageEntree, LongueurDeRouleauDuProjet) {
  struct Cas {
    const char* nom;
    Json rouleau;  // null: not stored
    double RL;
  };
  const Cas cas[] = {{"absente", Json(), 25},      {"nulle", Json(nullptr), 25}, {"texte", Json("30"), 30},
                     {"décimale", Json(12.5), 12.5}, {"vide", Json(""), 0}};
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    Json projet = {{"L", 8}, {"l", 4}, {"fond", "plat"}, {"h1", 1.25}, {"items", Json::array()}};
    if (k.nom != std::string("absente")) projet["rouleau"] = k.rouleau;
    Json r = plan(Json{{"projet", projet}});
    EXPECT_EQ(r["RL"], k.RL);
    Json c = calculer(reparerProjet(projet, "fr"), OptionsCalcul{});
    ASSERT_FALSE(c["rollsInfo"].empty());
    EXPECT_EQ(c["rollsInfo"][0]["rl"], k.RL);
  }
}
