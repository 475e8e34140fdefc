// The membrane to buy: the material list in its fixed order, the smooth and
// anti-slip totals, their split between walls and floor, and the labour base
// on material.
#include <algorithm>
#include <cmath>

#include "arrondis.hpp"
#include "bandes.hpp"
#include "bandes_interne.hpp"
#include "devis_json.hpp"
#include "devis_saisie.hpp"
#include "nombres.hpp"

namespace qv {

using bandes::f0;
using bandes::f2;

// Every numeric figure goes through fini, so a value that is not finite counts as 0 rather than
// spoiling the sums in calculerMatiere. Input that is not an array gives an empty list.
std::vector<LigneMesuree> lignesMesurees(const Json& lines) {
  std::vector<LigneMesuree> r;
  if (!lines.is_array()) return r;
  for (const auto& l : lines) {
    LigneMesuree m;
    m.m2 = fini(saisie::nombre(l, "m2"));
    m.zfond = fini(saisie::nombre(l, "zfond"));
    m.item = saisie::vrai(l, "item");
    m.ad = saisie::vrai(l, "ad");
    m.decoupe = saisie::vrai(l, "decoupe");
    m.forf = saisie::vrai(l, "forf");
    m.mask = saisie::vrai(l, "mask");
    m.zoneFond = saisie::texte(l, "zone") == "fond";
    r.push_back(m);
  }
  return r;
}

// Builds the packings that calculerMatiere later adds up and ligneDecoupe words. A non-array gives
// an empty list.
std::vector<Decoupe> decoupesDe(const Json& liste) {
  std::vector<Decoupe> r;
  if (!liste.is_array()) return r;
  for (const auto& j : liste) {
    Decoupe d;
    d.esc = static_cast<int>(saisie::nombre(j, "esc"));
    d.angle = saisie::texte(j, "type") == "angle" || saisie::vrai(j, "angle");
    d.groupe = saisie::texte(j, "groupe");
    d.nl = static_cast<int>(saisie::nombre(j, "nl"));
    // The roll width is read under "lz" when that field is present, otherwise under "cap".
    d.cap = fini(saisie::nombre(j, saisie::champ(j, "lz") ? "lz" : "cap"));
    d.lg = fini(saisie::nombre(j, "lg"));
    // Without "lgMin" the shortest length takes the longest one, so ligneDecoupe prints a single
    // length instead of a range.
    d.lgMin = saisie::champ(j, "lgMin") ? fini(saisie::nombre(j, "lgMin")) : d.lg;
    d.m2 = fini(saisie::nombre(j, "m2"));
    d.nCm = static_cast<int>(saisie::nombre(j, "nCm"));
    d.nGi = static_cast<int>(saisie::nombre(j, "nGi"));
    r.push_back(d);
  }
  return r;
}

// The same readings as the JSON ones above, from the lines and packings as measured.
std::vector<LigneMesuree> lignesMesurees(const std::vector<LigneReleve>& lignes) {
  std::vector<LigneMesuree> r;
  r.reserve(lignes.size());
  for (const auto& l : lignes) {
    LigneMesuree m;
    m.m2 = fini(l.m2);
    // The floor share counts only when the line is flagged as carrying one; otherwise it stays 0.
    m.zfond = l.aZfond ? fini(l.zfond) : 0;
    m.item = l.item;
    m.ad = l.ad;
    m.decoupe = l.decoupe;
    m.forf = l.forf;
    m.mask = l.mask;
    m.zoneFond = l.zoneFond;
    r.push_back(m);
  }
  return r;
}

std::vector<Decoupe> decoupesDe(const std::vector<DecoupeMarches>& liste) {
  std::vector<Decoupe> r;
  r.reserve(liste.size());
  for (const auto& j : liste) {
    Decoupe d;
    d.esc = j.esc;
    d.angle = j.angle;
    d.groupe = j.groupe;
    d.nl = static_cast<int>(j.nl);
    d.cap = fini(j.cap);
    d.lg = fini(j.lg);
    d.lgMin = fini(j.lgMin);
    d.m2 = fini(j.m2);
    d.nCm = j.nCm;
    d.nGi = j.nGi;
    r.push_back(d);
  }
  return r;
}

namespace {

// Turns a zero-based index into a French ordinal: 0 gives "1re", 1 gives "2e".
std::string rang(size_t i) { return i == 0 ? "1re" : std::to_string(i + 1) + "e"; }

std::string pluriel(int n, const std::string& mot) { return mot + (n > 1 ? "s" : ""); }

LigneMatiere ligneDecoupe(const Decoupe& d, bool memeMembrane, const std::string& loc) {
  LigneMatiere l;
  std::string nom = d.angle ? "Escalier d’angle" : "Escalier droit";
  std::string pieces = d.nCm > 0 && d.nGi > 0 ? "contremarches et dessus de marches"
                       : d.nGi > 0            ? "dessus de marches"
                                              : "contremarches";
  // Floor packings are always marked; the others get "(murs)" only when walls and floor use
  // different membranes. Anti-slip packings do not reach this function, as the caller skips them.
  std::string suffixe = d.groupe == "fond" ? " (fond)" : (memeMembrane ? "" : " (murs)");
  l.label = nom + " " + std::to_string(d.esc) + " : " + pieces + suffixe;
  std::string parts;
  if (d.nCm > 0) parts = std::to_string(d.nCm) + " " + pluriel(d.nCm, "contremarche");
  if (d.nGi > 0) parts += (parts.empty() ? "" : " + ") + std::to_string(d.nGi) + " " + pluriel(d.nGi, "dessus de marche");
  std::string mesure = d.angle ? "diagonale" : "largeur";
  std::string marge = d.nCm > 0 ? "2 recouvrements" : "2 cm";
  std::string longueurs;
  // The tolerance keeps rounding noise from turning equal lengths into a range.
  if (d.lgMin < d.lg - 1e-6)
    longueurs = f2(d.lgMin, loc) + " à " + f2(d.lg, loc) + " m (diagonale de chaque marche + " + marge + ")";
  else
    longueurs = f2(d.lg, loc) + " m (" + mesure + " + " + marge + ")";
  // The participle is masculine as soon as there are treads, and feminine for risers alone.
  l.formula = parts + (d.nGi > 0 ? " coupés" : " coupées") + " à la suite dans " + std::to_string(d.nl) + " " +
              pluriel(d.nl, "lé") + " de " + f2(d.cap, loc) + " m × " + longueurs;
  l.m2 = d.m2;
  return l;
}

}  // namespace

// Lists the materials line by line, then derives the totals from the subtotal and from amounts
// kept aside on the way. Anti-slip surfaces never enter the list; they only feed matAD and the
// labour base.
ResultatMatiere calculerMatiere(const EntreesMatiere& e, const ResultatFond& fond, const ResultatMurs& murs,
                                const std::string& loc) {
  ResultatMatiere r;
  // Percentages become factors: chutes of 10 gives x = 1.10.
  double x = 1 + e.chutes / 100, k = 1 + e.faconnage / 100;
  // Returns the amount as listed, so the totals below reuse exactly what the line shows.
  auto ajouter = [&r](const std::string& label, const std::string& formula, double m2) {
    r.mat.push_back({label, formula, fini(m2)});
    return fini(m2);
  };

  double banquettes = 0, marge = 0, norme = 0;
  ajouter("Fond", fond.formule, fond.U);
  if (e.shape != "libre") {
    if (fond.ligneBanquettes)
      banquettes = ajouter("Fond : avancée des banquettes déduite", fond.formuleBanquettes, fond.m2Banquettes);
    // Five strips on a 4 m width add 5 × 4 × 0.05 = 1 m².
    marge = ajouter("Fond : marge de coupe des lés",
                    f0(fond.nLes, loc) + " lés × " + f2(e.Wf, loc) + " × " + f2(0.05, loc), fond.nLes * e.Wf * 0.05);
  }
  // The tolerance avoids a zero line when the overlap is already 0.10. With rec 0.08 and heights a
  // = 1.25 and b = 1.85, the line is 0.02 × 3.10 = 0.062 m².
  if (e.shape == "rect" && std::fabs(e.rec - 0.10) > 1e-12) {
    double a = e.h1 + e.pied, b = e.h2 + e.pied;
    norme = ajouter("Parois de largeur : recouvrement normé des angles",
                    "(" + f2(0.10, loc) + " − " + f2(e.rec, loc) + ") × (" + f2(a, loc) + " + " + f2(b, loc) + ")",
                    (0.10 - e.rec) * (a + b));
  }
  std::string bandes = "bandes de " + f2(e.W, loc) + " coupées à H + " + f0(arrondiJs(e.pied * 100), loc) +
                       " cm pied, accroche comprise : ";
  for (size_t i = 0; i < murs.bandes.size(); ++i)
    bandes += (i ? ", " : "") + rang(i) + " bande " + f2(murs.bandes[i], loc) + " m";
  // Uses the total length, not the sum of the listed ranks, because bandesMurs stops listing ranks
  // at its cap but keeps counting their length.
  ajouter("Parois", bandes, e.W * murs.longueurTotale);
  double hauteur = std::max(e.h1, e.h2) + e.pied;
  double angles = e.nAngles * e.rec * hauteur;
  if (angles > 0)
    ajouter("Recouvrements des angles verticaux",
            f0(e.nAngles, loc) + " × " + f2(e.rec, loc) + " × " + f2(hauteur, loc), angles);

  double Se = 0, SeFond = 0, SeForf = 0, SeAD = 0, SeADForf = 0, zfond = 0;
  for (const auto& l : e.lignes) {
    // Read before the filter below, so lines that are not elements also bring their floor share.
    if (!l.ad) zfond += l.zfond;
    // Lines flagged decoupe are left out here because the packings bring their own surface further
    // down.
    if (!l.item || l.decoupe) continue;
    if (l.ad) {
      SeAD += l.m2;
      if (l.forf) SeADForf += l.m2;
    } else {
      Se += l.m2;
      if (l.zoneFond) SeFond += l.m2;
      if (l.forf) SeForf += l.m2;
    }
  }
  if (Se > 0) ajouter("Éléments (lisse)", f2(Se, loc) + " × " + f2(k, loc) + " façonnage", Se * k);

  double decoupes = 0, decoupesFond = 0, decoupesAD = 0;
  for (const auto& d : e.decoupes) {
    // Anti-slip packings count in matAD alone and get no line.
    if (d.groupe == "ad") {
      decoupesAD += d.m2;
      continue;
    }
    decoupes += d.m2;
    if (d.groupe == "fond") decoupesFond += d.m2;
    LigneMatiere l = ligneDecoupe(d, e.memeMembrane, loc);
    ajouter(l.label, l.formula, l.m2);
  }

  // Must run before the waste line is added, or the waste would be counted in its own base.
  for (const auto& l : r.mat) r.sousTotal += l.m2;
  ajouter("Chutes et imprévus", f0(e.chutes, loc) + " % du sous-total " + f2(r.sousTotal, loc),
          r.sousTotal * e.chutes / 100);

  r.matLisse = fini(r.sousTotal * x);
  r.matAD = fini(SeAD * k * x + decoupesAD * x);
  // The element and packing amounts here are the floor part of sums already in the subtotal;
  // matMurs is the remainder, so the two always add up to matLisse.
  r.matFond = fini((fond.U + banquettes + marge + zfond + k * SeFond + decoupesFond) * x);
  r.matMurs = r.matLisse - r.matFond;
  // Takes bench strips, cutting margin, corner overlap, forf elements and packings out of the
  // base. With a subtotal of 100, 3 for strips and margin, 5.5 for forf elements, 6 for packings
  // and x = 1.10, it gives 85.5 × 1.10 = 94.05. It never drops below 0.
  r.baseMatiere = fini(std::max(0.0, (r.sousTotal - banquettes - marge - norme - k * SeForf - decoupes) * x +
                                         (SeAD - SeADForf) * k * x));
  return r;
}

// Keeps the order of the list. Working on the underlying array allows one reservation up front,
// and each reference o is used only until the next element is added.
Json matJson(const std::vector<LigneMatiere>& mat) {
  Json a = Json::array();
  auto& v = a.get_ref<Json::array_t&>();
  v.reserve(mat.size());
  for (const auto& l : mat) {
    Json& o = v.emplace_back(sortie::objet());
    o.get_ref<Json::object_t&>().reserve(3);
    sortie::poser(o, "label", l.label);
    sortie::poser(o, "formula", l.formula);
    sortie::poser(o, "m2", l.m2);
  }
  return a;
}

}  // namespace qv
