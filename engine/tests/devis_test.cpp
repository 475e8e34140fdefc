// The quote: its lines and their order, membrane supply modes, selling-price
// precedence and keys, VAT, typed oddities, sections.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "arrondis.hpp"
#include "devis.hpp"
#include "devis_saisie.hpp"
#include "elements.hpp"
#include "pdf_montants.hpp"
#include "projet_lu.hpp"

using qv::Json;

namespace {

// Smallest record the tests patch: a private client (no `ctype`), membrane supplied per m², felt
// and rails laid, a zero free-supply price and zero kilometres. Tests rely on these defaults for
// their line counts, so a new option here shifts the indexes they read.
Json projetBase() {
  return Json::parse(R"({
    "shape":"rect","fab":"cgt","gamme":"aquacolor","coloris":"Adriatic Blue","laize":"1.65","fondMeme":true,
    "adColoris":"auto","accroche":"tole","hungType":"159761","base":"matiere","tva":"20",
    "opts":{"fournir":true,"feutre":true,"rails":true,"memb":"m2","fourn":0,"km":0},
    "tarifs":{"KVPPARTICUFP":30},"codes":{},"libs":{},"items":[],"extras":[],"client":{}})");
}

// Stands in for the output of the calculation, so the quote is tested without measuring a pool.
// The figures hang together: `matMurs` 45.09225 + `matFond` 35.083125 = `matLisse` 80.175375, with
// the anti-slip `matAD` counted apart. `marches` is left at its default.
qv::EntreesDevis entreesBase() {
  qv::EntreesDevis e;
  e.fondPlat = true;
  e.P = 24, e.netPose = 62, e.baseNet = 62, e.baseMatiere = 79.7685;
  e.murs = e.fond = {"aquacolor", "Adriatic Blue", "", "", "1.65"};
  e.W = e.Wf = 1.65, e.rouleau = e.rlFond = 25;
  e.matLisse = 80.175375, e.matMurs = 45.09225, e.matFond = 35.083125, e.matAD = 2.80665;
  return e;
}

// The price reader and the line builder both write their messages to `w`, which is added to and
// not emptied: a test that reuses `w` must clear it before checking for silence.
std::vector<qv::LigneDevis> lignes(const Json& p, const qv::EntreesDevis& e, std::vector<std::string>& w) {
  qv::LecteurPrix prix(p, "fr-FR", w);
  return qv::lignesPoseEtMembrane(p, e, prix, w);
}

// Gives the first line with exactly this code, or null. The pointer points into the list, so on a
// temporary list it may be used only within the same expression.
const qv::LigneDevis* trouver(const std::vector<qv::LigneDevis>& l, const std::string& code) {
  for (const auto& x : l)
    if (x.code == code) return &x;
  return nullptr;
}

}  // namespace

TEST(Devis, ParticulierFondPlat) {
  std::vector<std::string> w;
  auto p = projetBase();
  p["items"] = Json::parse(R"([{"type":"droit","n":4},{"type":"angle","n":"3,4"},{"type":"poly"},{"type":"plage"}])");
  p["opts"]["escspe"] = true;
  auto e = entreesBase();
  // The stair count reaches the quote through the inputs, not through the items alone, so it has
  // to be computed here from the same list.
  e.marches = qv::marchesPosees(p["items"]);
  auto l = lignes(p, e, w);
  std::vector<std::string> codes;
  for (const auto& x : l) codes.push_back(x.code);
  std::vector<std::string> attendu = {"KVPPARTICUFP", "Marcheescalier", "banqpart", "posefeutre", "poserails",
                                      "ESCSPE", "F_aquacolor", "F_aquastone"};
  // Comparing the whole list of codes pins the order too: an extra, lost or moved line fails here
  // before the indexed checks below mislead.
  EXPECT_EQ(codes, attendu);
  EXPECT_EQ(l[0].lib, "Pose membrane PVC armé, bassin fond plat (matière consommée)");
  EXPECT_EQ(l[0].qte, 79.77);
  EXPECT_EQ(l[0].pu, 30);
  // The total is taken from the rounded quantity, so that the printed line multiplies out: 79.77 ×
  // 30 = 2393.10, whereas the raw 79.7685 × 30 would give 2393.06.
  EXPECT_EQ(l[0].tot, 2393.1);
  EXPECT_EQ(l[1].qte, 7);  // 4 + round(3.4); the bought step is not a laid step
  EXPECT_EQ(l[1].unite, "marche");
  // The number is the element's place in the whole item list counted from 1, not its rank among
  // benches: the bench is the fourth item.
  EXPECT_EQ(l[2].lib, "Banquette / plage immergée 4");
  EXPECT_EQ(l[4].lib, "Pose rails, accrochage en haut du mur");
  EXPECT_EQ(l[5].qte, 2);  // one bought step + the option
  EXPECT_EQ(l[6].lib, "Fourniture membrane CGT Alkor Aquacolor Adriatic Blue");
  EXPECT_EQ(l[6].qte, 80.18);
  // The line's code is the range alone; the article for the selling price adds the colour. The two
  // differ on purpose, as the selling-price step can look under either.
  EXPECT_EQ(*l[6].articleVente, "F_aquacolor|Adriatic Blue");
  EXPECT_EQ(*l[6].prixVenteZone, "ensemble");
  EXPECT_EQ(*l[6].lz, "1.65");
  EXPECT_EQ(l[7].lib, "Fourniture membrane antidérapante CGT Alkor Aquastone Adriatic Blue (dessus de marches, plages)");
  EXPECT_EQ(l[7].qte, 2.81);
  EXPECT_EQ(*l[7].prixVenteZone, "ad");
  EXPECT_FALSE(l[7].lz.has_value());
  // The pair is smooth membrane, then anti-slip, read from the quantities of the quote lines:
  // 80.18 as billed and not the raw 80.175375.
  auto eco = qv::ecocontribution(l, entreesBase());
  EXPECT_DOUBLE_EQ(eco.first, 80.18);
  EXPECT_DOUBLE_EQ(eco.second, 2.81);
}

// The calculation takes the first kElementsMax elements and says so; the
// quote bills those only: an element it does not measure gets no line.
TEST(Devis, SeulsLesElementsCalculesSontFactures) {
  auto p = projetBase();
  // With felt, rails and supply off, only the laying line and the element lines are left, so the
  // expected list shows exactly which elements were billed.
  p["opts"]["feutre"] = false;
  p["opts"]["rails"] = false;
  p["opts"]["fournir"] = false;
  Json items = Json::array();
  // Free elements bill nothing; they fill every place but one below the limit, which makes the
  // cover box that follows the last element within it.
  for (int i = 0; i < qv::kElementsMax - 1; ++i) items.push_back(Json{{"type", "libre"}});
  items.push_back(Json{{"type", "coffre"}, {"lm", 6}});  // the last one calculated
  // Four elements beyond the limit, with lengths of 9 so that they would show up as extra lines if
  // they were billed.
  for (const char* t : {"plage", "coffre", "bac", "poly"}) items.push_back(Json{{"type", t}, {"lm", 9}, {"lbac", 9}});
  p["items"] = items;
  const qv::Projet pj = qv::lireProjet(p);
  // Both overloads, the one taking the typed project and the one taking the raw record, have to
  // apply the limit in the same way.
  for (bool type : {true, false}) {
    std::vector<std::string> w;
    qv::LecteurPrix prix(pj.prix, "fr-FR", w);
    auto l = type ? qv::lignesPoseEtMembrane(pj, entreesBase(), prix, w)
                  : qv::lignesPoseEtMembrane(pj.json(), entreesBase(), prix, w);
    std::vector<std::string> libs;
    for (const auto& x : l) libs.push_back(x.lib);
    const std::vector<std::string> attendu = {"Pose membrane PVC armé, bassin fond plat (matière consommée)",
                                              "Coffre volet 200 (jusqu'à 4 m)", "ML supplémentaire coffre volet 200"};
    EXPECT_EQ(libs, attendu) << (type ? "typed" : "record");
    // The box covers up to 4 m and the rest is billed by the metre: 6 - 4 = 2.
    EXPECT_EQ(l.back().qte, 2);
  }
}

// A professional client gets another set of codes, and each element its own lines in item order.
// The tests on lengths, options and laying codes share one record.
TEST(Devis, ProfessionnelEtElements) {
  std::vector<std::string> w;
  auto p = projetBase();
  p["ctype"] = "pro";
  p["accroche"] = "hung";
  // Lengths on both sides of the 4 m included in a box: 5.2 leaves 1.2, billed as 2 whole metres,
  // and exactly 4 adds no line. The tank's "4,5", a text with a decimal comma, leaves 0.5, billed
  // as 1.
  p["items"] = Json::parse(R"([{"type":"plage"},{"type":"coffre","lm":5.2},{"type":"coffre","lm":4},{"type":"bac","lbac":"4,5"}])");
  // Typed options are not rounded alike: "1,5" repairs are billed as 2, while "12,5" km stay 12.5.
  // The negative `draper` gives no line at all.
  p["opts"] = Json::parse(R"({"fournir":false,"feutre":true,"rails":true,"repar":"1,5","km":"12,5","goul":2,"draper":-1})");
  auto e = entreesBase();
  e.fondPlat = false;
  auto l = lignes(p, e, w);
  std::vector<std::pair<std::string, double>> attendu = {
      {"KVPSPROPC", 79.77}, {"KV00416", 1},  {"KV00022", 1},  {"KV00040", 2}, {"KV00022", 1},
      {"KV00414", 1},       {"KV00415", 1},  {"KV00044", 62}, {"poserail", 24}, {"goul", 2},
      {"KV00419", 2},       {"deplacementkm", 12.5}};
  // An assertion that stops the test, because the loop and the label checks below index both
  // lists.
  ASSERT_EQ(l.size(), attendu.size());
  for (size_t i = 0; i < l.size(); ++i) {
    EXPECT_EQ(l[i].code, attendu[i].first) << i;
    EXPECT_EQ(l[i].qte, attendu[i].second) << i;
  }
  EXPECT_EQ(l[0].lib, "Pose membrane PVC armé, bassin (matière consommée)");
  EXPECT_EQ(l[3].lib, "ML supplémentaire coffre volet 2");
  EXPECT_EQ(l[8].lib, "Pose rails, accrochage sur arase");
  // The laying code of a professional client follows the floor.
  struct Cas {
    // Sets the one thing that selects the code. `bab` is read from the record, while shape,
    // diamond floor and flat floor come from the calculation inputs.
    std::function<void(Json&, qv::EntreesDevis&)> regler;
    const char* code;
  } cas[] = {
      {[](Json& q, qv::EntreesDevis&) { q["bab"] = true; }, "KVPSPROBAB"},
      {[](Json&, qv::EntreesDevis& ed) { ed.forme = "libre"; }, "KVPSPROFL"},
      {[](Json&, qv::EntreesDevis& ed) { ed.diamant = true; }, "KVPSPROTDP"},
      {[](Json&, qv::EntreesDevis& ed) { ed.fondPlat = true; }, "KVPSPROFP"},
  };
  for (const auto& c : cas) {
    // Fresh copies keep the cases apart; settings left over from one case could otherwise decide
    // the code of the next.
    auto pp = p;
    auto ee = e;
    c.regler(pp, ee);
    EXPECT_EQ(lignes(pp, ee, w)[0].code, c.code);
  }
  // Switching the base from consumed material to net area changes both the quantity, 61.234
  // rounded to 61.23, and the wording of the label.
  p["base"] = "net";
  e.baseNet = 61.234;
  l = lignes(p, e, w);
  EXPECT_EQ(l[0].lib, "Pose membrane PVC armé, bassin (fond + parois)");
  EXPECT_EQ(l[0].qte, 61.23);
}

TEST(Devis, MembraneAuRouleauEntier) {
  // 70 m² of walls in 1.65 × 25 rolls: 2 rolls, 82.5 m²; the floor in 2.05 × 20: 1 roll.
  std::vector<std::string> w;
  auto p = projetBase();
  p["opts"]["memb"] = "rouleau";
  p["opts"]["feutre"] = false;
  p["opts"]["rails"] = false;
  p["fondMeme"] = false;
  auto e = entreesBase();
  // The record's `fondMeme` and the inputs' `sameMemb` are set together, so that walls and floor
  // are quoted as two membranes, each rounded up to its own rolls.
  e.sameMemb = false;
  e.fond = {"aquacolor", "White", "", "", "2.05"};
  e.Wf = 2.05, e.rlFond = 20;
  e.matMurs = 70, e.matFond = 30, e.matAD = 1.234;
  auto l = lignes(p, e, w);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[1].lib, "Fourniture membrane CGT Alkor Aquacolor Adriatic Blue (murs), 2 rouleaux entiers de 1,65 × 25 m");
  EXPECT_EQ(l[1].qte, 82.5);
  EXPECT_EQ(l[2].lib, "Fourniture membrane CGT Alkor Aquacolor White (fond), 1 rouleau entier de 2,05 × 20 m");
  EXPECT_EQ(l[2].qte, 41);
  // The 2.05 width is part of this article key, whereas the 1.65 membrane of the first test is
  // keyed by range and colour only.
  EXPECT_EQ(*l[2].articleVente, "F_aquacolor|White|2.05");
  EXPECT_EQ(l[3].qte, 1.23);  // anti-slip stays per m²
  // An exact roll count gains nothing; a zero roll length gives no line.
  e.matMurs = 82.5;
  // One roll is 1.65 × 25 = 41.25 m², so 82.5 m² is exactly 2 rolls and must not be rounded up to
  // a third.
  EXPECT_EQ(lignes(p, e, w)[1].qte, 82.5);
  e.rouleau = 0;
  EXPECT_EQ(lignes(p, e, w)[1].code, "F_aquacolor");  // the floor line, the walls' one is gone
}

TEST(Devis, MembraneHorsCatalogueEtArticleLie) {
  std::vector<std::string> w;
  auto p = projetBase();
  p["opts"]["feutre"] = false;
  p["opts"]["rails"] = false;
  auto e = entreesBase();
  e.matAD = 0;
  // The range and colour values mark a membrane typed by hand; its third field is the free
  // description, which ends up in the label.
  e.murs = e.fond = {"autre", "__libre", "Marque X bleu", "", "1.65"};
  auto l = lignes(p, e, w);
  EXPECT_EQ(l.size(), 1u);  // no membrane line at a price of 0
  EXPECT_EQ(w.size(), 1u);
  p["opts"]["fourn"] = "18,5 €";
  // Drops the message left by the run without a price; the check for an empty `w` further down
  // concerns only the priced run.
  w.clear();
  l = lignes(p, e, w);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[1].code, "FOURN");
  EXPECT_EQ(l[1].lib, "Fourniture membrane Marque X bleu");
  EXPECT_EQ(l[1].pu, 18.5);
  // Without a selling article, there is no catalogue entry to look a professional price up under.
  EXPECT_FALSE(l[1].articleVente.has_value());
  EXPECT_TRUE(w.empty());
  // A colour linked to an article is priced under its colour key.
  p = projetBase();
  p["codes"] = Json{{"F_aquacolor|Adriatic Blue", "MB-1"}};
  p["tarifs"]["F_aquacolor|Adriatic Blue"] = 21;
  l = lignes(p, entreesBase(), w);
  // The line now carries the colour key as its code instead of the bare range, and its price is
  // the 21 filed under that key, not something filed under the linked article MB-1.
  EXPECT_EQ(trouver(l, "F_aquacolor|Adriatic Blue")->pu, 21);
}

// In this mode the quantity comes from the laid areas: 40.5 + 33.2 = 73.7 for walls and floor,
// with the anti-slip 2.5 kept on its own line.
TEST(Devis, SurfaceReellementPosee) {
  std::vector<std::string> w;
  auto p = projetBase();
  p["opts"]["memb"] = "posee";
  p["opts"]["feutre"] = false;
  auto e = entreesBase();
  e.surfacesPose = true;
  e.poseMurs = 40.5, e.poseFond = 33.2, e.poseAD = 2.5;
  // A zone whose laid area is unknown counts with its consumed area, and the label has to tell the
  // customer so.
  e.zonesConsommees = {"fond"};
  auto l = lignes(p, e, w);
  auto m = trouver(l, "F_aquacolor");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->qte, 73.7);
  EXPECT_EQ(m->lib, "Fourniture membrane CGT Alkor Aquacolor Adriatic Blue (inclut des m² consommés)");
  EXPECT_EQ(trouver(l, "F_aquastone")->qte, 2.5);
  e.lang = "en";
  EXPECT_EQ(trouver(lignes(p, e, w), "F_aquacolor")->lib,
            "Fourniture membrane CGT Alkor Aquacolor Adriatic Blue (includes consumed m²)");
  // When the laid areas are incomplete, the membrane line is left out altogether instead of being
  // billed on a partial quantity.
  e.poseIncomplet = true;
  EXPECT_EQ(trouver(lignes(p, e, w), "F_aquacolor"), nullptr);
}

// One line at a standard price of 100 goes through competing prices. The table shows a price typed
// for the line beating a frozen one and a choice, a choice beating the address-book price, and
// that one beating the general professional price.
TEST(Devis, PrixDeVentePrecedence) {
  auto ligne = [](const char* code, double pu) {
    qv::LigneDevis l;
    l.code = code, l.lib = code, l.qte = 2, l.pu = pu, l.tot = 2 * pu;
    return l;
  };
  // The key is JSON within JSON: an inner array of article, free-line id and zone, written as
  // text, then the rank among lines sharing that text, from 0. Saved prices are filed under it, so
  // a change of format would orphan them.
  const std::string cle = R"(["[\"KV00416\",\"\",\"\"]",0])";
  struct Cas {
    const char* nom;
    const char* projet;  // merged over {"tarifs":{"KV00416":100}}
    double pu;
    // True when a professional client falls back on the standard price for want of a professional
    // one. It stays false when the standard price was chosen, or kept because the quote is an old
    // one.
    bool manquant;
  } cas[] = {
      {"particulier", R"({})", 100, false},
      {"pro sans prix pro", R"({"ctype":"pro"})", 100, true},
      {"prix pro", R"({"ctype":"pro","tarifsVentePro":{"KV00416":120}})", 120, false},
      {"prix pro par l’article lié", R"({"ctype":"pro","codes":{"KV00416":"ART"},"tarifsVentePro":{"ART":"125,5"}})",
       125.5, false},
      {"prix négocié du carnet", R"({"ctype":"pro","client":{"carnetId":"c1"},"tarifsVentePro":{"KV00416":120},
         "tarifsVenteClients":{"c1":{"KV00416":110}}})", 110, false},
      {"carnet d’un autre client", R"({"ctype":"pro","client":{"carnetId":"c2"},"tarifsVenteClients":{"c1":{"KV00416":110}}})",
       100, true},
      {"choix particulier", R"({"ctype":"pro","tarifsVentePro":{"KV00416":120},"client":{"prixVenteChoix":{"KV00416":"particulier"}}})",
       100, false},
      {"choix d’un prix", R"({"ctype":"pro","tarifsVentePro":{"KV00416":120},"client":{"carnetId":"c1","prixVenteChoix":{"KV00416":90}},
         "tarifsVenteClients":{"c1":{"KV00416":110}}})", 90, false},
      {"prix saisi pour la ligne", R"({"ctype":"pro","client":{"prixVenteLignes":{"KEY":80},"prixVenteFiges":{"KEY":85},
         "prixVenteChoix":{"KV00416":90}}})", 80, false},
      {"prix saisi, particulier", R"({"client":{"prixVenteLignes":{"KEY":80}}})", 80, false},
      {"prix figé", R"({"ctype":"pro","tarifsVentePro":{"KV00416":120},"client":{"prixVenteFiges":{"KEY":85}}})", 85, false},
      {"ancien devis", R"({"ctype":"pro","tarifsVentePro":{"KV00416":120},"client":{"devis":"D-1"}})", 100, false},
      {"ancien devis archivé", R"({"ctype":"pro","tarifsVentePro":{"KV00416":120},"client":{"prixVenteArchiveAncienne":true,
         "prixVenteFiges":{"autre":1}}})", 100, false},
      {"devis avec prix figés", R"({"ctype":"pro","tarifsVentePro":{"KV00416":120},"client":{"devis":"D-1","prixVenteFiges":{"autre":1}}})",
       120, false},
      {"prix pro vide", R"({"ctype":"pro","tarifsVentePro":{"KV00416":""}})", 100, true},
  };
  for (const auto& c : cas) {
    std::string texte = c.projet;
    // The key holds quotes, so it is dumped as a JSON string before it replaces the placeholder; 5
    // is the length of KEY with its two quotes. The loop ends because the key does not contain the
    // placeholder.
    for (size_t i; (i = texte.find("\"KEY\"")) != std::string::npos;) texte.replace(i, 5, Json(cle).dump());
    Json p = Json::parse(texte);
    p["tarifs"] = Json{{"KV00416", 100}};
    std::vector<std::string> w;
    qv::LecteurPrix prix(p, "fr-FR", w);
    std::vector<qv::LigneDevis> l{ligne("KV00416", 100)};
    qv::appliquerPrixVente(l, p, prix);
    EXPECT_EQ(l[0].prixVenteCle, cle) << c.nom;
    EXPECT_EQ(l[0].pu, c.pu) << c.nom;
    // The total must follow the replaced price: a quantity of 2 at 110 gives 220, not the 200 the
    // line came in with.
    EXPECT_EQ(l[0].tot, 2 * c.pu) << c.nom;
    EXPECT_EQ(l[0].prixVenteManquant, c.manquant) << c.nom;
    // The article stays the line's own code, even when the price was found under the linked
    // article ART.
    EXPECT_EQ(l[0].prixVenteArticle, "KV00416") << c.nom;
    EXPECT_TRUE(w.empty()) << c.nom << ": " << (w.empty() ? "" : w[0]);
  }
}

TEST(Devis, PrixDeVenteMembraneFournEtLignesLibres) {
  Json p = Json::parse(R"({"ctype":"pro","tarifs":{"F_aquacolor":20,"F_aquacolor|Adriatic Blue":25},
    "tarifsVentePro":{"F_aquacolor":30}})");
  std::vector<std::string> w;
  qv::LecteurPrix prix(p, "fr-FR", w);
  qv::LigneDevis m;
  // The zone is part of the key, so wall and floor lines of the same article can carry different
  // selling prices.
  m.code = "F_aquacolor", m.qte = 1, m.pu = 20, m.articleVente = "F_aquacolor|Adriatic Blue", m.prixVenteZone = " (murs)";
  qv::LigneDevis m2 = m;
  m2.prixVenteZone = " (fond)";
  qv::LigneDevis f;
  f.code = "FOURN", f.qte = 3, f.pu = 18.5, f.prixVenteZone = "ensemble";
  qv::LigneDevis x;
  x.code = "", x.lib = "Remise", x.qte = 1, x.pu = -50, x.extra = true, x.prixVenteExtra = 5, x.prixVenteExtraManuel = true;
  qv::LigneDevis x2 = x;
  x2.prixVenteExtra = "id-b";
  x2.prixVenteExtraManuel = false;
  x2.code = "ART9";
  // `m` appears twice on purpose: the same article and zone again gets rank 1, while the floor
  // line between them starts at 0 on its own count.
  std::vector<qv::LigneDevis> l{m, m2, m, f, x, x2};
  qv::appliquerPrixVente(l, p, prix);
  // Pro price found at the line's code when the colour key has none.
  EXPECT_EQ(l[0].pu, 30);
  EXPECT_EQ(l[0].prixVenteArticle, "F_aquacolor|Adriatic Blue");
  EXPECT_EQ(l[0].prixVenteCle, R"(["[\"F_aquacolor|Adriatic Blue\",\"\",\" (murs)\"]",0])");
  EXPECT_EQ(l[1].prixVenteCle, R"(["[\"F_aquacolor|Adriatic Blue\",\"\",\" (fond)\"]",0])");
  EXPECT_EQ(l[2].prixVenteCle, R"(["[\"F_aquacolor|Adriatic Blue\",\"\",\" (murs)\"]",1])");
  // FOURN keeps its own price and never lacks a professional price.
  EXPECT_EQ(l[3].pu, 18.5);
  EXPECT_EQ(l[3].prixVenteArticle, "");
  EXPECT_FALSE(l[3].prixVenteManquant);
  // A free line typed by hand keeps its price, a negative one included.
  EXPECT_EQ(l[4].prixVenteCle, R"(["[\"\",5,\"\"]",0])");
  EXPECT_EQ(l[4].pu, -50);
  EXPECT_EQ(l[4].tot, -50);
  EXPECT_EQ(l[5].prixVenteCle, R"(["[\"ART9\",\"id-b\",\"\"]",0])");
  // Not typed by hand and without a professional price for ART9, this free line is reported as
  // lacking one, unlike the one above it.
  EXPECT_TRUE(l[5].prixVenteManquant);
  // Key texts escape as JSON.stringify does.
  EXPECT_EQ(qv::clePrixVente("A\"b\\c\x01\xC3\xA9\n", Json(""), "", 0),
            R"(["[\"A\\\"b\\\\c\\u0001é\\n\",\"\",\"\"]",0])");
  // Numbers are spelled as JavaScript does, with the plus sign in the exponent, and an id of 0
  // becomes an empty text. Keys already saved under those spellings would otherwise no longer
  // match.
  EXPECT_EQ(qv::clePrixVente("", Json(1.5e21), "", 2), R"(["[\"\",1.5e+21,\"\"]",2])");
  EXPECT_EQ(qv::clePrixVente("", Json(0), "", 0), R"(["[\"\",\"\",\"\"]",0])");
}

// Reads prices as people type them. Decimal commas, spaces and currency words pass silently; text
// with a readable start keeps that number but is reported; an empty or null price counts 0 without
// a message.
TEST(Devis, PrixSaisisDeTravers) {
  struct Cas {
    Json prix;
    double lu;
    bool message;
  } cas[] = {
      {Json(12.5), 12.5, false},     {Json("12,50"), 12.5, false},       {Json(" 1 250,00 "), 1250, false},
      {Json("12,50 €"), 12.5, false}, {Json("12 euros HT"), 12, false},   {Json("30 €/m²"), 30, false},
      {Json("abc"), 0, true},        {Json("1.2.3"), 1.2, true},          {Json("12 pièces"), 12, true},
      {Json(""), 0, false},          {Json(nullptr), 0, false},           {Json(true), 0, true},
      {Json("-5"), -5, true},        {Json("1e999"), 0, true},
  };
  for (const auto& c : cas) {
    Json p{{"tarifs", {{"rivet", c.prix}}}};
    std::vector<std::string> w;
    qv::LecteurPrix prix(p, "fr-FR", w);
    EXPECT_EQ(prix.grille("rivet"), c.lu) << c.prix.dump();
    EXPECT_EQ(!w.empty(), c.message) << c.prix.dump();
    // The same price can be read for several lines, so a second reading must not repeat the
    // message.
    prix.grille("rivet");
    EXPECT_LE(w.size(), 1u) << "said once";
  }
  std::vector<std::string> w;
  Json p{{"tarifs", {{"rivet", "abc"}}}};
  qv::LecteurPrix prix(p, "fr-FR", w);
  prix.grille("rivet");
  EXPECT_EQ(w[0], "Prix « abc » de rivet (grille de tarifs) illisible : compté 0.");
}

// The record read once and the record itself give the same quote, step by
// step, messages included.
TEST(Devis, LeProjetLuEtLeProjetDonnentLeMemeDevis) {
  std::vector<Json> projets;
  // A merge patch removes a member whose value is null and replaces arrays whole. So the null
  // `rivet` price below erases that member, while nulls inside the item and extra arrays reach the
  // reader as nulls.
  auto ajouter = [&](const char* patch) {
    Json p = projetBase();
    p.merge_patch(Json::parse(patch));
    projets.push_back(p);
  };
  ajouter(R"j({"items":[{"type":"droit","n":4},{"type":"angle","n":"3,4"},{"type":"poly"},{"type":"plage"},
    {"type":"coffre","lm":5.2},{"type":"coffre","lm":null},{"type":"bac","lbac":"4,5"},{"type":"bac","lbac":""},
    {"type":5},"plage"],"opts":{"escspe":true}})j");
  ajouter(R"j({"ctype":"pro","accroche":"hung","hungType":"HA01HASMB2","bab":true,"catLib":1,
    "libs":{"KVPSPROBAB":"Pose bord à bord","F_aquacolor":"Liner (murs)","rivet":5,"KV00044":"  "},
    "codes":{"F_aquacolor|Adriatic Blue":"MB-1","KV00044":"FEU"},"tarifs":{"F_aquacolor|Adriatic Blue":"21 €","KV00044":"x"},
    "items":[{"type":"plage"},{"type":"coffre","lm":"6,5"}]})j");
  ajouter(R"j({"ctype":"pro","tarifsVentePro":{"KVPSPROFP":40,"rivet":"abc","FEU":"3"},"codes":{"posefeutre":"FEU"},
    "tarifsVenteClients":{"c1":{"KVPSPROFP":35,"F_aquacolor":""}},
    "client":{"carnetId":"c1","prixVenteChoix":{"F_aquacolor|Adriatic Blue":"particulier","F_aquastone":27},
      "prixVenteFiges":{"[\"[\\\"KV00044\\\",\\\"\\\",\\\"\\\"]\",0]":4}},
    "extras":[{"id":"a","code":"","lib":"Skimmer","qte":2,"pu":"45,5","u":""},
      {"id":7,"code":"ART2","lib":"","qte":"1","pu":10,"u":"ml","prixVenteManuel":false},
      {"id":true,"code":true,"lib":5,"qte":"3,5","pu":"abc"},{"code":"Z","lib":"sans id","qte":1,"pu":-20},
      "pas un objet",{"id":"d","code":"U","lib":"Prix nul","qte":2,"pu":null,"prixVenteManuel":null}]})j");
  ajouter(R"j({"tva":"abc","tarifs":{"KVPPARTICUFP":"30 pièces","F_aquacolor":-3,"rivet":null,"Feutre270grs":true}})j");
  ajouter(R"j({"tva":"-5","accroche":"hung","hungType":true,"client":{"devis":"D-1"},"acc":{"rivet":"abc","SIKA":"2"}})j");
  // Containers of the wrong type: arrays, a text and an object where the reader expects something
  // else. Both paths have to make the same thing of them.
  ajouter(R"j({"tva":"150","tarifs":[],"codes":"x","libs":[],"catLib":true,"extras":{}})j");
  {
    Json p = projetBase();
    p.erase("items");
    projets.push_back(p);
  }
  for (const Json& projet : projets) {
    const qv::Projet pj = qv::lireProjet(projet);
    // Index 0 holds the result from the raw record, index 1 the one from the typed project.
    struct Resultat {
      Json lignes;
      std::vector<std::string> warns;
      double ht = 0, tva = 0;
    } r[2];
    for (int type = 0; type < 2; ++type) {
      std::vector<std::string>& w = r[type].warns;
      // Built anew on each pass, because finishing the supplies changes the rows in place and the
      // second path would start from the first one's results.
      std::vector<qv::LigneFourniture> rows(3);
      rows[0].code = "rivet", rows[0].lib = "Rivets", rows[0].autoQ = rows[0].qte = 96;
      rows[1].code = "SIKA", rows[1].lib = "Mastic", rows[1].autoQ = rows[1].qte = 3;
      rows[2].code = "Feutre270grs", rows[2].lib = "Feutre", rows[2].autoQ = rows[2].qte = 65;
      std::vector<qv::LigneDevis> l;
      qv::Totaux t;
      // The order matters: supplies get their quantities and totals before they join the quote,
      // selling prices are applied once all the lines are there, and the totals are summed last
      // from the final prices.
      if (type) {
        qv::LecteurPrix prix(pj.prix, "fr-FR", w);
        l = qv::lignesPoseEtMembrane(pj, entreesBase(), prix, w);
        qv::finirFournitures(rows, pj, prix, w);
        qv::ajouterFournituresEtExtras(l, rows, pj.prix, prix);
        qv::appliquerPrixVente(l, pj.prix, prix);
        t = qv::totaux(l, pj.prix.tva, "fr-FR", w);
      } else {
        const Json& p = pj.json();
        qv::LecteurPrix prix(p, "fr-FR", w);
        l = qv::lignesPoseEtMembrane(p, entreesBase(), prix, w);
        qv::finirFournitures(rows, p, prix, w);
        qv::ajouterFournituresEtExtras(l, rows, p, prix);
        qv::appliquerPrixVente(l, p, prix);
        t = qv::totaux(l, p, "fr-FR", w);
      }
      r[type].lignes = qv::devisJson(l);
      r[type].ht = t.totalHT, r[type].tva = t.tva;
    }
    EXPECT_EQ(r[0].lignes, r[1].lignes) << projet.dump();
    EXPECT_EQ(r[0].warns, r[1].warns) << projet.dump();
    EXPECT_EQ(r[0].ht, r[1].ht) << projet.dump();
    EXPECT_EQ(r[0].tva, r[1].tva) << projet.dump();
    // Guards against a hollow success, where both paths agree only because neither produced much
    // of a quote.
    EXPECT_GT(r[1].lignes.size(), 2u) << projet.dump();
  }
}

// A missing or empty rate means 20, but an unreadable or negative one counts 0 with a message, and
// 150 is applied as typed and reported. The two line totals sum to 1000, so the expected tax is
// ten times the rate.
TEST(Devis, TvaEtTotaux) {
  std::vector<qv::LigneDevis> l(2);
  l[0].tot = 600.1, l[1].tot = 399.9;
  struct Cas {
    Json tva;
    double taux;
    bool message;
  } cas[] = {
      {Json("20"), 20, false},   {Json("10"), 10, false},  {Json("5.5"), 5.5, false}, {Json("5,5"), 5.5, false},
      {Json("0"), 0, false},     {Json(8.5), 8.5, false},  {Json("10 %"), 10, false}, {Json(""), 20, false},
      {Json("abc"), 0, true},    {Json("-5"), 0, true},    {Json("20 pourcent"), 20, true},
      {Json("150"), 150, true},
  };
  for (const auto& c : cas) {
    std::vector<std::string> w;
    auto t = qv::totaux(l, Json{{"tva", c.tva}}, "fr-FR", w);
    EXPECT_EQ(t.taux, c.taux) << c.tva.dump();
    EXPECT_DOUBLE_EQ(t.totalHT, 1000) << c.tva.dump();
    EXPECT_DOUBLE_EQ(t.tva, 1000 * c.taux / 100) << c.tva.dump();
    EXPECT_DOUBLE_EQ(t.ttc, 1000 + 1000 * c.taux / 100) << c.tva.dump();
    EXPECT_EQ(!w.empty(), c.message) << c.tva.dump();
    // The customer documents print the rate the totals apply.
    Json montants = qv::entreePdfMontants(Json{{"projet", {{"tva", c.tva}}}, {"calcul", Json::object()}});
    EXPECT_EQ(montants["taux"], c.taux) << c.tva.dump();
  }
  std::vector<std::string> w;
  EXPECT_EQ(qv::totaux(l, Json::object(), "fr-FR", w).taux, 20);
  // Each amount is finite but their sum overflows to infinity; the totals then fall back to 0 with
  // a message, so no infinite amount reaches a document.
  l[0].tot = 1e308, l[1].tot = 1e308;
  auto t = qv::totaux(l, Json{{"tva", "20"}}, "fr-FR", w);
  EXPECT_EQ(t.totalHT, 0);
  EXPECT_EQ(t.ttc, 0);
  EXPECT_FALSE(w.empty());
}

// `autoQ` keeps the computed quantity and `qte` the one billed, so a typed quantity can be undone
// later.
TEST(Devis, FournituresSaisiesEtCatalogue) {
  std::vector<std::string> w;
  std::vector<qv::LigneFourniture> rows(3);
  rows[0].code = "159005", rows[0].lib = "Colle PVC, bidon 5 L", rows[0].autoQ = rows[0].qte = 1;
  rows[1].code = "rivet", rows[1].lib = "Rivets à frapper", rows[1].autoQ = rows[1].qte = 96;
  rows[2].code = "ecouni", rows[2].lib = "Écocontribution PVC armé uni", rows[2].autoQ = rows[2].qte = 80.18;
  Json p = Json::parse(R"({"acc":{"159005":"0","rivet":" ","ecouni":"3"},"tarifs":{"rivet":0.125,"ecouni":"0,15"},
    "catLib":true,"libs":{"rivet":"Rivet alu 4,8"}})");
  qv::LecteurPrix prix(p, "fr-FR", w);
  qv::finirFournitures(rows, p, prix, w);
  EXPECT_EQ(rows[0].qte, 0);       // typed 0 removes the glue
  EXPECT_EQ(rows[0].autoQ, 1);
  EXPECT_EQ(rows[1].qte, 96);      // a blank entry restores the computed quantity
  EXPECT_EQ(rows[1].tot, 12);
  EXPECT_EQ(rows[1].lib, "Rivet alu 4,8");
  EXPECT_EQ(rows[2].qte, 80.18);   // the eco-contribution is never typed over
  EXPECT_EQ(rows[2].tot, 12.03);   // 12.027 to the cent
  std::vector<qv::LigneDevis> l;
  qv::ajouterFournituresEtExtras(l, rows, p, prix);
  // Three rows went in, but the glue typed down to 0 gives no quote line.
  ASSERT_EQ(l.size(), 2u);
  EXPECT_TRUE(l[0].acc);
  EXPECT_EQ(l[0].why, "");
  Json p2 = Json::parse(R"({"catLib":true,"libs":{"F_x":"Liner bleu","F_y":"  "}})");
  // A catalogue label replaces the default text but keeps its zone suffix, without which the wall
  // and floor lines would read the same. A blank label, or the option switched off, leaves the
  // default.
  EXPECT_EQ(qv::libelleCatalogue(qv::lirePrix(p2), "F_x", "Fourniture membrane X (murs)"), "Liner bleu (murs)");
  EXPECT_EQ(qv::libelleCatalogue(qv::lirePrix(p2), "F_y", "Fourniture membrane Y"), "Fourniture membrane Y");
  p2["catLib"] = false;
  EXPECT_EQ(qv::libelleCatalogue(qv::lirePrix(p2), "F_x", "Fourniture membrane X"), "Fourniture membrane X");
}

// Only two of the five entries become lines: one with neither code nor label, one with a quantity
// of 0 and one that is not an object are skipped.
TEST(Devis, LignesLibres) {
  Json p = Json::parse(R"({"extras":[
    {"id":"a","code":"","lib":"Skimmer","qte":2,"pu":"45,5","u":""},
    {"id":"b","code":"ART2","lib":"","qte":"1","pu":10,"u":"ml","prixVenteManuel":false},
    {"id":"c","code":"","lib":"  ","qte":3,"pu":1},
    {"id":"d","code":"X","lib":"Rien","qte":0,"pu":1},
    "pas un objet"]})");
  std::vector<std::string> w;
  qv::LecteurPrix prix(p, "fr-FR", w);
  std::vector<qv::LigneDevis> l;
  qv::ajouterFournituresEtExtras(l, {}, p, prix);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].lib, "Skimmer");
  EXPECT_EQ(l[0].unite, "u");
  EXPECT_EQ(l[0].tot, 91);
  // The first entry says nothing about its price being typed by hand, and that counts as yes; only
  // the explicit false of the second turns it off.
  EXPECT_TRUE(l[0].prixVenteExtraManuel);
  EXPECT_EQ(l[1].lib, "ART2");
  EXPECT_EQ(l[1].unite, "ml");
  EXPECT_FALSE(l[1].prixVenteExtraManuel);
}

// Sections hold positions in the quote, not copies of its lines, and sort them in their own order:
// the flat-floor laying line at 7 comes before the one at 1, and the bare range at 6 before its
// colour at 3.
TEST(Devis, SectionsDansLeurOrdre) {
  Json d = Json::parse(R"([{"code":"rivet"},{"code":"KVPPARTICU"},{"code":"X","extra":true},{"code":"F_aquacolor|White"},
    {"code":"posefeutre"},{"code":"deposeevac"},{"code":"F_aquacolor"},{"code":"KVPPARTICUFP"},{"code":"Feutre270grs"}])");
  Json s = qv::sectionsDevis(d);
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0]["nom"], "Main d’œuvre");
  EXPECT_EQ(s[0]["lignes"], Json::parse("[7,1]"));
  EXPECT_EQ(s[1]["lignes"], Json::parse("[0]"));
  EXPECT_EQ(s[2]["lignes"], Json::parse("[6,3]"));
  EXPECT_EQ(s[3]["lignes"], Json::parse("[2]"));
  // Laying the felt is labour, yet it sits with the felt itself, so that the option can be taken
  // or left as a whole.
  EXPECT_EQ(s[4]["lignes"], Json::parse("[4,8]"));
  EXPECT_EQ(s[4]["option"], true);
  EXPECT_EQ(s[5]["nom"], "Option dépose et évacuation");
  EXPECT_EQ(s[5]["lignes"], Json::parse("[5]"));
  EXPECT_EQ(s[2]["option"], false);
}

TEST(Devis, MonnaieAuCentimeCommeLaPage) {
  struct Cas {
    // Halves round upwards, as `Math.round` does, hence 0.13 but -0.12. In binary 1.005 × 100
    // falls just under 100.5 and gives 1, while 2.675 × 100 comes to 267.5 and gives 2.68. For
    // 1e307 the multiplication overflows, and the result is 0.
    double x, attendu;
  } cas[] = {{1.005, 1}, {2.675, 2.68}, {-0.125, -0.12}, {-0.001, 0}, {0.125, 0.13}, {1e307, 0}, {12.027, 12.03}};
  for (const auto& c : cas) EXPECT_EQ(qv::centimes(c.x), c.attendu) << c.x;
  // Negative zero equals zero, so the table cannot catch it; the sign bit is checked because an
  // amount could otherwise be printed as -0.
  EXPECT_FALSE(std::signbit(qv::centimes(-0.001)));
}
