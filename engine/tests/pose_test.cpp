// Laid-area supply mode: the sum of pieces, the figures typed by hand and how
// long they stay valid, the incomplete quote and the mode's texts.
#include <gtest/gtest.h>

#include "api.hpp"
#include "nombres.hpp"
#include "pose.hpp"

using qv::Json;

namespace {

// Base record for the tests below: an 8 × 4 flat pool, 1.25 deep, laid in tension, quoted at the
// laid area. Each call parses a new copy, so a test may edit its own freely.
Json bassin() {
  return qv::parseJson(R"({"shape":"rect","L":8,"l":4,"fond":"plat","h1":1.25,"h2":1.25,"items":[],"fab":"cgt",
    "gamme":"aquacolor","coloris":"Adriatic Blue","laize":"1.65","fondMeme":true,"rouleau":25,"recouv":5,"pied":10,
    "debFond":0,"chutes":5,"faconnage":0,"accroche":"tole","pose":"tension","tva":"20",
    "opts":{"fournir":true,"memb":"posee"},"tarifs":{"F_aquacolor":20}})");
}

// A pool no calculator describes: a bought polyester step.
Json bassinSansContour() {
  // The bought step is what makes the zone entries appear: the plain pool answers with an empty
  // "libresPose", so a test that looks up "murs" there has to start from this record.
  Json p = bassin();
  p["items"] = Json::array({Json{{"type", "poly"}, {"forme", "droit"}, {"w", 1.6}, {"p", 1.2}, {"n", 4}}});
  return p;
}

// Goes through the text entry, JSON in and JSON out, so the tests cover parsing and writing too.
// The number locale stays fr-FR whatever language is asked for.
Json calc(const Json& projet, const char* lang = "fr") {
  return qv::parseJson(qv::appeler("calc", Json{{"projet", projet}, {"lang", lang}, {"loc", "fr-FR"}}.dump()));
}

// An entry for a whole zone repeats the zone's name in "i", while a free surface has its item
// index there; testing both keeps a free wall surface from being taken for the walls. The pointer
// leads into c, so c must outlive it, and it is null when the zone has no entry.
const Json* entreeZone(const Json& c, const std::string& zone) {
  for (const auto& e : c["libresPose"])
    if (e["zone"] == zone && e["i"] == zone) return &e;
  return nullptr;
}

// The code looked for is the one priced in bassin(), so a test that changes "gamme" cannot rely on
// this lookup. Null when the quote has no such line, and the pointer lives as long as c.
const Json* ligneMembrane(const Json& c) {
  for (const auto& l : c["devis"])
    if (l["code"] == "F_aquacolor") return &l;
  return nullptr;
}

}  // namespace

// Each row is summed and compared per zone. A piece counts length × width, halved for a triangle,
// less its "retrait".
TEST(Pose, SommeDesPieces) {
  using P = qv::PiecePose;
  auto piece = [](const char* id, const char* zone, double lg, double w, double retrait = 0, bool tri = false) {
    P p;
    p.id = id, p.zone = zone, p.longueur = lg, p.largeur = w, p.retrait = retrait, p.triangle = tri;
    return p;
  };
  // One wall and one floor are the least that is accepted. The refused rows with an odd third
  // piece start from this valid pair, so the refusal can come from that piece alone.
  const P mur = piece("M1", "murs", 2, 1), fond = piece("F1", "fond", 4, 1);
  struct Cas {
    const char* nom;
    std::vector<P> pieces;
    bool ok;
    double murs, fond, ad;
  };
  // Worked rows: the triangle gives 2 × 1 / 2 − 0.25 = 0.75, the wall 2 × 1 − 0.5 = 1.5. A
  // "retrait" that leaves nothing is refused, hence 1 on a 1 × 1 rectangle and 0.5 on a triangle
  // of the same sides.
  const Cas cas[] = {
      {"murs et fond", {mur, fond}, true, 2, 4, 0},
      {"triangle et retrait", {mur, fond, piece("T1", "ad", 2, 1, 0.25, true)}, true, 2, 4, 0.75},
      {"retrait sur un mur", {piece("M1", "murs", 2, 1, 0.5), fond}, true, 1.5, 4, 0},
      {"sans fond", {mur}, false, 0, 0, 0},
      {"sans mur", {fond}, false, 0, 0, 0},
      {"aucune pièce", {}, false, 0, 0, 0},
      {"id répété", {mur, fond, piece("M1", "murs", 1, 1)}, false, 0, 0, 0},
      {"id absent", {mur, fond, piece("", "murs", 1, 1)}, false, 0, 0, 0},
      {"zone inconnue", {mur, fond, piece("X", "plage", 1, 1)}, false, 0, 0, 0},
      {"largeur nulle", {mur, fond, piece("X", "murs", 1, 0)}, false, 0, 0, 0},
      {"longueur au-delà de 1000", {mur, fond, piece("X", "murs", 1000.5, 1)}, false, 0, 0, 0},
      {"retrait négatif", {mur, fond, piece("X", "murs", 1, 1, -0.1)}, false, 0, 0, 0},
      {"retrait égal à la pièce", {mur, fond, piece("X", "murs", 1, 1, 1)}, false, 0, 0, 0},
      {"retrait au-delà du triangle", {mur, fond, piece("X", "ad", 1, 1, 0.5, true)}, false, 0, 0, 0},
  };
  for (const auto& c : cas) {
    qv::SommePose s = qv::sommePieces(c.pieces);
    EXPECT_EQ(s.ok, c.ok) << c.nom;
    // The zeros of a refused row are fillers: what the sums hold after a refusal is not checked.
    if (!c.ok) continue;
    EXPECT_DOUBLE_EQ(s.murs, c.murs) << c.nom;
    EXPECT_DOUBLE_EQ(s.fond, c.fond) << c.nom;
    EXPECT_DOUBLE_EQ(s.ad, c.ad) << c.nom;
  }
  std::vector<P> trop;
  // The first piece is a wall and the others floor, each with its own id, so the number of pieces
  // is the one thing that can be refused: 501 fails, 500 passes.
  for (int i = 0; i < 501; ++i) trop.push_back(piece(("P" + std::to_string(i)).c_str(), i ? "fond" : "murs", 1, 1));
  EXPECT_FALSE(qv::sommePieces(trop).ok);
  trop.pop_back();
  EXPECT_TRUE(qv::sommePieces(trop).ok);
}

// A figure typed for the whole pool stays valid until something of the pool
// changes; then the used m² come back.
TEST(Pose, ChiffreSaisiValableTantQueRienNeChange) {
  // A first calculation gives the key of this pool, the typed figure is stored with that key, and
  // the later calculations show when it still counts.
  Json p = bassinSansContour();
  Json c0 = calc(p);
  ASSERT_FALSE(c0["devisPoseIncomplet"].get<bool>());
  const Json* murs0 = entreeZone(c0, "murs");
  ASSERT_TRUE(murs0);
  EXPECT_TRUE((*murs0)["automatique"].get<bool>());
  EXPECT_EQ((*murs0)["qte"], (*murs0)["consomme"]);
  EXPECT_NE(ligneMembrane(c0)->at("lib").get<std::string>().find("(inclut des m² consommés)"), std::string::npos);
  // Copied out as text, because it is compared with the keys of later calculations.
  std::string cle = (*murs0)["cle"].get<std::string>();

  // One key covers the whole set of typed zones. Only the walls are typed here, which leaves the
  // floor to check the mixed case.
  p["opts"]["m2PoseChantier"] = Json{{"cle", cle}, {"zones", {{"murs", {{"mode", "manuel"}, {"qte", 50}}}}}};
  Json c1 = calc(p);
  const Json* murs1 = entreeZone(c1, "murs");
  ASSERT_TRUE(murs1);
  EXPECT_EQ((*murs1)["qte"], 50);
  EXPECT_FALSE((*murs1)["automatique"].get<bool>());
  EXPECT_DOUBLE_EQ(c1["surfacesPose"]["murs"].get<double>(), 50);
  // The floor is still automatic: the single-membrane line keeps its mark.
  EXPECT_NE(ligneMembrane(c1)->at("lib").get<std::string>().find("(inclut des m² consommés)"), std::string::npos);
  // The single membrane line adds the typed 50 to the automatic floor, then rounds to the cent.
  EXPECT_NEAR(ligneMembrane(c1)->at("qte").get<double>(),
              qv::arrondiCentime(50 + c1["surfacesPose"]["fond"].get<double>()), 1e-9);

  struct Changement {
    const char* nom;
    void (*appliquer)(Json&);
  };
  // Every row must give a new key. The colour is among them although it alters no dimension, and
  // so is the count of an existing item.
  const Changement changements[] = {
      {"longueur", [](Json& q) { q["L"] = 8.5; }},
      {"hauteur", [](Json& q) { q["h1"] = 1.3; }},
      {"élément", [](Json& q) { q["items"][0]["n"] = 5; }},
      {"élément ajouté", [](Json& q) { q["items"].push_back(Json{{"type", "libre"}, {"m2", 1}}); }},
      {"coloris", [](Json& q) { q["coloris"] = "Blanc"; }},
      {"recouvrement", [](Json& q) { q["recouv"] = 6; }},
  };
  for (const auto& ch : changements) {
    // The copy still carries the 50 typed under the old key. Once the edit changes the key, the
    // two no longer match and the quantity falls back to "consomme".
    Json q = p;
    ch.appliquer(q);
    Json c = calc(q);
    const Json* m = entreeZone(c, "murs");
    ASSERT_TRUE(m) << ch.nom;
    EXPECT_TRUE((*m)["automatique"].get<bool>()) << ch.nom;
    EXPECT_EQ((*m)["qte"], (*m)["consomme"]) << ch.nom;
    EXPECT_NE((*m)["cle"], cle) << ch.nom;
  }
  // Options of the quote are no part of the pool: the figure stays.
  Json q = p;
  q["opts"]["feutre"] = true;
  q["tva"] = "10";
  EXPECT_EQ((*entreeZone(calc(q), "murs"))["qte"], 50);
}

TEST(Pose, ChoixManuelsInvalidesRestentAutomatiques) {
  Json p = bassinSansContour();
  // The stored key is the right one, so each choice below is turned down for its own content and
  // not for being out of date.
  std::string cle = (*entreeZone(calc(p), "murs"))["cle"].get<std::string>();
  // A choice counts when its mode is "manuel" and its quantity a number above zero. A missing mode
  // is not taken as manual, and a bare text in place of the object is ignored without an error.
  const Json choix[] = {
      Json{{"mode", "manuel"}, {"qte", 0}},     Json{{"mode", "manuel"}, {"qte", -3}},
      Json{{"mode", "manuel"}, {"qte", "abc"}}, Json{{"mode", "auto"}, {"qte", 12}},
      Json{{"qte", 12}},                        Json("manuel"),
  };
  for (const auto& ch : choix) {
    Json q = p;
    Json zones = Json::object();
    zones["murs"] = ch;
    q["opts"]["m2PoseChantier"] = Json::object();
    q["opts"]["m2PoseChantier"]["cle"] = cle;
    q["opts"]["m2PoseChantier"]["zones"] = zones;
    Json c = calc(q);
    const Json* m = entreeZone(c, "murs");
    ASSERT_TRUE(m) << ch.dump();
    EXPECT_TRUE((*m)["automatique"].get<bool>()) << ch.dump();
  }
  // A figure typed as text with a comma reads as the page reads it.
  Json q = p;
  q["opts"]["m2PoseChantier"] = Json{{"cle", cle}, {"zones", {{"murs", {{"mode", "manuel"}, {"qte", "42,5"}}}}}};
  EXPECT_EQ((*entreeZone(calc(q), "murs"))["qte"], 42.5);
}

// Free surfaces are entries of their own zone, with their own typed figure.
TEST(Pose, SurfacesLibres) {
  // "ad" picks the zone: false puts the surface with the walls, true in "ad". The second surface
  // holds its typed figure inside the item, with no key to match.
  Json p = bassin();
  p["items"] = Json::array({Json{{"type", "libre"}, {"nom", "Skimmers"}, {"m2", 2}, {"ad", false}},
                            Json{{"type", "libre"}, {"nom", "Plage"}, {"m2", 1}, {"ad", true},
                                 {"m2Pose", {{"zone", "ad"}, {"mode", "manuel"}, {"qte", 1.4}}}}});
  Json c = calc(p);
  ASSERT_TRUE(c["surfacesPose"].is_object()) << c["libresPose"].dump();
  ASSERT_EQ(c["libresPose"].size(), 2u);
  const Json& a = c["libresPose"][0];
  // Here "i" is the item's position, a number, unlike the zone name found in whole-zone entries.
  EXPECT_EQ(a["i"], 0);
  EXPECT_EQ(a["zone"], "murs");
  // The 2 m² typed are raised by the 5 % of "chutes": 2 × 1.05 = 2.1.
  EXPECT_DOUBLE_EQ(a["consomme"].get<double>(), 2 * 1.05);
  EXPECT_TRUE(a["automatique"].get<bool>());
  const Json& b = c["libresPose"][1];
  EXPECT_EQ(b["zone"], "ad");
  // A typed figure is retained as it stands, without the 5 % added.
  EXPECT_EQ(b["qte"], 1.4);
  EXPECT_FALSE(b["automatique"].get<bool>());
  // The pool itself is the plain 8 × 4: its pieces, plus the entries.
  Json simple = calc(bassin());
  EXPECT_NEAR(c["surfacesPose"]["murs"].get<double>(), simple["surfacesPose"]["murs"].get<double>() + 2.1, 1e-9);
  EXPECT_NEAR(c["surfacesPose"]["ad"].get<double>(), 1.4, 1e-9);
  // A choice for another zone than the surface's is not its own.
  p["items"][1]["m2Pose"]["zone"] = "murs";
  EXPECT_TRUE(calc(p)["libresPose"][1]["automatique"].get<bool>());
}

// Length, width or heights not positive: no calculator applies and the quote
// cannot be made.
TEST(Pose, CotesManquantesDevisIncomplet) {
  struct Cas {
    const char* nom;
    const char* cle;
  };
  for (const Cas& k : {Cas{"largeur", "l"}, Cas{"longueur", "L"}, Cas{"hauteur", "h1"}}) {
    for (Json v : {Json(0), Json(-1)}) {
      Json p = bassin();
      p[k.cle] = v;
      // Both heights go together, otherwise h2 would stay at 1.25 and leave a positive height.
      if (std::string(k.cle) == "h1") p["h2"] = v;
      Json c = calc(p);
      EXPECT_TRUE(c["devisPoseIncomplet"].get<bool>()) << k.nom << " " << v;
      // An incomplete quote has null surfaces, not zeros, and no lines at all rather than a
      // partial total.
      EXPECT_TRUE(c["surfacesPose"].is_null()) << k.nom;
      EXPECT_TRUE(c["devis"].empty()) << k.nom;
      EXPECT_EQ(c["totalHT"], 0) << k.nom;
    }
  }
  // The other modes are not concerned.
  Json p = bassin();
  p["l"] = 0;
  p["opts"]["memb"] = "m2";
  Json c = calc(p);
  EXPECT_FALSE(c["devisPoseIncomplet"].get<bool>());
  EXPECT_TRUE(c["surfacesPose"].is_null());
}

// The laying is read as the measurement and the supplies read it: anything
// but the stretched laying is laid in tension, and the pieces apply.
TEST(Pose, PoseLueCommeLaMesure) {
  Json ref = calc(bassin());
  ASSERT_TRUE(ref["surfacesPose"].is_object());
  ASSERT_TRUE(ref["libresPose"].empty()) << "the plain pool is described by its pieces";
  // Wrong case, unknown text, number, boolean and null must all give the same surfaces as
  // "tension". The empty "libresPose" shows that the pieces were used, not the used m².
  for (Json pose : {Json("Tension"), Json("xyz"), Json(5), Json(true), Json(nullptr)}) {
    Json p = bassin();
    p["pose"] = pose;
    Json c = calc(p);
    EXPECT_EQ(c["surfacesPose"], ref["surfacesPose"]) << pose;
    EXPECT_TRUE(c["libresPose"].empty()) << pose;
  }
  // Stretched: no calculator applies, the used m² are retained.
  Json p = bassin();
  p["pose"] = "tendue";
  Json c = calc(p);
  ASSERT_TRUE(entreeZone(c, "murs")) << c["libresPose"];
  EXPECT_TRUE((*entreeZone(c, "murs"))["automatique"].get<bool>());
  // With no pieces to add up, the wall figure is the measured "matMurs" itself.
  EXPECT_DOUBLE_EQ(c["surfacesPose"]["murs"].get<double>(), c["matMurs"].get<double>());
}

// A free shape is quoted on the perimeter and floor area it was measured with:
// a missing one is the record's default, as for the measurement.
TEST(Pose, FormeLibreMesureeCommeSaisie) {
  Json p = bassin();
  p["shape"] = "libre";
  Json avec = p;
  // 24 and 32 are the perimeter and area of the 8 × 4 pool, 2 × (8 + 4) and 8 × 4. They must equal
  // the record's defaults, since the rows without P and S are compared with this result.
  avec["P"] = 24;
  avec["S"] = 32;
  Json attendu = calc(avec);
  ASSERT_FALSE(attendu["devisPoseIncomplet"].get<bool>());
  struct Cas {
    const char* nom;
    // Three states share one type: a null Json leaves the field out, the text "null" stores a JSON
    // null, and any other value is stored as it is.
    Json P, S;  // null: not stored
    bool incomplet;
  };
  // Absent and null fields take the defaults. An empty text or a zero counts as an entry, so it is
  // kept and makes the quote incomplete.
  const Cas cas[] = {
      {"sans périmètre ni surface", Json(), Json(), false},
      {"valeurs nulles", Json("null"), Json("null"), false},
      {"périmètre vide", Json(""), Json(32), true},
      {"surface nulle", Json(24), Json(0), true},
  };
  for (const Cas& k : cas) {
    SCOPED_TRACE(k.nom);
    Json q = p;
    for (auto [cle, v] : {std::pair<const char*, const Json*>{"P", &k.P}, {"S", &k.S}})
      if (!v->is_null()) q[cle] = *v == "null" ? Json(nullptr) : *v;
    Json c = calc(q);
    EXPECT_EQ(c["devisPoseIncomplet"].get<bool>(), k.incomplet);
    if (!k.incomplet) {
      EXPECT_EQ(c["surfacesPose"], attendu["surfacesPose"]);
      EXPECT_EQ(c["matMurs"], attendu["matMurs"]);
    }
  }
}

// The key is written as the page writes JSON: integers without ".0".
TEST(Pose, CleEcriteCommeJavaScript) {
  Json p = bassinSansContour();
  p["L"] = 8.0;
  // This sum is not exactly 0.3 in binary; the key has to carry all its digits, as JavaScript
  // prints them.
  p["h1"] = 0.1 + 0.2;
  p["h2"] = 0.1 + 0.2;
  std::string cle = (*entreeZone(calc(p), "murs"))["cle"].get<std::string>();
  // After L, l and the two heights come "recouv" 5 and "pied" 10 divided by 100. The fragment
  // fixes their order as well as their spelling, and any change to either would make stored keys
  // stop matching.
  EXPECT_NE(cle.find(",8,4,0.30000000000000004,0.30000000000000004,0.05,0.1,"), std::string::npos) << cle;
  EXPECT_EQ(cle.find(".0,"), std::string::npos) << cle;
  // Covers the spellings that differ from the C++ writer: 1.0 becomes 1, −0 becomes 0, and 1e21
  // gains its plus sign. Accented letters stay unescaped.
  EXPECT_EQ(qv::jsonJs(qv::parseJson(R"({"a":[1.0,-0.0,1e21,1e-7,"é\"x"],"b":null,"c":true})")),
            R"({"a":[1,0,1e+21,1e-7,"é\"x"],"b":null,"c":true})");
}

TEST(Pose, TextesDansLesCinqLangues) {
  struct Cas {
    const char* lang;
    const char* titre;
    const char* posee;
    const char* incomplet;
  };
  // The "nl" row stands for a language without texts of its own, which gets the French ones.
  const Cas cas[] = {
      {"fr", "Fourniture de la membrane", "Au m² réellement posé",
       "Renseignez les cotes du bassin pour calculer la quantité de membrane."},
      {"en", "Membrane supply", "Per m² actually fitted", "Enter the pool dimensions to calculate the membrane quantity."},
      {"de", "Materiallieferung", "Pro tatsächlich verlegtem m²",
       "Geben Sie die Beckenmaße ein, um die Folienmenge zu berechnen."},
      {"es", "Suministro de membrana", "Por m² realmente instalado",
       "Introduce las medidas de la piscina para calcular la cantidad de membrana."},
      {"it", "Fornitura della membrana", "Al m² effettivamente posato",
       "Inserisci le misure della piscina per calcolare la quantità di membrana."},
      {"nl", "Fourniture de la membrane", "Au m² réellement posé",
       "Renseignez les cotes du bassin pour calculer la quantité de membrane."},
  };
  for (const auto& c : cas) {
    Json t = qv::parseJson(qv::appeler("pose-textes", Json{{"lang", c.lang}}.dump()));
    ASSERT_EQ(t["textes"].size(), 9u) << c.lang;
    // Texts are found by position, 0 for the title and 4 for the laid-area choice, so inserting
    // one in the middle would shift the labels.
    EXPECT_EQ(t["textes"][0], c.titre) << c.lang;
    EXPECT_EQ(t["textes"][4], c.posee) << c.lang;
    EXPECT_EQ(t["incomplet"], c.incomplet) << c.lang;
  }
  // The line mark of the quote is written in the interface language.
  Json c = calc(bassinSansContour(), "de");
  EXPECT_NE(ligneMembrane(c)->at("lib").get<std::string>().find("(enthält verbrauchte m²)"), std::string::npos);
}
