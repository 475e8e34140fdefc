// The plan's inputs, from the record read once from its repaired form and a
// run of the calculation on it; the element pieces; the engine entry.
#include "maths.hpp"
#include "calepinage_entree.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "bandes.hpp"
#include "champs.hpp"
#include "catalogue.hpp"
#include "forme.hpp"
#include "nombres.hpp"
#include "plan_geo.hpp"
#include "profil.hpp"
#include "projet.hpp"
#include "resultat_bandes.hpp"
#include "resultat_mesure.hpp"

namespace qv {

namespace {

const double kPi = 3.14159265358979323846;

const Json& sous(const Json& o, const char* cle) { return champ(o, cle); }

// NaN and infinities become 0, so that sizes and sums further on stay finite.
double fini(double x) { return std::isfinite(x) ? x : 0; }

// ASCII and Latin-1 capitals, as the page's toLowerCase treats the colour
// names people type.
std::string minuscules(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    // Read as unsigned, because the bytes of accented letters are above 127 and would be negative
    // in a signed char, failing the comparisons below.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') {
      r.push_back(static_cast<char>(c + 32));
    } else if (c == 0xC3 && i + 1 < s.size()) {
      unsigned char d = static_cast<unsigned char>(s[i + 1]);
      r.push_back(static_cast<char>(c));
      // In UTF-8 the capitals À to Þ are 0xC3 followed by 0x80 to 0x9E, and their small letters
      // lie 0x20 higher: É (C3 89) becomes é (C3 A9). 0x97 is the sign ×, which has no small
      // letter and is kept.
      r.push_back(static_cast<char>(d >= 0x80 && d <= 0x9E && d != 0x97 ? d + 0x20 : d));
      ++i;
    } else {
      r.push_back(static_cast<char>(c));
    }
  }
  return r;
}

std::string sansBlancs(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n\f\v");
  // Blank or empty text ends here; past this line a non-blank character exists, so the second
  // search must find one.
  if (a == std::string::npos) return "";
  size_t b = s.find_last_not_of(" \t\r\n\f\v");
  return s.substr(a, b - a + 1);
}

RegleCalep regle(const RegleSens& r) {
  RegleCalep x;
  x.statut = r.statut;
  x.rotationAutorisee = r.rotationAutorisee;
  x.motifImpose = r.motifImpose;
  return x;
}

double lu(double x) { return figureRelue(x); }

int plafondRouleaux(double q) {
  // Zero, negative, NaN and infinite quotients all mean no roll. The cap on the next line comes
  // before the cast, since converting a double too large for an int is undefined.
  if (!(q > 0) || !std::isfinite(q)) return 0;
  return static_cast<int>(std::min(1e6, plafondQuotient(q)));
}

// Roll zone of the run by its label.
const ZoneRouleaux* zoneRouleaux(const ResultatBandes* bandes, const std::string& zone) {
  // The pointer returned points into the run's own list and lives no longer than the run. Null
  // covers both a missing run and a label the run does not have; groupeZone treats the two alike.
  if (!bandes) return nullptr;
  for (const auto& z : bandes->rouleaux.zones)
    if (z.zone == zone) return &z;
  return nullptr;
}

// The element's name as its surface lines begin.
std::string nomElement(const Element& el, size_t i) {
  std::string n = std::to_string(i + 1);
  switch (el.type) {
    case TypeElement::droit: return "Escalier droit " + n;
    case TypeElement::angle: return "Escalier d’angle " + n;
    case TypeElement::roman: return "Escalier roman inversé " + n;
    case TypeElement::romanExt: return "Escalier roman extérieur " + n;
    case TypeElement::droitExt: return "Escalier droit extérieur " + n;
    case TypeElement::poly: return "Escalier polyester " + n;
    case TypeElement::plage: return "Plage " + n;
    case TypeElement::coffre: return "Mur de coffre " + n;
    case TypeElement::bac: return "Bac de débordement " + n;
    case TypeElement::libre:
    case TypeElement::inconnu: break;
  }
  // The trim only tests for a blank name; a name with text is returned as typed, outer spaces
  // included.
  return sansBlancs(el.nom).empty() ? "Surface libre" : el.nom;
}

}  // namespace

std::string identiteMembrane(const std::string& gamme, const std::string& coloris, const std::string& colorisLibre,
                             const std::string& laize) {
  // The free colour counts only when the colour is "__libre". Range "A", free colour " Bleu " and
  // width "1.65" give "A|bleu|1.65", so two spellings of one colour yield the same identity.
  std::string c = coloris == "__libre" ? minuscules(sansBlancs(colorisLibre)) : coloris;
  return gamme + "|" + c + "|" + laize;
}

namespace {

std::vector<Element> calcules(const Projet& projet) {
  const std::vector<Element>& liste = projet.elements.liste;
  // The count must not exceed the length of the list, as the end iterator is computed from it
  // without a check. The elements are copied, so the caller can overwrite heights without touching
  // the record.
  return {liste.begin(), liste.begin() + static_cast<std::ptrdiff_t>(projet.elements.calcules)};
}

// A figure the run resolved, as the element would hold it typed.
Figure resolue(double x) {
  const Json v(x);
  return lireFigure(&v, 0);
}

}  // namespace

std::vector<Element> elementsMesures(const Projet& projet, const std::vector<std::optional<double>>& hAuto,
                                     const std::vector<std::optional<double>>& jAuto) {
  std::vector<Element> v = calcules(projet);
  for (size_t i = 0; i < v.size(); ++i) {
    Element& el = v[i];
    // An element without a source object keeps its own figures, even if the run holds values for
    // its index.
    if (!el.source || !el.source->is_object()) continue;
    // The run's lists are matched by position. A list that is too short, or an empty entry, leaves
    // the typed figure; this is how entreeCalep passes empty lists when there is no run.
    if (i < hAuto.size() && hAuto[i]) el.H = resolue(*hAuto[i]);
    if (i < jAuto.size() && jAuto[i]) el.joues = resolue(*jAuto[i]);
  }
  return v;
}

// Fills the entry in an order that matters: dimensions, overlap and laying rules come first,
// because the floor strips, the groups and piecesElements read them back from `e`. Without a
// measured run the dimensions keep their defaults, and only what the record itself gives is filled
// in.
EntreeCalep entreeCalep(const Projet& projet, const CalculPlan& calcul, const std::string& lang,
                        const std::string& loc) {
  const Json& record = projet.json();
  const ResultatMesure* rm = calcul.mesure;
  // Strips and rolls are ignored when the measured part is missing, so below a non-null `rb`
  // implies a non-null `rm`.
  const ResultatBandes* rb = rm ? calcul.bandes : nullptr;
  EntreeCalep e;
  e.lang = langueNormalisee(lang);
  e.loc = loc;
  // The profile as the run resolved it (its derived lengths taken again from
  // its figures); without a run, an empty profile and the record's shape.
  auto pr = std::make_shared<Profil>(rm ? profilRelu(rm->pr) : Profil{});
  e.shape = rm ? rm->pr.forme : code(projet.bassin.forme);
  e.fondPlat = rm && rm->pr.fond == "plat";
  if (rm) {
    e.L = lu(rm->pr.L), e.l = lu(rm->pr.l), e.Dv = lu(rm->pr.Dv);
    e.W = lu(rm->W), e.Wf = lu(rm->Wf), e.rec = lu(rm->rec), e.pied = lu(rm->pied);
    e.acc = lu(rm->acc), e.deb = lu(rm->deb);
    // 0 without a diamond, 1 with one, 2 with one in an oval pool.
    e.diamant = rm->dm.demande ? (rm->pr.forme == "ovale" ? 2 : 1) : 0;
  }
  e.RL = fini(projet.membranes.rouleau.v);
  e.fondSens = rb && rb->fond.sens == "larg" ? "larg" : "long";
  if (rb) {
    e.regleMurs = regle(rb->regles.murs);
    e.regleFond = regle(rb->regles.fond);
    e.regleAd = regle(rb->regles.ad);
  }
  e.client = projet.client ? texte(*projet.client, "nom") : "";

  // Floor strips: the detailed diamond list, else the strips cut short by
  // benches, else the plain lengths laid side by side.
  if (rb && !rb->fond.det.empty()) {
    e.fondDetaille = true;
    for (const auto& d : rb->fond.det) {
      LeFondCalep lf;
      lf.lg = lu(d.lg);
      lf.w = lu(d.w);
      lf.nom = d.nom;
      lf.note = d.note;
      e.fond.push_back(lf);
    }
  } else if (rb && !rb->fond.banquettes.empty()) {
    for (const auto& b : rb->fond.banquettes) {
      LeFondCalep lf;
      lf.lg = lu(b.lg);
      lf.debut = lu(b.debut);
      lf.w = lu(b.w);
      lf.d0 = lu(b.d0);
      lf.d1 = lu(b.d1);
      lf.deduite = b.deduite;
      e.fond.push_back(lf);
    }
  } else if (rb) {
    const std::vector<double>& les = rb->fond.les;
    // `etendue` is the distance the strips are laid across, `run` the direction they follow.
    // Strips laid "larg" run along the width and succeed one another along Dv; otherwise the two
    // swap.
    double etendue = e.fondSens == "larg" ? e.Dv : e.l;
    double run = e.fondSens == "larg" ? e.l : e.Dv;
    // Each strip advances by its width less the overlap, with a floor of 5 cm so that an overlap
    // as wide as the strip cannot stack them all at one place.
    double pas = std::max(0.05, e.Wf - e.rec);
    for (size_t i = 0; i < les.size(); ++i) {
      LeFondCalep lf;
      lf.lg = fini(les[i]);
      // With Wf 1.65, overlap 0.05 and an extent of 5 m, strips start at 0, 1.60, 3.20 and 4.80,
      // and the last is 0.20 wide. A fifth would be held at 4.99, leaving it 1 cm rather than a
      // negative width.
      lf.debut = std::max(0.0, std::min(static_cast<double>(i) * pas, etendue - 0.01));
      lf.w = std::max(0.0, std::min(e.Wf, etendue - lf.debut));
      lf.d1 = run;
      e.fond.push_back(lf);
    }
  }

  if (rm) {
    for (const PanContour& p : rm->pans) {
      PanCalep pc;
      pc.nom = p.nom;
      // The panel's height function built once (the plan asks it at every
      // sample), with the profile it refers to.
      pc.len = lu(p.len);
      // The closure shares ownership of `pr`: it is called after this function has returned, when
      // the local pointer is gone.
      pc.h = [pr, pm = panMur(p, *pr)](double s) { return pm.h(s); };
      // The size before the push is this panel's index, so in a rectangle the first two panels are
      // left unmarked and the following ones marked. This relies on the order of `rm->pans`.
      pc.largeur = e.shape == "rect" && e.pans.size() >= 2;
      pc.constante = lu(p.hMin) == lu(p.hMax);
      e.pans.push_back(std::move(pc));
    }
  }

  // Groups: walls (and floor when it is the same membrane), floor, anti-slip.
  const ChoixZone &zMurs = projet.membranes.murs, &zFond = projet.membranes.fond;
  // The run's decision takes precedence over the record's choice. It must be set before the
  // groups, since it picks the label under which the wall zone is looked up.
  e.memeMembrane = rb ? rb->rouleaux.sameMemb : projet.membranes.meme;
  double rouleau = e.RL;
  auto groupeZone = [&](GroupeEntree& g, const char* k, const std::string& zone, const ChoixZone& z, double lz) {
    g.k = k;
    g.zone = zone;
    g.nom = libelleMembrane(record, k, loc);
    g.cle = identiteMembrane(z.g, z.c, z.cl, z.lz);
    g.lz = lz;
    const ZoneRouleaux* rz = zoneRouleaux(rb, zone);
    g.RL = rz ? lu(rz->rl) : rouleau;
    // Without a matching zone in the run the metre count is 0 and the roll length is the record's.
    g.metre = rz ? plafondRouleaux(lu(rz->rolls)) : 0;
  };
  groupeZone(e.murs, "murs", e.memeMembrane ? "Murs et fond" : "Murs", zMurs, e.W);
  groupeZone(e.fondG, "fond", "Fond", zFond, e.Wf);
  e.ad.k = "ad";
  e.ad.zone = "Antidérapant";
  e.ad.nom = libelleAd(record);
  e.ad.cle = "ad|" + fabProjet(record) + "|" + colorisAd(record) + "|1.65";
  e.ad.lz = 1.65;
  e.ad.RL = rouleau;
  // Area divided by the area of one roll: 50 m² on 25 m rolls is 50 / 41.25, about 1.21 before
  // rounding. A zero roll length is caught first, as it would divide by zero.
  e.ad.metre = rouleau > 0 ? plafondRouleaux((rb ? lu(rb->matAD) : 0) / (1.65 * rouleau)) : 0;

  // Without a run: the elements as typed, no bench laid out, no line.
  static const std::vector<std::optional<double>> aucune;
  static const std::vector<LigneReleve> sansLignes;
  const std::vector<Element> elements = elementsMesures(projet, rm ? rm->hAuto : aucune, rm ? rm->jAuto : aucune);
  const Implantation im = rm ? implantationRelue(rm->im) : Implantation{};
  // Reads `e.rec`, `e.regleFond` and `e.regleAd`, so it has to follow their assignment. The
  // pointers to `im` and to the lines are needed only during the call.
  piecesElements(projet, elements, MesureElements{pr->h1, &im.plages, rm ? &rm->lignes : &sansLignes}, e);

  // Element outlines in plan, one entry per polygon, named as the element.
  std::vector<std::vector<Polygone>> emp = empreintes(vuePlanSaisie(projet), im);
  // Outlines and elements are paired by index; the loop stops at the shorter list.
  for (size_t i = 0; i < emp.size() && i < elements.size(); ++i) {
    std::string nom = nomElement(elements[i], i);
    for (const auto& poly : emp[i]) {
      Json pts = Json::array();
      for (const auto& pt : poly) pts.push_back(Json::array({pt.x, pt.y}));
      e.elts.push_back(Json{{"i", static_cast<int>(i)}, {"nom", nom}, {"poly", std::move(pts)}});
    }
  }
  return e;
}

namespace {

// Builds the pieces of one element with the allowances of their kind.
struct Fabrique {
  // Both references must outlive the helper: the overlap is read from `e` and the pieces are
  // appended to `el`, which piecesElements moves away only once the element is finished.
  const EntreeCalep& e;
  ElementCalep& el;

  void ajouter(const std::string& nom, double a, double b, const std::string& groupe, bool tournable = false) {
    PieceElement p;
    p.nom = nom;
    // The longer side becomes the length whatever the order of the arguments, so a narrow, tall
    // face is turned here.
    p.lg = std::max(a, b);
    p.w = std::min(a, b);
    p.groupe = groupe;
    p.tournable = tournable;
    el.pieces.push_back(p);
  }
  // A face that meets the walls at both ends: overlaps at the ends, 5 cm top and bottom.
  void verticale(const std::string& nom, double longueur, double hauteur, const std::string& groupe = "murs") {
    // With an overlap of 0.05, a riser of 1.00 by 0.18 is cut 1.10 by 0.28. A zero, negative or
    // NaN side adds no piece, and callers count on this instead of testing their dimensions.
    if (longueur > 1e-9 && hauteur > 1e-9) ajouter(nom, longueur + 2 * e.rec, hauteur + 0.10, groupe);
  }
  // A top: 1 cm on its depth, 2 cm on its length.
  void dessus(const std::string& nom, double longueur, double profondeur, const std::string& groupe,
              bool tournable = false) {
    if (longueur > 1e-9 && profondeur > 1e-9) ajouter(nom, longueur + 0.02, profondeur + 0.01, groupe, tournable);
  }
  // A rectangle trimmed to shape on site.
  void aDetourer(const std::string& nom, double longueur, double hauteur, double plus, const std::string& groupe) {
    // `plus` is the allowance on the height alone: the callers give 0.10 for sides and 0.01 for
    // tops.
    if (longueur > 1e-9 && hauteur > 1e-9) ajouter(nom, longueur + 0.02, hauteur + plus, groupe);
  }
};

// Sum of the surfaces of the lines that begin with `prefixe`, deductions aside.
double aireLignes(const std::vector<LigneReleve>* lignes, const std::string& prefixe) {
  double s = 0;
  if (!lignes) return 0;
  for (const auto& l : *lignes) {
    if (l.mask) continue;
    // Keeps labels that start with the prefix. The caller ends it with " :", so that staircase 1
    // does not also collect the lines of staircase 12.
    if (l.label.rfind(prefixe, 0) != 0) continue;
    // Bounded as a figure of the record reads.
    double m2 = fini(borner(l.m2, -1e9, 1e9));
    if (m2 > 0) s += m2;
  }
  return s;
}

std::string deux(const EntreeCalep& e, double x) { return formatNombre(fini(x), e.loc, 2); }

}  // namespace

void piecesElements(const Projet& projet, const std::vector<Element>& elements, const MesureElements& mesure,
                    EntreeCalep& e) {
  const double h1 = fini(borner(mesure.h1, -1e9, 1e9));
  bool fondAD = projet.membranes.fondAntiderapant;
  // When the whole floor is already anti-slip, the treads stay in the floor group instead of
  // forming a separate anti-slip one.
  bool adGirons = projet.pose.adGirons && !fondAD;
  const std::string groupeGirons = adGirons ? "ad" : "fond";
  // The right to turn a tread follows the rule of the membrane it is cut from. Only the straight
  // staircase passes it on; other tops keep the default, not turnable.
  const bool girTournables = adGirons ? e.regleAd.rotationAutorisee : e.regleFond.rotationAutorisee;
  const double rac2 = std::sqrt(2.0);
  const size_t nb = std::min<size_t>(elements.size(), kElementsMax);

  for (size_t i = 0; i < nb; ++i) {
    const Element& it = elements[i];
    const TypeElement type = it.type;
    ElementCalep el;
    el.i = static_cast<int>(i);
    el.nom = nomElement(it, i);
    Fabrique fb{e, el};
    double H = fini(it.hauteur(h1));
    if (type == TypeElement::droit) {
      int n = nombreMarches(it);
      Marches m = geometrieMarches(it, type, n, H);
      double w = it.w.v, hc = it.hc.v;
      std::vector<double> contre;
      if (it.detail) {
        for (int k = 1; k <= n && k < static_cast<int>(m.contre.size()); ++k) contre.push_back(m.contre[k]);
      } else if (n > 0) {
        // The first riser takes what the n steps of `hc` leave, but at least one `hc`. With H
        // 1.40, n 4 and hc 0.25 it is 0.40, followed by three of 0.25.
        contre.push_back(std::max(hc, H - n * hc));
        for (int k = 1; k < n; ++k) contre.push_back(hc);
      }
      for (size_t k = 0; k < contre.size(); ++k) fb.verticale("contremarche " + std::to_string(k + 1), w, contre[k]);
      for (int k = 0; k < n; ++k)
        fb.dessus("dessus de marche " + std::to_string(k + 1), w, m.girons[k], groupeGirons, girTournables);
      // Held between 0 and 2, as a straight staircase has at most two sides.
      int j = static_cast<int>(borner(it.joues.compte(), 0, 2));
      for (int k = 0; k < j; ++k) fb.aDetourer("joue (rectangle à détourer)", m.S(n), H, 0.10, "murs");
    } else if (type == TypeElement::angle) {
      int k = nombreMarches(it);
      Marches m = geometrieMarches(it, type, k, H);
      // Level of the foot of riser `idx`, counted down from H and stopped at 0. With H 0.50 and Dk
      // of 0, 0.30 and 0.60, the levels are 0, 0.20 and 0.50: the risers are 0.20 and 0.30 and do
      // not exceed H in total.
      auto z = [&](int idx) { return idx > k ? H : std::max(0.0, H - (m.Dk(k) - m.Dk(idx - 1))); };
      // The front crosses the corner at 45°, so it is the hypotenuse of two equal sides along the
      // walls: S of 0.60 gives 0.85. For the same reason the tread depth below is divided by √2.
      for (int idx = 1; idx <= k; ++idx)
        fb.verticale("contremarche " + std::to_string(idx), m.S(idx) * rac2, z(idx + 1) - z(idx));
      for (int idx = 1; idx <= k; ++idx)
        fb.dessus("dessus de marche " + std::to_string(idx), m.S(idx) * rac2, m.girons[idx - 1] / rac2, groupeGirons);
    } else if (type == TypeElement::roman) {
      int k = nombreMarches(it);
      Marches m = geometrieMarches(it, type, k, H);
      double R = it.R.v;
      bool demi = it.angle.v >= 135;
      // From 135° the staircase is treated as a half circle, below that as a quarter; no other
      // opening is cut. The risers use this angle, and the top is a single rectangle around the
      // matching disc portion.
      double theta = demi ? kPi : kPi / 2;
      for (int idx = 1; idx <= k; ++idx)
        fb.verticale("contremarche courbe " + std::to_string(idx), theta * m.S(idx), m.contre[idx - 1]);
      if (demi)
        fb.aDetourer("dessus de marches (demi-disque à détourer)", 2 * R, R, 0.01, groupeGirons);
      else
        fb.aDetourer("dessus de marches (quart de disque à détourer)", R, R, 0.01, groupeGirons);
    } else if (type == TypeElement::romanExt) {
      int k = nombreMarches(it);
      Marches m = geometrieMarches(it, type, k, H);
      double R = it.R.v;
      for (int idx = 1; idx <= k; ++idx) {
        double rho = R - m.S(idx - 1);
        if (it.droites) {
          // A straight riser is a chord at distance `rho` from the centre: R 1.50 and S(1) 0.30
          // give rho 1.20 and a chord of 1.80. The first step has none, its front being the curved
          // wall handled below.
          if (idx >= 2)
            fb.verticale("contremarche droite " + std::to_string(idx), 2 * std::sqrt(std::max(0.0, R * R - rho * rho)),
                         m.contre[idx - 1]);
        } else {
          fb.verticale("contremarche courbe " + std::to_string(idx), kPi * rho, m.contre[idx - 1]);
        }
      }
      if (it.droites && R > 0) {
        for (int idx = 1; idx <= k; ++idx) {
          double rho = R - m.S(idx - 1);
          // Length of the two arcs, left and right, between the chords that bound the step. With R
          // 1.50, from 1.50 down to 1.20, it is about 1.93. The ratios are clamped to 0..1 to stay
          // within the arcsine's domain, and R > 0 above prevents a division by zero.
          double arc = 2 * R * (qv::arcsinus(std::min(1.0, std::max(0.0, rho / R))) -
                                qv::arcsinus(std::min(1.0, std::max(0.0, R - m.S(idx)) / R)));
          fb.verticale("paroi courbe " + std::to_string(idx), arc, m.Dk(idx));
        }
      }
      fb.aDetourer("dessus de marches (demi-disque à détourer)", 2 * R, R, 0.01, groupeGirons);
    } else if (type == TypeElement::droitExt) {
      int k = nombreMarches(it);
      Marches m = geometrieMarches(it, type, k, H);
      double w = it.w.v;
      for (int idx = 1; idx <= k; ++idx) fb.verticale("contremarche " + std::to_string(idx), w, m.contre[idx - 1]);
      for (int idx = 1; idx <= k; ++idx)
        fb.dessus("dessus de marche " + std::to_string(idx), w, m.girons[idx - 1], groupeGirons);
      for (int j = 0; j < 2; ++j) fb.aDetourer("joue (rectangle à détourer)", m.S(k), m.Dk(k), 0.10, "murs");
    } else if (type == TypeElement::plage) {
      double la = it.la.v, lb = it.lb.v, p = it.p.v;
      double fa = std::max(0.0, H - p);
      std::vector<double> morceaux;
      bool implantee = false;
      if (mesure.plages)
        for (const Plage& b : *mesure.plages) {
          // Benches refer to elements by index. One that was laid out sets `implantee` even with
          // no portion left, so it yields no top or front, whereas one not laid out falls back to
          // its full typed length.
          if (b.element != static_cast<int>(i) || !b.implantee) continue;
          implantee = true;
          for (const auto& [debut, fin] : b.morceaux) morceaux.push_back(fin - debut);
        }
      if (!implantee) morceaux = {la};
      // The top in anti-slip unless the bench says otherwise, as it is measured.
      std::string gDessus = it.ad && !fondAD ? "ad" : "fond";
      for (size_t m = 0; m < morceaux.size(); ++m) {
        std::string suffixe = morceaux.size() > 1 ? " (morceau " + std::to_string(m + 1) + "/" +
                                                        std::to_string(morceaux.size()) + ")"
                                                  : "";
        fb.dessus("dessus" + suffixe, morceaux[m], lb, gDessus);
        fb.verticale("face avant" + suffixe, morceaux[m], fa);
      }
      int j = static_cast<int>(borner(it.joues.compte(), 0, 2));
      for (int k = 0; k < j; ++k) fb.verticale("joue", lb, fa);
    } else if (type == TypeElement::coffre) {
      double lm = it.lm.v, hm = it.hm.v, ep = it.e.v;
      fb.verticale("face", lm, hm);
      fb.verticale("face", lm, hm);
      fb.dessus("arase", lm, ep, "fond");
    } else if (type == TypeElement::bac) {
      double lbac = it.lbac.v, lb = it.lb.v;
      double es = it.epaisseurBac();
      double hB = it.hB.v, hE = it.hE.v, m2 = it.m2.v;
      // Both dimensions are required before anything is cut. The typed surface below is
      // independent of them: a tank may have pieces and also a note.
      if (lb > 0 && lbac > 0) {
        fb.dessus("fond", lbac, lb, "fond");
        fb.dessus("dessus du mur de séparation", lbac, es, "fond");
        fb.verticale("mur côté bassin", lbac, hB);
        fb.verticale("mur côté bac", lbac, hE);
        for (int k = 0; k < 2; ++k)
          fb.aDetourer("extrémité (rectangle à détourer)", lb, std::max(hB, hE), 0.10, "murs");
      }
      if (m2 > 0) e.horsCal.push_back(el.nom + " : " + deux(e, m2) + " m² saisis, non calepinés");
    } else if (type == TypeElement::poly) {
      e.horsCal.push_back(el.nom + " : " + deux(e, aireLignes(mesure.lignes, el.nom + " :")) +
                          " m² à recouvrir, non calepinés (pièces à relever sur l’escalier)");
    } else if (type == TypeElement::libre) {
      e.horsCal.push_back(el.nom + " : " + deux(e, it.m2.v) + " m² saisis, non calepinés");
    }
    // Elements known only by a surface, and those of unknown type, have no pieces and are not
    // listed. The move comes last because the notes above still use `el.nom`.
    if (!el.pieces.empty()) e.elements.push_back(std::move(el));
  }
}

namespace {

OptionsPlan lireOptionsPlan(const Json& o) {
  OptionsPlan op;
  if (!o.is_object()) return op;
  op.brut = vrai(o, "brut");
  op.regroupement = vrai(o, "regroupement");
  // Read only if given, so that the structure's own default survives otherwise; the value is then
  // held between -1 and 3.
  if (donne(o, "variante")) op.variante = static_cast<int>(borner(compte(o, "variante", -1), -1, 3));
  op.exact = vrai(o, "exact", true);
  op.optimal = vrai(o, "optimal");
  if (donne(o, "budget")) op.budget = static_cast<std::int64_t>(borner(compte(o, "budget", 0), 1, 1e7));
  const Json& c = sous(o, "candidats");
  if (c.is_object())
    for (auto it = c.begin(); it != c.end(); ++it) {
      // A key whose value is not an array still gets an entry, an empty one. Unreadable lengths
      // count as 0 if not finite, which keeps the positions of the others.
      std::vector<double> v;
      if (it.value().is_array())
        for (const auto& x : it.value()) v.push_back(fini(lireNombre(x)));
      op.candidats[it.key()] = v;
    }
  return op;
}

Json bacsJson(const Emballage& em) {
  Json a = Json::array();
  for (const auto& b : em.bacs) {
    Json j{{"lg", b.capacite}, {"reste", b.reste}, {"les", b.articles}};
    double u = std::max(0.0, b.capacite - b.reste);
    j["utilise"] = u;
    if (b.surMesure) j["surMesure"] = true;
    // A negative index marks a roll that is not one of the candidates; the key is then left out.
    if (b.candidat >= 0) j["candidat"] = b.candidat;
    a.push_back(std::move(j));
  }
  return a;
}

// Packing alone, for strips given by their lengths: the rolls of the plan's
// packing (strip indices in cutting order), the bound and the exact search.
Json emballageSeul(const Json& spec, const OptionsPlan& op) {
  // Non-finite lengths become 0 instead of being dropped, because the result names strips by their
  // index in the request.
  std::vector<double> lg, cand;
  const Json& les = sous(spec, "les");
  if (les.is_array())
    for (const auto& x : les) lg.push_back(fini(lireNombre(x)));
  const Json& c = sous(spec, "candidats");
  if (c.is_array())
    for (const auto& x : c) cand.push_back(fini(lireNombre(x)));
  // Best fit costs strips × rolls; a plan never has this many strips.
  if (lg.size() > 5000 || cand.size() > 5000) return Json{{"erreur", "Trop de lés à ranger : 5000 au plus."}};
  double RL = fini(nombre(spec, "RL"));
  Emballage em = meilleurAjustement(lg, RL, cand);
  Json r{{"rolls", bacsJson(em)}, {"rouleaux", em.rouleauxAcheter()}};
  // The exact search knows only new rolls of length RL, so its minimum could not be compared with
  // a packing that also uses candidate lengths.
  if (!cand.empty() || !op.exact) return r;
  ResultatExact x = rechercheExacte(lg, RL, op.budget);
  r["minorant"] = x.minorant;
  r["minimum"] = x.minimum;
  r["prouve"] = x.prouve;
  // Compared with the best packing found, which is a true minimum only if `prouve` holds. With 4
  // rolls against 3, `atteint` is false, `economie` is 1 and `alternative` carries the better
  // packing; otherwise that is null.
  r["atteint"] = em.rouleauxAcheter() <= x.minimum;
  r["economie"] = std::max(0, em.rouleauxAcheter() - x.minimum);
  r["noeuds"] = x.noeuds;
  r["alternative"] = x.minimum < em.rouleauxAcheter() ? bacsJson(x.meilleur) : Json(nullptr);
  return r;
}

}  // namespace

std::map<std::string, int> rouleauxCalepinage(const Projet& projet, const CalculPlan& calcul, const std::string& lang,
                                              const std::string& loc) {
  std::map<std::string, int> r;
  const PlanCalep plan = construirePlan(entreeCalep(projet, calcul, lang, loc));
  for (const auto& g : plan.groupes) {
    if (g.info.k == "ad") continue;
    const OptimumGroupe& o = g.optimum;
    // If the search was not run, the plan's own roll count stands. An unproved minimum of 5 with a
    // lower bound of 4 gives 4, so an unfinished search does not overstate the need.
    r[g.info.zone] = !o.calcule ? static_cast<int>(g.rolls.size()) : o.prouve ? o.minimum : o.minorant;
  }
  return r;
}

Json planSeul(const Json& args) {
  const Json& o0 = sous(args, "options");
  // Options may sit under "options" or directly among the arguments.
  const Json& o = o0.is_object() ? o0 : args;
  if (sous(o, "emballer").is_object()) return emballageSeul(sous(o, "emballer"), lireOptionsPlan(o));
  // Null tells the caller that the request needs a record and a run, and so planProjet.
  return nullptr;
}

Json planProjet(const Json& args, const Projet& projet, const CalculPlan& calcul) {
  const Json& o0 = sous(args, "options");
  const Json& o = o0.is_object() ? o0 : args;
  // Language and locale are taken from the arguments themselves, not from "options".
  std::string lang = texte(args, "lang", "fr"), loc = texte(args, "loc", "fr-FR");
  EntreeCalep e = entreeCalep(projet, calcul, lang, loc);
  Json r = planJson(construirePlan(e, lireOptionsPlan(o)));
  // What the document's header states about the cut: roll length, overlap,
  // turn-up and floor overhang, in metres.
  r["RL"] = e.RL;
  r["rec"] = e.rec;
  r["pied"] = e.pied;
  r["deb"] = e.deb;
  return r;
}

}  // namespace qv
