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
