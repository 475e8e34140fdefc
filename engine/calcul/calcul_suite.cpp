// Second half of the calculation, run once the measured part has written its
// fields of `calcul`: strips and laying direction, material, rolls, supplies
// and the priced quote. Takes the typed record and the measured part's typed
// results; writes only the fields it owns.
#include "calcul_suite.hpp"

#include <algorithm>
#include <cmath>
#include <set>

#include "arrondis.hpp"
#include "bandes.hpp"
#include "catalogue.hpp"
#include "devis.hpp"
#include "devis_json.hpp"
#include "devis_saisie.hpp"
#include "nombres.hpp"
#include "pose.hpp"
#include "projet.hpp"
#include "profil.hpp"
#include "profil_diamant.hpp"
#include "rouleaux.hpp"

namespace qv {

namespace {

// Bench footprints on the floor, developed along the length. Figures read as
// from `calcul.plages` (one that is not finite as 0).
std::vector<Empreinte> empreintesBanquettes(const Implantation& im, const Profil& pr) {
  // In the footprints x runs along the developed floor and y across the width. Only a rectangle
  // yields any; another shape returns an empty list.
  std::vector<Empreinte> r;
  if (pr.forme != "rect") return r;
  for (const Plage& b : im.plages) {
    if (!b.implantee) continue;
    double lb = fini(b.lb);
    if (!(lb > 0.005)) continue;
    for (const auto& [m0, m1] : b.morceaux) {
      double s0 = fini(m0), s1 = fini(m1);
      // Pieces of 5 mm or less are dropped, as are benches that narrow; a bound that is not finite
      // has already become 0 here.
      if (!(s1 - s0 > 0.005)) continue;
      Empreinte e;
      if (b.paroi == "larg") {
        e.x0 = 0, e.x1 = pr.developpe(0, lb), e.y0 = s0, e.y1 = s1;
      } else {
        e.x0 = pr.developpe(0, s0), e.x1 = pr.developpe(0, s1);
        // With a width of 4 and a bench of 0.5, "longg" occupies y 3.5 to 4, and the remaining
        // case y 0 to 0.5.
        if (b.paroi == "longg") e.y0 = pr.l - lb, e.y1 = pr.l;
        else e.y0 = 0, e.y1 = lb;
      }
      r.push_back(e);
    }
  }
  return r;
}

// Area of the first line of that label.
double aireLigne(const std::vector<LigneReleve>& lignes, const char* label) {
  for (const auto& l : lignes)
    if (l.label == label) return fini(l.m2);
  return 0;
}

Json fondDetJson(const ResultatFond& f) {
  Json a = Json::array();
  auto& v = a.get_ref<Json::array_t&>();
  // Each object is built in place inside the array; the reference stays good because nothing is
  // added to the array until the next turn.
  v.reserve(f.det.size());
  for (const auto& d : f.det) {
    Json& o = v.emplace_back(sortie::objet());
    o.get_ref<Json::object_t&>().reserve(4);
    sortie::poser(o, "lg", d.lg);
    sortie::poser(o, "w", d.w);
    sortie::poser(o, "nom", d.nom);
    sortie::poser(o, "note", d.note);
  }
  return a;
}

Json banquettesJson(const ResultatFond& f) {
  Json a = Json::array();
  auto& v = a.get_ref<Json::array_t&>();
  v.reserve(f.banquettes.size());
  for (const auto& b : f.banquettes) {
    Json& o = v.emplace_back(sortie::objet());
    o.get_ref<Json::object_t&>().reserve(6);
    sortie::poser(o, "lg", b.lg);
    sortie::poser(o, "debut", b.debut);
    sortie::poser(o, "w", b.w);
    sortie::poser(o, "d0", b.d0);
    sortie::poser(o, "d1", b.d1);
    sortie::poser(o, "deduite", b.deduite);
  }
  return a;
}

std::string langueCourte(const std::string& lang) { return langueNormalisee(lang); }

// Laid-area mode without a cut outline: the used m² per zone stand in, when
// the pool has its dimensions; otherwise the quote cannot be made.
struct Pose {
  // The areas mean something only when `active` is set and `incomplet` is not. `consommees` names
  // the zones whose area went into these figures.
  bool active = false, incomplet = false;
  double murs = 0, fond = 0, ad = 0;
  std::set<std::string> consommees;
};

// Tries the sources in order: areas already written by ecrirePose, then the material areas. It
// stops as incomplete when the outline is incomplete or a needed dimension is missing. When the
// membrane is not supplied, or not sold by laid area, the result stays inactive with all areas at
// 0.
Pose surfacesPose(const Projet& pj, const PoseRetenue& retenue, const Profil& pr, const ResultatMatiere& m) {
  Pose p;
  if (!pj.options.fournir || pj.options.memb != "posee") return p;
  p.active = true;
  if (retenue.ecrite && !retenue.incomplet) {
    p.murs = retenue.murs;
    p.fond = retenue.fond;
    p.ad = retenue.ad;
    p.consommees = retenue.automatiques;
    return p;
  }
  if (retenue.incomplet) {
    p.incomplet = true;
    return p;
  }
  // A free shape has its dimensions when it was measured with some: the
  // perimeter and floor area the measurement took (their defaults when not typed).
  bool cotes = pr.forme == "libre" ? pj.bassin.P.v > 0 && pj.bassin.S.v > 0 && (pr.plat() || pr.L > 0)
                                   : pr.L > 0 && pr.l > 0;
  // Written as negated comparisons so that a NaN also counts as missing. The "ad" area is not
  // required: a pool without any is still complete.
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

// The steps feed one another: floor strips and wall bands first, then material, then rolls and
// supplies, then the quote. The measured part must already be in `calcul`, since the fields found
// there are completed and some are kept. Nothing is written from the local results until the end,
// apart from what ecrirePose puts in.
void calculSuite(const Projet& pj, const ResultatMesure& rm, Json& calcul, const OptionsCalcul& opts,
                 std::optional<ResultatBandes>* bandes) {
  if (!calcul.is_object()) calcul = Json::object();
  if (!calcul.contains("warns") || !calcul["warns"].is_array()) calcul["warns"] = Json::array();
  // Messages gather here and are appended at the very end, so they follow those the measured part
  // left in `calcul`.
  std::vector<std::string> warns;
  const Json& projet = pj.json();
  const std::string& loc = opts.loc;
  auto f2 = [&loc](double v) { return formatNombre(v, loc, 2); };

  // ---- Inputs: profile, membranes, laying values -------------------------------
  // Figures as the measurement resolved them; one that is not finite counts as 0.
  const Profil& pr = rm.pr;
  const Diamant& dm = rm.dm;
  const MarcheSecu& ms = rm.ms;
  const ChoixZone& zMurs = pj.membranes.murs;
  const ChoixZone& zFond = pj.membranes.fond;
  const double W = fini(rm.W), Wf = fini(rm.Wf), rec = fini(rm.rec), pied = fini(rm.pied);
  const double deb = fini(rm.deb), acc = fini(rm.acc);
  const double rouleau = pj.membranes.rouleau.v;
  const bool meme = pj.membranes.meme;
  for (const auto* z : {&zMurs, &zFond}) {
    // With one membrane for both zones the floor's own choice is not looked up, so a leftover
    // range there raises no message.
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
                                 cotesOccupes(pr, pj.elements.liste, ms, rm.im));
  const double P = fini(rm.P);
  EntreesFond ef;
  ef.shape = pr.forme;
  ef.prof = pr;
  ef.Wf = Wf, ef.rec = rec, ef.deb = deb;
  ef.motifImpose = regles.fond.motifImpose;
  ef.fondInv = pj.pose.fondInv;
  ef.inversionRefusee = regles.inversionRefusee;
  ef.banquettes = empreintesBanquettes(rm.im, pr);
  ef.diamant = dm.actif() && (pr.forme == "rect" || pr.forme == "ovale");
  ef.dia = dm;
  if (ef.diamant && pr.forme == "ovale") {
    auto champ = champDiamantOvale(pr, dm);
    // The field is copied into the closure, which outlives this block. If no field can be built
    // the floor is laid out as if it had no diamond, and ecrirePose later receives that same
    // lowered flag.
    if (champ) ef.profondeur = [champ](double x, double y) { return champ->profondeur(x, y); };
    else ef.diamant = false;
  } else if (ef.diamant) {
    // Captured by reference: `pr` and `dm` belong to `rm`, which lasts for the whole call.
    ef.profondeur = [&pr, &dm](double x, double y) { return profondeurDiamantRect(pr, dm, x, y); };
  }
  // Found by its exact label; if the measurement has no such line the area is 0.
  ef.aireFond = aireLigne(rm.lignes, "Fond");
  ef.P = P;
  ResultatFond fond = calculerFond(ef, loc, warns);

  std::vector<PanMur> pans;
  pans.reserve(rm.pans.size());
  for (const auto& p : rm.pans) pans.push_back(panMur(p, pr));
  ResultatMurs murs = bandesMurs(pans, W, rec, pied);

  EntreesMatiere em;
  em.shape = pr.forme;
  em.W = W, em.Wf = Wf, em.rec = rec, em.pied = pied, em.h1 = pr.h1, em.h2 = pr.h2;
  em.nAngles = fini(rm.nAngles);
  em.faconnage = pj.pose.faconnage.v;
  em.chutes = pj.pose.chutes.v;
  em.memeMembrane = meme;
  em.lignes = lignesMesurees(rm.lignes);
  em.decoupes = decoupesDe(rm.decoupes);
  // Needs both the floor strips and the wall bands, so it cannot move above either of them.
  ResultatMatiere mat = calculerMatiere(em, fond, murs, loc);

  if (pr.forme != "rect" && rouleau > 0 && P > rouleau)
    warns.push_back("Le périmètre (" + f2(P) + " m) dépasse la longueur d’un rouleau : prévoir des raccords verticaux.");

  // ---- Rolls and supplies --------------------------------------------------------
  EntreesRouleaux er;
  er.murs = zMurs, er.fond = zFond, er.W = W, er.Wf = Wf, er.rouleau = rouleau;
  // A floor roll length that was not given is passed as 0, not as the default length.
  er.rouleauF = pj.membranes.rouleauF.donnee() ? pj.membranes.rouleauF.lu : 0;
  er.matLisse = mat.matLisse, er.matMurs = mat.matMurs, er.matFond = mat.matFond;
  ResultatRouleaux rl = calculerRouleaux(er);

  double netPose = 0;
  for (const auto& l : em.lignes)
    if (!l.forf) netPose += l.m2;
  // Both sums leave out `forf` lines; this one also leaves out `mask` lines. With 40 plain, 30
  // marked `mask` and 5 marked `forf`, netPose is 70 and baseNet is 40.
  double baseNet = 0;
  for (const auto& l : em.lignes)
    if (!l.forf && !l.mask) baseNet += l.m2;
  const OptionsProjet& o = pj.options;
  EntreesFournitures efo;
  efo.P = P;
  efo.pente = fini(penteRampe(pr));
  efo.fixLen = fini(longueurARiveter(pj.bassin, pr));
  efo.netPose = netPose;
  efo.fondSeams = fond.seams;
  efo.nR = pr.forme == "rect" && pj.bassin.angles == "arrondi" ? 4 : 0;
  efo.rails = o.rails;
  efo.accroche = pj.pose.accroche;
  efo.hungType = pj.pose.hungType;
  efo.jonc = pj.fournitures.jonc;
  // The wall colour's name as typed: no name chooses no cord by colour.
  efo.colorisMurs = saisie::texte(projet, "coloris");
  efo.feutre = o.feutre;
  efo.feutreType = pj.fournitures.feutreType;
  efo.bab = pj.fournitures.bab;
  efo.pvcliq = pj.fournitures.pvcliq;
  efo.fab = fabProjet(projet);
  efo.fondMeme = pj.membranes.fondMeme;
  if (pj.fournitures.pvcCol) efo.pvcCol = *pj.fournitures.pvcCol;
  efo.gMurs = zMurs.g, efo.cMurs = zMurs.c, efo.gFond = zFond.g, efo.cFond = zFond.c;
  efo.pose = pj.pose.pose;
  efo.lang = langueCourte(opts.lang);
  std::vector<LigneFourniture> rows = lignesFournitures(efo, warns);

  // ---- Quote -----------------------------------------------------------------------
  if (!pj.prix.tarifs.presente())
    warns.push_back("Grille de tarifs absente : les prix de pose et de fourniture sont comptés à 0.");
  ContextePose cxPose{pr, ef.diamant, ms.active, W, Wf, rec, pied, deb, rouleau, er.rouleauF, regles, fond.sens,
                      mat.matMurs, mat.matFond, mat.matAD, em.faconnage, em.chutes, efo.lang};
  // Must run before surfacesPose, which works from its answer, and before the result section,
  // which fills surfacesPose and libresPose only where `calcul` does not hold them yet.
  const PoseRetenue retenue = ecrirePose(pj, MesurePose{dm, rm.pans, rm.im, rm.hAuto, rm.jAuto, rm.lignes}, calcul, cxPose);
  Pose pose = surfacesPose(pj, retenue, pr, mat);
  LecteurPrix prix(pj.prix, loc, warns);
  EntreesDevis ed;
  ed.lang = efo.lang, ed.loc = loc;
  ed.forme = pr.forme;
  ed.fondPlat = pr.plat();
  ed.diamant = dm.demande && dm.actif();
  ed.P = P, ed.netPose = netPose, ed.baseNet = baseNet, ed.baseMatiere = mat.baseMatiere;
  ed.marches = marchesPosees(pj.elements.liste);
  // Any zone other than "Fond" counts as walls, so "Murs et fond" with 3 rolls sets rouleauxMurs
  // to 3 and leaves rouleauxFond alone.
  for (const auto& [zone, n] : opts.calepinage) {
    if (zone == "Fond") ed.rouleauxFond = n;
    else ed.rouleauxMurs = n;
  }
  ed.sameMemb = rl.sameMemb;
  ed.murs = zMurs, ed.fond = zFond;
  ed.W = W, ed.Wf = Wf, ed.rouleau = rouleau;
  // The second zone exists only when the floor is counted apart from the walls; with a single zone
  // the default roll length serves.
  ed.rlFond = rl.zones.size() > 1 ? rl.zones[1].rl : rouleau;
  ed.matLisse = mat.matLisse, ed.matMurs = mat.matMurs, ed.matFond = mat.matFond, ed.matAD = mat.matAD;
  ed.surfacesPose = pose.active && !pose.incomplet;
  ed.poseMurs = pose.murs, ed.poseFond = pose.fond, ed.poseAD = pose.ad;
  ed.poseIncomplet = pose.incomplet;
  ed.zonesConsommees = pose.consommees;
  std::vector<LigneDevis> devis = lignesPoseEtMembrane(pj, ed, prix, warns);
  // Computed while `devis` holds only the laying and membrane lines, then placed among the supply
  // rows. Those rows must be finished before they join the quote, and the sale price must be
  // applied before the totals, which would otherwise add up the earlier prices.
  auto eco = ecocontribution(devis, ed);
  poserEcocontribution(rows, eco.first, eco.second);
  finirFournitures(rows, pj, prix, warns);
  ajouterFournituresEtExtras(devis, rows, pj.prix, prix);
  // An incomplete laid area empties the whole quote rather than leaving a partial total. The
  // supply rows were finished before this and still appear in accRows.
  if (pose.incomplet) devis.clear();
  appliquerPrixVente(devis, pj.prix, prix);
  Totaux tot = totaux(devis, pj.prix.tva, loc, warns);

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
      // The larger count wins in each zone: 2 counted and 3 planned add 3, while 3 counted and 2
      // planned add 3 yet show 2 for the plan. A zone absent from the plan uses its own count for
      // both.
      total += std::max(n, plan);
    }
    calcul["rollsCalepinage"] = total;
  }
  calcul["rollM2"] = rl.rollM2;
  calcul["accRows"] = accRowsJson(rows);
  // This reference points inside `calcul`. Adding a new key to `calcul` while it is in use could
  // move the object it refers to, so every calep field is written before the next `calcul` field.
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
  // Not read below: handed on whole.
  if (bandes) *bandes = ResultatBandes{std::move(regles), std::move(fond), std::move(rl), mat.matAD};
  calcul["devis"] = devisJson(devis);
  // Built from the JSON lines just stored, so it must follow that assignment.
  calcul["devisSections"] = sectionsDevis(calcul["devis"]);
  // The quote's base is either the net measured area or the material base, as the price settings
  // choose.
  calcul["baseM2"] = pj.prix.baseNet ? baseNet : mat.baseMatiere;
  calcul["totalHT"] = tot.totalHT;
  calcul["total"] = tot.totalHT;
  calcul["tva"] = tot.tva;
  calcul["ttc"] = tot.ttc;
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
