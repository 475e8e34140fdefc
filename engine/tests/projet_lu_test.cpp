// The record read once: the defaults are those of a fresh record, a value of
// the wrong kind reads as the calculation has always read it, figures beyond
// a real pool are bounded with their message, the record itself rides along
// untouched, and the elements read through one table of kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "elements.hpp"
#include "projet.hpp"
#include "projet_lu.hpp"

using qv::Figure;
using qv::Json;
using qv::TypeElement;

namespace {

// Every figure of the record's parts, by name.
std::vector<std::pair<std::string, Figure>> figures(const qv::Projet& p) {
  const auto& b = p.bassin;
  const auto& f = p.fondSaisi;
  const auto& po = p.pose;
  const auto& m = p.membranes;
  return {{"L", b.L},         {"l", b.l},           {"D", b.D},           {"P", b.P},         {"S", b.S},
          {"nAng", b.nAng},   {"r", b.r},           {"h1", f.h1},         {"h2", f.h2},       {"a", f.a},
          {"b", f.b},         {"dL", f.dL},         {"dD", f.dD},         {"dFL", f.dFL},     {"dFW", f.dFW},
          {"msecL", f.msecL}, {"recouv", po.recouv}, {"pied", po.pied},   {"debFond", po.debFond},
          {"accCm", po.accCm}, {"faconnage", po.faconnage}, {"chutes", po.chutes}, {"rouleau", m.rouleau}};
}

}  // namespace

// A record with nothing in it reads as a fresh record: one table of defaults.
TEST(ProjetLu, UnProjetVideSeLitCommeUnProjetNeuf) {
  const Json neuf = qv::projetDefaut("fr"), vide = Json::object();
  const qv::Projet a = qv::lireProjet(neuf), b = qv::lireProjet(vide);
  auto fa = figures(a), fb = figures(b);
  for (size_t i = 0; i < fa.size(); ++i) {
    EXPECT_EQ(fa[i].second.v, fb[i].second.v) << fa[i].first;
    EXPECT_TRUE(fa[i].second.donnee()) << fa[i].first;
    EXPECT_EQ(fb[i].second.etat, Figure::Etat::absente) << fa[i].first;
  }
  EXPECT_EQ(a.bassin.forme, b.bassin.forme);
  EXPECT_EQ(a.fondSaisi.fond, b.fondSaisi.fond);
  EXPECT_EQ(a.pose.pose, b.pose.pose);
  EXPECT_EQ(a.pose.accroche, b.pose.accroche);
  EXPECT_EQ(a.pose.adGirons, b.pose.adGirons);
  EXPECT_EQ(a.pose.deduire, b.pose.deduire);
  EXPECT_EQ(a.membranes.murs.g, b.membranes.murs.g);
  EXPECT_EQ(a.membranes.fond.lz, b.membranes.fond.lz);
  EXPECT_EQ(a.fournitures.feutreType, b.fournitures.feutreType);
  // The example step of a fresh record stands in for a missing list.
  ASSERT_EQ(b.elements.liste.size(), 1u);
  EXPECT_TRUE(b.elements.exemple);
  EXPECT_FALSE(a.elements.exemple);
  EXPECT_EQ(b.json()["items"], neuf["items"]);
  EXPECT_TRUE(b.avis.empty());
}

// Values of the wrong kind read as the calculation reads them; only the
// record's repair on load replaces them.
TEST(ProjetLu, ValeursDUnAutreGenre) {
  struct Cas {
    Json projet;
    double L;
    Figure::Etat etat;
  } cas[] = {
      {{{"L", 9}}, 9, Figure::Etat::donnee},
      {{{"L", "12,5 m"}}, 12.5, Figure::Etat::donnee},
      {{{"L", nullptr}}, 8, Figure::Etat::nulle},
      {{{"L", " "}}, 0, Figure::Etat::vide},
      {{{"L", true}}, 0, Figure::Etat::donnee},
      {{{"L", Json::array({1})}}, 0, Figure::Etat::donnee},
      {{{"L", "abc"}}, 0, Figure::Etat::donnee},
      {{{"L", 2e9}}, 500, Figure::Etat::donnee},  // bounded first (see below)
  };
  for (const auto& c : cas) {
    qv::Projet p = qv::lireProjet(c.projet);
    EXPECT_EQ(p.bassin.L.v, c.L) << c.projet.dump();
    EXPECT_EQ(p.bassin.L.etat, c.etat) << c.projet.dump();
  }
  struct Texte {
    Json projet;
    qv::FormeBassin forme;
    qv::TypeFond fond;
    bool diamant, adGirons;
  } textes[] = {
      {{{"shape", "carre"}, {"fond", "plat"}}, qv::FormeBassin::rect, qv::TypeFond::plat, false, true},
      {{{"shape", true}, {"fond", 3}}, qv::FormeBassin::rect, qv::TypeFond::zones, false, true},
      {{{"shape", "rond"}, {"diamant", "0"}, {"adGirons", nullptr}}, qv::FormeBassin::rond, qv::TypeFond::zones, true,
       true},
      {{{"shape", "ovale"}, {"diamant", 0}, {"adGirons", ""}}, qv::FormeBassin::ovale, qv::TypeFond::zones, false,
       false},
  };
  for (const auto& t : textes) {
    qv::Projet p = qv::lireProjet(t.projet);
    EXPECT_EQ(p.bassin.forme, t.forme) << t.projet.dump();
    EXPECT_EQ(p.fondSaisi.fond, t.fond) << t.projet.dump();
    EXPECT_EQ(p.fondSaisi.diamant, t.diamant) << t.projet.dump();
    EXPECT_EQ(p.pose.adGirons, t.adGirons) << t.projet.dump();
  }
}

TEST(ProjetLu, BornesEtLeursMessages) {
  struct Cas {
    Json projet;
    const char* loc;
    const char* cle;
    double retenu;
    const char* message;  // "" for none
  } cas[] = {
      {{{"L", 600}}, "fr-FR", "L", 500,
       "Longueur de 600,00 m hors d’échelle : le calcul retient 500,00 m ; vérifiez l’unité."},
      {{{"L", "-600"}}, "en-GB", "L", -500,
       "Longueur de -600.00 m hors d’échelle : le calcul retient -500.00 m ; vérifiez l’unité."},
      {{{"S", 300000}}, "fr-FR", "S", 250000,
       "Surface au sol de 300\u202f000,00 m² hors d’échelle : le calcul retient 250\u202f000,00 m² ; vérifiez l’unité."},
      // A figure of seven digits or more is not written out.
      {{{"h1", 1e300}}, "fr-FR", "h1", 100,
       "Hauteur petit bain hors d’échelle : le calcul retient 100,00 m ; vérifiez l’unité."},
      {{{"dD", 100}}, "fr-FR", "dD", 100, ""},
      {{{"L", "  "}}, "fr-FR", "L", 0, ""},  // blank: not a figure, not bounded
      {{{"r", 1e12}}, "fr-FR", "r", 1e9, ""},  // no bound of its own: the readers' ±1e9
  };
  for (const auto& c : cas) {
    qv::Projet p = qv::lireProjet(c.projet, c.loc);
    double v = 0;
    for (const auto& [nom, f] : figures(p))
      if (nom == c.cle) v = f.v;
    EXPECT_EQ(v, c.retenu) << c.projet.dump();
    if (*c.message) {
      ASSERT_EQ(p.avis.size(), 1u) << c.projet.dump();
      EXPECT_EQ(p.avis[0], c.message);
      // The steps that read the record itself see the bounded figure.
      EXPECT_EQ(p.json()[c.cle], Json(c.retenu));
      EXPECT_NE(&p.json(), &c.projet);
    } else {
      EXPECT_TRUE(p.avis.empty()) << c.projet.dump() << " " << p.avis[0];
    }
  }
}

// The record rides along: untouched and not copied when nothing is bounded;
// copied with every field in its place when something is.
TEST(ProjetLu, LeProjetLuResteTelQuel) {
  Json stocke = Json::parse(R"({"zeta": {"x": [1]}, "L": 7, "items": [{"type": "plage", "maison": 1}], "alpha": 2})");
  const Json avant = stocke;
  {
    qv::Projet p = qv::lireProjet(stocke);
    EXPECT_EQ(&p.json(), &stocke);
    ASSERT_EQ(p.elements.liste.size(), 1u);
    EXPECT_EQ(p.elements.liste[0].source, &stocke["items"][0]);
    // Moved, the reading keeps pointing at the same record.
    qv::Projet q = std::move(p);
    EXPECT_EQ(q.elements.liste[0].source, &stocke["items"][0]);
  }
  stocke["l"] = 900;
  qv::Projet p = qv::lireProjet(stocke);
  Json attendu = stocke;
  attendu["l"] = 500.0;
  EXPECT_EQ(p.json().dump(), attendu.dump());
  EXPECT_EQ(p.elements.liste[0].source, &p.json()["items"][0]);
  qv::Projet q = std::move(p);
  EXPECT_EQ(q.elements.liste[0].source, &q.json()["items"][0]);
  EXPECT_EQ(q.elements.liste[0].source->dump(), R"({"type":"plage","maison":1})");
  stocke.erase("l");
  EXPECT_EQ(stocke, avant);
}

TEST(ProjetLu, FormesDuProjetRecu) {
  struct Cas {
    Json entree;
    bool illisible;
    double L;
  } cas[] = {
      {Json(), false, 8},
      {Json(R"({"L": 6})"), false, 6},
      {Json(R"({"L": 6)"), true, 8},
      {Json("5"), true, 8},
      {Json(5), true, 8},
      {Json::array({Json{{"L", 6}}}), true, 8},
  };
  for (const auto& c : cas) {
    qv::Projet p = qv::lireProjet(c.entree);
    EXPECT_EQ(p.bassin.L.v, c.L) << c.entree.dump();
    ASSERT_EQ(p.avis.size(), c.illisible ? 1u : 0u) << c.entree.dump();
    if (c.illisible) {
      EXPECT_EQ(p.avis[0], "Projet enregistré illisible : le projet par défaut est repris.");
    }
    EXPECT_TRUE(p.json().is_object());
    EXPECT_EQ(p.elements.liste.size(), 1u) << "the example step";
  }
  // A list that is not one holds no element.
  EXPECT_TRUE(qv::lireProjet(Json{{"items", "x"}}).elements.liste.empty());
}

// ---- Elements -----------------------------------------------------------------

// Each kind's template, read back, gives its own figures: the template and the
// reading's defaults are one table.
TEST(ProjetLu, ModelesEtDefautsDesElementsSontUneTable) {
  const Json projet{{"h1", 1.4}};
  for (const std::string& type : qv::typesElements()) {
    const Json modele = qv::modeleElement(type, projet), seul{{"type", type}};
    const qv::Element lu = qv::lireElement(modele), vide = qv::lireElement(seul);
    ASSERT_EQ(lu.type, qv::typeDe(type)) << type;
    EXPECT_EQ(lu.traits().code, type);
    for (const auto& m : lu.traits().modele) {
      if (m.sorte != 0) continue;
      const Figure* f = vide.figure(m.champ);
      ASSERT_NE(f, nullptr) << type << "." << m.champ;
      EXPECT_EQ(f->v, m.nombre) << type << "." << m.champ;
      if (std::string(m.champ) != "H") {
        EXPECT_EQ(lu.figure(m.champ)->v, m.nombre) << type << "." << m.champ;
      }
    }
    EXPECT_EQ(modele.contains("H"), lu.traits().hauteur) << type;
    if (lu.traits().hauteur) {
      EXPECT_EQ(lu.H.v, 1.4) << type;
    }
    // Where the template holds a text or a switch, an element without it reads the same.
    if (modele.contains("ad")) {
      EXPECT_EQ(vide.ad, modele["ad"].get<bool>()) << type;
    }
    if (modele.contains("place")) {
      EXPECT_EQ(vide.place, modele["place"].get<std::string>()) << type;
    }
    if (modele.contains("cote")) {
      EXPECT_EQ(vide.cote, modele["cote"].get<std::string>()) << type;
    }
  }
  EXPECT_EQ(qv::lireElement(Json(3)).type, TypeElement::inconnu);
  EXPECT_EQ(qv::lireElement(Json{{"type", "escalier"}}).type, TypeElement::inconnu);
  EXPECT_EQ(qv::lireElement(Json{{"type", "poly"}}).forme, "roman");
}

// The sets of kinds the steps used to spell out, as columns of the table.
TEST(ProjetLu, TraitsDesGenres) {
  auto avec = [](bool qv::TraitsElement::*trait) {
    std::vector<std::string> v;
    for (const auto& t : qv::traitsElements())
      if (t.*trait) v.emplace_back(t.code);
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(avec(&qv::TraitsElement::escalier), (V{"droit", "angle", "roman", "romanExt", "droitExt", "poly"}));
  EXPECT_EQ(avec(&qv::TraitsElement::parMarche), (V{"droit", "angle", "roman", "romanExt", "droitExt"}));
  EXPECT_EQ(avec(&qv::TraitsElement::rond), (V{"roman", "romanExt"}));
  EXPECT_EQ(avec(&qv::TraitsElement::exterieur), (V{"romanExt", "droitExt"}));
  EXPECT_EQ(avec(&qv::TraitsElement::joues), (V{"droit", "poly", "plage"}));
  EXPECT_EQ(avec(&qv::TraitsElement::piecesPose),
            (V{"droit", "angle", "roman", "romanExt", "droitExt", "plage", "coffre", "bac"}));
}

TEST(ProjetLu, ChampsDUnElement) {
  // The height reference of a straight step against the bench front is the bench.
  struct Ref {
    Json el;
    const char* hRef;
  } refs[] = {
      {{{"type", "droit"}, {"pos", "face"}}, "banq"},
      {{{"type", "droit"}, {"pos", "dans"}}, "pb"},
      {{{"type", "angle"}, {"pos", "face"}}, "pb"},
      {{{"type", "droit"}, {"pos", "face"}, {"hRef", "pb"}}, "pb"},
      {{{"type", "droit"}, {"pos", "face"}, {"hRef", nullptr}}, "banq"},
  };
  for (const auto& r : refs) {
    EXPECT_EQ(qv::lireElement(r.el).hRef, r.hRef) << r.el.dump();
  }

  // An empty separating wall counts as the template's; a height left out is the shallow end's.
  EXPECT_EQ(qv::lireElement(Json{{"type", "bac"}, {"es", ""}}).epaisseurBac(), 0.2);
  EXPECT_EQ(qv::lireElement(Json{{"type", "bac"}, {"es", 0}}).epaisseurBac(), 0);
  EXPECT_EQ(qv::lireElement(Json{{"type", "droit"}}).hauteur(1.1), 1.1);
  EXPECT_EQ(qv::lireElement(Json{{"type", "droit"}, {"H", ""}}).hauteur(1.1), 0);

  // Treads and risers typed one by one: null and blank entries are not given.
  qv::Element e = qv::lireElement(Json::parse(R"({"type": "droit", "gis": [0.3, null, " ", "0,32", true], "hcs": 4})"));
  ASSERT_EQ(e.gis.size(), 5u);
  EXPECT_EQ(*e.gis[0], 0.3);
  EXPECT_FALSE(e.gis[1]);
  EXPECT_FALSE(e.gis[2]);
  EXPECT_EQ(*e.gis[3], 0.32);
  EXPECT_EQ(*e.gis[4], 0);
  EXPECT_TRUE(e.hcs.empty());

  qv::Projet p = qv::lireProjet(Json{{"items", Json::array()}});
  EXPECT_TRUE(p.elements.liste.empty());
  Json beaucoup = Json::array();
  for (int i = 0; i < qv::kElementsMax + 5; ++i) beaucoup.push_back(Json{{"type", "libre"}});
  Json avec{{"items", beaucoup}};
  qv::Projet q = qv::lireProjet(avec);
  EXPECT_EQ(q.elements.liste.size(), static_cast<size_t>(qv::kElementsMax + 5));
  EXPECT_EQ(q.elements.calcules, static_cast<size_t>(qv::kElementsMax));
}

// Two counts of steps, each where it has always served: the calculation's and
// the per-step entry's (rounded half away from zero, from none).
TEST(ProjetLu, NombreDeMarches) {
  struct Cas {
    Json el;
    int calcul, saisie;
  } cas[] = {
      {{{"type", "droit"}}, 4, 4},
      {{{"type", "roman"}}, 3, 3},
      {{{"type", "angle"}, {"n", 0}}, 1, 0},
      {{{"type", "droit"}, {"n", 0}}, 0, 0},
      {{{"type", "droit"}, {"n", "2,5"}}, 3, 3},
      {{{"type", "droit"}, {"n", -0.5}}, 0, 0},
      {{{"type", "angle"}, {"n", 1e9}}, qv::kMarchesMax, qv::kMarchesMax},
      {{{"type", "angle"}, {"n", nullptr}}, 4, 4},
  };
  for (const auto& c : cas) {
    qv::Element e = qv::lireElement(c.el);
    EXPECT_EQ(qv::nombreMarches(e), c.calcul) << c.el.dump();
    EXPECT_EQ(qv::marchesSaisies(e), c.saisie) << c.el.dump();
  }
  // Measured as another kind, a missing count is that kind's.
  EXPECT_EQ(qv::nombreMarches(qv::lireElement(Json{{"type", "roman"}}), TypeElement::droit), 4);
}

// The running sums are the sums the steps always made, to the last bit.
TEST(ProjetLu, SommesDesMarchesExactes) {
  Json gis = Json::array(), hcs = Json::array();
  for (int k = 0; k < 37; ++k) {
    gis.push_back(0.1 + 0.01 * (k % 7) + 1e-7 * k);
    hcs.push_back(0.17 + 0.003 * (k % 5));
  }
  qv::Element e = qv::lireElement(Json{{"type", "droit"}, {"n", 37}, {"detail", true}, {"gis", gis}, {"hcs", hcs}});
  qv::Marches m = qv::geometrieMarches(e, TypeElement::droit, 37, 6.5);
  for (int k = -1; k <= 40; ++k) {
    double s = 0, d = 0;
    for (int i = 0; i < k && i < static_cast<int>(m.girons.size()); ++i) s += m.girons[static_cast<size_t>(i)];
    for (int i = 0; i < k && i < static_cast<int>(m.contre.size()); ++i) d += m.contre[static_cast<size_t>(i)];
    EXPECT_EQ(m.S(k), s) << k;
    EXPECT_EQ(m.Dk(k), d) << k;
  }
}

// The steps still given the record itself read each element field by the
// same rules as the typed element.
TEST(ProjetLu, LectureJsonEtLectureTypeeConcordent) {
  const Json elements = Json::parse(R"([
    {"type": "droit", "w": "1,5", "n": 3.6, "g": null, "H": "", "detail": true, "gis": [0.3, "x"], "hcs": [0.2]},
    {"type": "roman", "R": 2, "angle": "90", "hc": [1]},
    {"type": "romanExt", "dist": " ", "n": -4},
    {"type": "bac", "es": "", "lb": true},
    {"type": "inconnu", "w": 3},
    {"w": 2},
    7
  ])");
  const char* champs[] = {"w", "n", "g", "hc", "H", "joues", "dist", "R", "angle", "p", "la", "lb", "lbac", "es", "m2"};
  for (const auto& j : elements) {
    qv::Element e = qv::lireElement(j);
    for (const char* k : champs) {
      EXPECT_EQ(qv::champElement(j, k), e.figure(k)->v) << j.dump() << " " << k;
    }
    for (const char* t : {"droit", "angle", "roman", "poly"}) {
      EXPECT_EQ(qv::nombreMarches(j, t), qv::nombreMarches(e, qv::typeDe(t))) << j.dump() << " " << t;
      qv::Marches a = qv::geometrieMarches(j, t, 3, 1.2), b = qv::geometrieMarches(e, qv::typeDe(t), 3, 1.2);
      EXPECT_EQ(a.girons, b.girons) << j.dump();
      EXPECT_EQ(a.contre, b.contre) << j.dump();
    }
  }
  EXPECT_EQ(qv::marchesPosees(elements), 4 + 3 + 1);
}
