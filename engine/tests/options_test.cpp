// The record's options read once: the supplies, the quote and the laid-area
// mode agree on every option, and a missing option takes the default of a
// fresh record (supplied, felt, rails), whatever entry reads it.
#include <gtest/gtest.h>

#include <string>

#include "api.hpp"
#include "options.hpp"

using qv::Json;

namespace {

Json calcul(const Json& opts, bool avecOpts = true) {
  Json projet = {{"forme", "rect"}, {"L", 8}, {"l", 4}, {"h1", 1.2}, {"h2", 1.8}, {"items", Json::array()}};
  if (avecOpts) projet["opts"] = opts;
  return qv::parseJson(qv::appeler("calc", qv::ecrireJson(Json{{"projet", projet}})));
}

double quantite(const Json& lignes, const std::string& code, const char* champ) {
  double q = 0;
  for (const auto& l : lignes)
    if (l.value("code", "") == code) q += l.value(champ, 0.0);
  return q;
}

bool ligneDevis(const Json& c, const std::string& debut) {
  for (const auto& l : c["devis"])
    if (l.value("code", "").rfind(debut, 0) == 0) return true;
  return false;
}

}  // namespace

TEST(Options, UneLectureAvecLesDefautsDUnProjetNeuf) {
  struct Cas {
    const char* nom;
    Json opts;
    bool avecOpts;
    bool rails, feutre, fournir;
  };
  const Cas cas[] = {
      {"sans opts", Json(), false, true, true, true},
      {"opts vide", Json::object(), true, true, true, true},
      {"opts illisible", Json("oui"), true, true, true, true},
      {"valeurs nulles", {{"rails", nullptr}, {"feutre", nullptr}, {"fournir", nullptr}}, true, true, true, true},
      {"tout à false", {{"rails", false}, {"feutre", false}, {"fournir", false}}, true, false, false, false},
      {"zéro et texte vide", {{"rails", 0}, {"feutre", ""}, {"fournir", 0}}, true, false, false, false},
      {"texte non vide", {{"rails", "non"}, {"feutre", 1}, {"fournir", true}}, true, true, true, true},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Json projet = Json::object();
    if (c.avecOpts) projet["opts"] = c.opts;
    qv::OptionsProjet o = qv::lireOptions(projet);
    EXPECT_EQ(o.rails, c.rails);
    EXPECT_EQ(o.feutre, c.feutre);
    EXPECT_EQ(o.fournir, c.fournir);

    Json r = calcul(c.opts, c.avecOpts);
    ASSERT_TRUE(r.contains("accRows")) << r.dump().substr(0, 300);
    // Rails: the sealant of the rails among the supplies and the laying of the rails in the quote, both or neither.
    EXPECT_EQ(quantite(r["accRows"], "SIKA", "qte") > 0, c.rails);
    EXPECT_EQ(ligneDevis(r, "poserails"), c.rails);
    EXPECT_EQ(ligneDevis(r, "posefeutre"), c.feutre);
    EXPECT_EQ(quantite(r["accRows"], "152890", "qte") > 0, c.feutre);
  }
}

TEST(Options, LesDefautsSontCeuxDuProjetNeuf) {
  Json neuf = qv::parseJson(qv::appeler("record", "{}"));
  ASSERT_TRUE(neuf.contains("opts")) << neuf.dump().substr(0, 200);
  EXPECT_EQ(neuf["opts"], qv::optsDefaut());
  qv::OptionsProjet o = qv::lireOptions(neuf);
  qv::OptionsProjet d;
  EXPECT_EQ(o.fournir, d.fournir);
  EXPECT_EQ(o.feutre, d.feutre);
  EXPECT_EQ(o.rails, d.rails);
}

// The whole pool's figures of the laid-area mode: valid only under a key
// stored as text; a figure is manual only when its mode says so.
TEST(Options, ChiffresDuChantierPourLaPoseAuM2) {
  Json projet = qv::parseJson(R"({"opts": {"m2PoseChantier": {"cle": "[1,2]", "zones": {
      "murs": {"mode": "manuel", "qte": "42,5"}, "fond": {"mode": "auto", "qte": 9}, "ad": "manuel"}}}})");
  qv::ChantierPose ch = qv::lireOptions(projet).m2PoseChantier;
  ASSERT_TRUE(ch.cle.has_value());
  EXPECT_EQ(*ch.cle, "[1,2]");
  EXPECT_TRUE(ch.murs.manuel);
  EXPECT_DOUBLE_EQ(ch.murs.qte, 42.5);
  EXPECT_EQ(ch.murs.json, projet["opts"]["m2PoseChantier"]["zones"]["murs"]);
  EXPECT_FALSE(ch.fond.manuel);
  EXPECT_EQ(ch.fond.qte, 9);
  EXPECT_FALSE(ch.ad.manuel);
  EXPECT_TRUE(ch.ad.json.is_null()) << "a choice that is not an object is not echoed";

  for (const char* texte : {R"({"opts": {"m2PoseChantier": {"cle": 5}}})", R"({"opts": {"m2PoseChantier": "x"}})",
                            R"({"opts": {}})", R"({})"}) {
    qv::ChantierPose c = qv::lireOptions(qv::parseJson(texte)).m2PoseChantier;
    EXPECT_FALSE(c.cle.has_value()) << texte;
    EXPECT_FALSE(c.murs.manuel) << texte;
  }
  // A fresh record stores none.
  EXPECT_FALSE(qv::optsDefaut().contains("m2PoseChantier"));
}
