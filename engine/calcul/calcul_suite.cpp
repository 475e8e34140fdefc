// Second half of the calculation, run once the measured part has filled
// `calcul`: strips and laying direction, material, rolls, supplies and the
// priced quote. Reads the record and the measured result, writes only the
// fields it owns.
#include "calcul_suite.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "arrondis.hpp"
#include "bandes.hpp"
#include "catalogue.hpp"
#include "devis.hpp"
#include "devis_saisie.hpp"
#include "elements.hpp"
#include "forme.hpp"
#include "nombres.hpp"
#include "options.hpp"
#include "pose.hpp"
#include "profil.hpp"
#include "profil_diamant.hpp"
#include "projet.hpp"
#include "rouleaux.hpp"

namespace qv {

namespace {

const Json& sous(const Json& o, const char* cle) {
  static const Json nul;
  const Json* v = saisie::champ(o, cle);
  return v ? *v : nul;
}

// Diamond pit and safety step as the floor profile resolved them (`calcul.prof`).
Diamant diamantDe(const Json& prof) {
  Diamant dm;
  const Json& d = sous(prof, "diam");
  if (!d.is_object()) return dm;
  dm.demande = true;
  dm.d = saisie::nombre(d, "d");
  dm.fa = saisie::nombre(d, "fa");
  dm.r = saisie::nombre(d, "r");
  dm.de = saisie::nombre(d, "de");
  dm.rest = dm.d - dm.fa;
  dm.p = saisie::nombre(d, "p");
  dm.w = saisie::nombre(d, "w");
  dm.g = saisie::nombre(d, "g");
  dm.gd = saisie::nombre(d, "gd");
  return dm;
}

MarcheSecu marcheDe(const Json& prof) {
  MarcheSecu ms;
  const Json& m = sous(prof, "msec");
  if (!m.is_object()) return ms;
  ms.active = true;
  ms.mg = saisie::nombre(m, "mg");
  ms.md = saisie::nombre(m, "md");
  ms.mb = saisie::nombre(m, "mb");
  ms.s = saisie::nombre(m, "s");
  return ms;
}

// Bench footprints on the floor, developed along the length.
std::vector<Empreinte> empreintesBanquettes(const Json& projet, const Json& calcul, const Profil& pr) {
  std::vector<Empreinte> r;
  if (pr.forme != "rect") return r;
  const Json* plages = saisie::champ(calcul, "plages");
  if (!plages) plages = saisie::champ(sous(calcul, "calep"), "plages");
  Json calculees;
  if (!plages || !plages->is_array()) {
    const Json& items = sous(projet, "items");
    if (!items.is_array()) return r;
    std::vector<Element> elements;
    for (const auto& e : items) elements.push_back(lireElement(e));
    Implantation im = implanter(elements, std::min<size_t>(elements.size(), kElementsMax), pr);
    calculees = plagesJson(im);
    plages = &calculees;
  }
  for (const auto& b : *plages) {
    if (!saisie::vrai(b, "implantee")) continue;
    double lb = saisie::nombre(b, "lb");
    if (!(lb > 0.005)) continue;
    std::string paroi = saisie::texte(b, "paroi");
    const Json& morceaux = sous(b, "morceaux");
    if (!morceaux.is_array()) continue;
    for (const auto& m : morceaux) {
      if (!m.is_array() || m.size() < 2) continue;
      double s0 = lireNombre(m[0]), s1 = lireNombre(m[1]);
      if (!(s1 - s0 > 0.005)) continue;
      Empreinte e;
      if (paroi == "larg") {
        e.x0 = 0, e.x1 = pr.developpe(0, lb), e.y0 = s0, e.y1 = s1;
      } else {
        e.x0 = pr.developpe(0, s0), e.x1 = pr.developpe(0, s1);
        if (paroi == "longg") e.y0 = pr.l - lb, e.y1 = pr.l;
        else e.y0 = 0, e.y1 = lb;
      }
      r.push_back(e);
    }
  }
  return r;
}

double aireLigne(const Json& lines, const char* label) {
  if (!lines.is_array()) return 0;
  for (const auto& l : lines)
    if (saisie::texte(l, "label") == label) return fini(saisie::nombre(l, "m2"));
  return 0;
}

Json fondDetJson(const ResultatFond& f) {
  Json a = Json::array();
  for (const auto& d : f.det) a.push_back(Json{{"lg", d.lg}, {"w", d.w}, {"nom", d.nom}, {"note", d.note}});
  return a;
}

Json banquettesJson(const ResultatFond& f) {
  Json a = Json::array();
  for (const auto& b : f.banquettes)
    a.push_back(Json{{"lg", b.lg}, {"debut", b.debut}, {"w", b.w}, {"d0", b.d0}, {"d1", b.d1}, {"deduite", b.deduite}});
  return a;
}

std::string langueCourte(const std::string& lang) { return langueNormalisee(lang); }

// Laid-area mode without a cut outline: the used m² per zone stand in, when
// the pool has its dimensions; otherwise the quote cannot be made.
struct Pose {
  bool active = false, incomplet = false;
  double murs = 0, fond = 0, ad = 0;
  std::set<std::string> consommees;
};

Pose surfacesPose(const Json& projet, const Json& calcul, const Profil& pr, const ResultatMatiere& m) {
  Pose p;
  const OptionsProjet opts = lireOptions(projet);
  if (!opts.fournir || opts.memb != "posee") return p;
  p.active = true;
  const Json& s = sous(calcul, "surfacesPose");
  if (s.is_object()) {
    p.murs = saisie::nombre(s, "murs");
    p.fond = saisie::nombre(s, "fond");
    p.ad = saisie::nombre(s, "ad");
    const Json& libres = sous(calcul, "libresPose");
    if (libres.is_array())
      for (const auto& e : libres)
        if (saisie::vrai(e, "automatique") && !sous(e, "qte").is_null()) p.consommees.insert(saisie::texte(e, "zone"));
    return p;
  }
  if (saisie::vrai(calcul, "devisPoseIncomplet")) {
    p.incomplet = true;
    return p;
  }
  bool cotes = pr.forme == "libre"
                   ? saisie::nombre(projet, "P") > 0 && saisie::nombre(projet, "S") > 0 && (pr.plat() || pr.L > 0)
                   : pr.L > 0 && pr.l > 0;
  if (!cotes || !(pr.h1 > 0) || !(pr.h2 > 0) || !(m.matMurs > 0) || !(m.matFond > 0)) {
    p.incomplet = true;
    return p;
  }
  p.murs = m.matMurs;
  p.fond = m.matFond;
  p.ad = m.matAD;
  p.consommees = {"murs", "fond"};
  if (m.matAD > 0) p.consommees.insert("ad");
  return p;
}

}  // namespace

void calculSuite(const Json& projet, Json& calcul, const OptionsCalcul& opts) {
  if (!calcul.is_object()) calcul = Json::object();
  if (!calcul.contains("warns") || !calcul["warns"].is_array()) calcul["warns"] = Json::array();
  std::vector<std::string> warns;
  const std::string& loc = opts.loc;
  auto f2 = [&loc](double v) { return formatNombre(v, loc, 2); };

  // ---- Inputs: profile, membranes, laying values -------------------------------
  const Json& prof = sous(calcul, "prof");
  Profil pr = profilDepuis(prof);
  Diamant dm = diamantDe(prof);
  MarcheSecu ms = marcheDe(prof);
  ChoixZone zMurs = choixZone(projet, "murs"), zFond = choixZone(projet, "fond");
  // Roll widths and allowances as the measured part read them (bounded there).
  const Json& calep0 = sous(calcul, "calep");
  auto valeur = [&](const char* cle, double v) { return saisie::champ(calep0, cle) ? fini(saisie::nombre(calep0, cle)) : v; };
  double W = valeur("W", fini(lireTexte(zMurs.lz))), Wf = valeur("Wf", fini(lireTexte(zFond.lz)));
  double rec = valeur("rec", saisie::nombre(projet, "recouv", 5) / 100);
  double pied = valeur("pied", saisie::nombre(projet, "pied", 10) / 100);
  double deb = valeur("deb", saisie::nombre(projet, "debFond", 0) / 100);
  double acc = valeur("acc", saisie::nombre(projet, "accCm", 1) / 100);
  double rouleau = saisie::nombre(projet, "rouleau", 25);
  bool meme = memeMembrane(zMurs, zFond);
  for (const auto* z : {&zMurs, &zFond}) {
    if (z == &zFond && meme) break;
    if (!z->g.empty() && !catalogue().gamme(z->g))
      warns.push_back("La gamme « " + z->g + " » n’est pas au catalogue : la membrane " +
                      (z == &zMurs ? "des murs" : "du fond") + " est comptée comme une autre membrane.");
  }
  if (!(rouleau > 0))
    warns.push_back("Indiquez la longueur du rouleau : le nombre de rouleaux n’est pas calculé.");
  else if (rouleau <= rec)
    warns.push_back("La longueur du rouleau (" + f2(rouleau) + " m) ne dépasse pas le recouvrement entre lés (" +
                    f2(rec) + " m) : vérifiez la longueur du rouleau.");

  // ---- Laying direction, floor, walls, material --------------------------------
  ReglesSens regles = reglesSens(sensCoupe::statut(zMurs), sensCoupe::statut(zFond),
                                 sensCoupe::statut(sensCoupe::choixAd(projet)),
                                 cotesOccupes(projet, ms, sous(calcul, "placement"), sous(calcul, "plages")));
  const Json& lines = sous(calcul, "lines");
  EntreesFond ef;
  ef.shape = pr.forme;
  ef.prof = pr;
  ef.Wf = Wf, ef.rec = rec, ef.deb = deb;
  ef.motifImpose = regles.fond.motifImpose;
  ef.fondInv = saisie::vrai(projet, "fondInv");
  ef.inversionRefusee = regles.inversionRefusee;
  ef.banquettes = empreintesBanquettes(projet, calcul, pr);
  ef.diamant = dm.actif() && (pr.forme == "rect" || pr.forme == "ovale");
  ef.dia = dm;
  if (ef.diamant && pr.forme == "ovale") {
    auto champ = champDiamantOvale(prof);
    if (champ) ef.profondeur = [champ](double x, double y) { return champ->profondeur(x, y); };
    else ef.diamant = false;
  } else if (ef.diamant) {
    ef.profondeur = [&pr, &dm](double x, double y) { return profondeurDiamantRect(pr, dm, x, y); };
  }
  ef.aireFond = aireLigne(lines, "Fond");
  ef.P = fini(saisie::nombre(calcul, "P"));
  ResultatFond fond = calculerFond(ef, loc, warns);

  std::vector<PanMur> pans;
  const Json& pansJson = sous(sous(calcul, "calep"), "pans");
  if (pansJson.is_array())
    for (const auto& p : pansJson) pans.push_back(panMur(p, pr));
  ResultatMurs murs = bandesMurs(pans, W, rec, pied);

  EntreesMatiere em;
  em.shape = pr.forme;
  em.W = W, em.Wf = Wf, em.rec = rec, em.pied = pied, em.h1 = pr.h1, em.h2 = pr.h2;
  em.nAngles = fini(saisie::nombre(calcul, "nAngles"));
  em.faconnage = saisie::nombre(projet, "faconnage", 0);
  em.chutes = saisie::nombre(projet, "chutes", 5);
  em.memeMembrane = meme;
  em.lignes = lignesMesurees(lines);
  const Json* dec = saisie::champ(calcul, "decoupes");
  if (!dec) dec = saisie::champ(sous(calcul, "calep"), "decoupes");
  if (dec) em.decoupes = decoupesDe(*dec);
  ResultatMatiere mat = calculerMatiere(em, fond, murs, loc);

  double P = fini(saisie::nombre(calcul, "P"));
  if (pr.forme != "rect" && rouleau > 0 && P > rouleau)
    warns.push_back("Le périmètre (" + f2(P) + " m) dépasse la longueur d’un rouleau : prévoir des raccords verticaux.");

  // ---- Rolls and supplies --------------------------------------------------------
  EntreesRouleaux er;
  er.murs = zMurs, er.fond = zFond, er.W = W, er.Wf = Wf, er.rouleau = rouleau;
  er.rouleauF = saisie::defini(projet, "rouleauF") ? saisie::nombre(projet, "rouleauF") : 0;
  er.matLisse = mat.matLisse, er.matMurs = mat.matMurs, er.matFond = mat.matFond;
  ResultatRouleaux rl = calculerRouleaux(er);

  double netPose = 0;
  for (const auto& l : em.lignes)
    if (!l.forf) netPose += l.m2;
  double baseNet = 0;
  for (const auto& l : em.lignes)
    if (!l.forf && !l.mask) baseNet += l.m2;
  const OptionsProjet o = lireOptions(projet);
  EntreesFournitures efo;
  efo.P = P;
  efo.pente = fini(saisie::nombre(prof, "pente"));
  efo.fixLen = fini(saisie::nombre(prof, "fixLen"));
  efo.netPose = netPose;
  efo.fondSeams = fond.seams;
  efo.nR = pr.forme == "rect" && saisie::texte(projet, "angles") == "arrondi" ? 4 : 0;
  efo.rails = o.rails;
  efo.accroche = saisie::texte(projet, "accroche", "tole");
  efo.hungType = saisie::texte(projet, "hungType", "159761");
  efo.jonc = saisie::texte(projet, "jonc", "auto");
  efo.colorisMurs = saisie::texte(projet, "coloris");
  efo.feutre = o.feutre;
  efo.feutreType = saisie::texte(projet, "feutreType", "Feutre270grs");
  efo.bab = saisie::vrai(projet, "bab");
  efo.pvcliq = saisie::texte(projet, "pvcliq", "auto");
  efo.fab = fabProjet(projet);
  efo.fondMeme = saisie::pasFaux(projet, "fondMeme");
  efo.pvcCol = sous(projet, "pvcCol");
  efo.gMurs = zMurs.g, efo.cMurs = zMurs.c, efo.gFond = zFond.g, efo.cFond = zFond.c;
  efo.pose = saisie::texte(projet, "pose", "tension");
  efo.lang = langueCourte(opts.lang);
  std::vector<LigneFourniture> rows = lignesFournitures(efo, warns);

  // ---- Quote -----------------------------------------------------------------------
  if (!saisie::champ(projet, "tarifs") || !sous(projet, "tarifs").is_object())
    warns.push_back("Grille de tarifs absente : les prix de pose et de fourniture sont comptés à 0.");
  ContextePose cxPose{pr, ef.diamant, ms.active, W, Wf, rec, pied, deb, rouleau, er.rouleauF, regles, fond.sens,
                      mat.matMurs, mat.matFond, mat.matAD, em.faconnage, em.chutes, efo.lang};
  ecrirePose(projet, calcul, cxPose);
  Pose pose = surfacesPose(projet, calcul, pr, mat);
  LecteurPrix prix(projet, loc, warns);
  EntreesDevis ed;
  ed.lang = efo.lang, ed.loc = loc;
  ed.forme = pr.forme;
  ed.fondPlat = pr.plat();
  ed.diamant = dm.demande && dm.actif();
  ed.P = P, ed.netPose = netPose, ed.baseNet = baseNet, ed.baseMatiere = mat.baseMatiere;
  ed.marches = marchesPosees(sous(projet, "items"));
  for (const auto& [zone, n] : opts.calepinage) {
    if (zone == "Fond") ed.rouleauxFond = n;
    else ed.rouleauxMurs = n;
  }
  ed.sameMemb = rl.sameMemb;
  ed.murs = zMurs, ed.fond = zFond;
  ed.W = W, ed.Wf = Wf, ed.rouleau = rouleau;
  ed.rlFond = rl.zones.size() > 1 ? rl.zones[1].rl : rouleau;
  ed.matLisse = mat.matLisse, ed.matMurs = mat.matMurs, ed.matFond = mat.matFond, ed.matAD = mat.matAD;
  ed.surfacesPose = pose.active && !pose.incomplet;
  ed.poseMurs = pose.murs, ed.poseFond = pose.fond, ed.poseAD = pose.ad;
  ed.poseIncomplet = pose.incomplet;
  ed.zonesConsommees = pose.consommees;
  std::vector<LigneDevis> devis = lignesPoseEtMembrane(projet, ed, prix, warns);
  auto eco = ecocontribution(devis, ed);
  poserEcocontribution(rows, eco.first, eco.second);
  finirFournitures(rows, projet, prix, warns);
  ajouterFournituresEtExtras(devis, rows, projet, prix);
  if (pose.incomplet) devis.clear();
  appliquerPrixVente(devis, projet, prix);
  Totaux tot = totaux(devis, projet, loc, warns);

  // ---- Result ------------------------------------------------------------------------
  calcul["W"] = W;
  calcul["mat"] = matJson(mat.mat);
  calcul["fondSeams"] = fond.seams;
  calcul["matLisse"] = mat.matLisse;
  calcul["matAD"] = mat.matAD;
  calcul["matMurs"] = mat.matMurs;
  calcul["matFond"] = mat.matFond;
  calcul["sameMemb"] = rl.sameMemb;
  calcul["rollsInfo"] = rollsInfoJson(rl);
  calcul["rolls"] = rl.rolls;
  calcul["rollsN"] = rl.rollsN;
  if (!opts.calepinage.empty()) {
    // The zone's own count stays; what the cut needs comes beside it.
    double total = 0;
    for (size_t i = 0; i < rl.zones.size(); ++i) {
      const double n = plafondCompte(rl.zones[i].rolls, 0);
      auto it = opts.calepinage.find(rl.zones[i].zone);
      const double plan = it == opts.calepinage.end() ? n : it->second;
      calcul["rollsInfo"][i]["calepinage"] = plan;
      total += std::max(n, plan);
    }
    calcul["rollsCalepinage"] = total;
  }
  calcul["rollM2"] = rl.rollM2;
  calcul["accRows"] = accRowsJson(rows);
  Json& calep = calcul["calep"];
  if (!calep.is_object()) calep = Json::object();
  calep["reglesSensCoupe"] = reglesSensJson(regles);
  calep["fondLes"] = fond.les;
  calep["fondDet"] = fondDetJson(fond);
  calep["fondSens"] = fond.sens;
  if (!fond.banquettes.empty()) calep["fondLesBanquettes"] = banquettesJson(fond);
  calep["W"] = W;
  calep["Wf"] = Wf;
  calep["rec"] = rec;
  calep["pied"] = pied;
  if (!calep.contains("acc")) calep["acc"] = acc;
  if (!calep.contains("deb")) calep["deb"] = deb;
  calcul["devis"] = devisJson(devis);
  calcul["devisSections"] = sectionsDevis(calcul["devis"]);
  calcul["baseM2"] = saisie::texte(projet, "base") == "net" ? baseNet : mat.baseMatiere;
  calcul["totalHT"] = tot.totalHT;
  calcul["total"] = tot.totalHT;
  calcul["tva"] = tot.tva;
  calcul["ttc"] = tot.ttc;
  if (!calcul.contains("nEsc")) {
    double n = 0;
    const Json& items = sous(projet, "items");
    if (items.is_array())
      for (const auto& it : items) {
        std::string t = saisie::texte(it, "type");
        if (t == "droit" || t == "poly" || t == "angle" || t == "roman" || t == "droitExt" || t == "romanExt") ++n;
      }
    calcul["nEsc"] = n;
  }
  calcul["devisPoseIncomplet"] = pose.incomplet;
  if (!calcul.contains("surfacesPose")) {
    calcul["surfacesPose"] = pose.active && !pose.incomplet
                                 ? Json{{"murs", pose.murs}, {"fond", pose.fond}, {"ad", pose.ad}}
                                 : Json(nullptr);
  }
  if (!calcul.contains("libresPose")) {
    Json libres = Json::array();
    if (pose.active && !pose.incomplet)
      for (const auto& [zone, m2] : {std::pair<const char*, double>{"murs", pose.murs}, {"fond", pose.fond}, {"ad", pose.ad}})
        if (m2 > 0)
          libres.push_back(Json{{"zone", zone}, {"consomme", m2}, {"qte", m2}, {"automatique", true}});
    calcul["libresPose"] = libres;
  }
  for (auto& w : warns) calcul["warns"].push_back(w);
}

}  // namespace qv
