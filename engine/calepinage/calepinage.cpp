/*
 * Builds the cutting plan and writes it as JSON. Strips and wall bands come first, then bottom
 * bands and element pieces are grouped or placed, and packing comes last because it reads the
 * final strip lengths. Unless a variant is forced, construirePlan compares combinations of
 * grouping and pooling on a quick packing and fully packs the winner alone. A raw plan stops with
 * bands and pieces still waiting, and finirGroupe then emballerGroupe carry out the remaining
 * steps on a group. Warnings from packing gather in the plan's `avert`, not in the groups.
 */
#include "calepinage.hpp"

#include <cmath>

#include "calepinage_interne.hpp"
#include "nombres.hpp"

namespace qv {

using namespace calep;

namespace {

// What every variant shares: floor strips, wall bands (with the bottom bands
// set aside when grouping), their off-cuts in width, and the drawing. The
// three groups are all kept here (walls, floor, anti-slip), empty or not.
PlanCalep base(const EntreeCalep& e, const std::vector<Echantillons>& ech, bool regroupement) {
  PlanCalep plan;
  plan.regroupement = regroupement;
  plan.horsCal = e.horsCal;
  plan.groupes.resize(3);
  plan.groupes[0].info = e.murs;
  plan.groupes[1].info = e.fondG;
  plan.groupes[2].info = e.ad;
  // With a single membrane the floor strips go into the walls group, ahead of the wall bands, and
  // slot 1 receives nothing. Off-cuts refer to strips by index in their group, so strips already
  // there must keep their position.
  lesFond(e, plan.groupes[e.memeMembrane ? 0 : 1], plan);
  Json pans = Json::array();
  bandesParois(e, ech, plan.groupes[0], regroupement, plan, pans);

  Json dessin{{"nom", e.client}, {"rect", e.shape == "rect"}, {"L", e.L}, {"l", e.l}, {"W", e.W},
              {"rec", e.rec}, {"pied", e.pied}, {"pans", std::move(pans)}};
  // Floor strips are drawn for a plain rectangle only; other shapes and diamond layouts carry an
  // explicit null.
  if (e.shape == "rect" && e.diamant == 0 && !e.fond.empty()) {
    Json les = Json::array();
    for (const auto& lf : e.fond)
      les.push_back(Json{{"a", lf.debut}, {"e", lf.w}, {"d0", lf.d0}, {"d1", lf.d1}});
    dessin["fond"] = Json{{"sens", e.fondSens}, {"n", e.fond.size()}, {"L", e.L}, {"l", e.l}, {"Dv", e.Dv},
                          {"Wf", e.Wf}, {"les", les}};
  } else {
    dessin["fond"] = nullptr;
  }
  dessin["elts"] = e.elts;
  plan.dessin = std::move(dessin);
  return plan;
}

// Groups the bottom bands (unless raw) and places the element pieces: per
// element, or pooled, or (raw) left waiting in their group; then drops the
// groups left without anything.
void finirVariante(PlanCalep& plan, const EntreeCalep& e, bool mutualisation, bool brut) {
  plan.mutualisation = mutualisation;
  plan.brut = brut;
  auto& groupes = plan.groupes;
  // Slots are walls, floor, anti-slip. With a single membrane the floor slot points at the walls
  // group, so floor pieces share its strips and off-cuts. These pointers hold only until `groupes`
  // is replaced at the end.
  std::vector<GroupeCalep*> acces{&groupes[0], e.memeMembrane ? &groupes[0] : &groupes[1], &groupes[2]};
  if (!brut) regrouperBasses(groupes[0], e, plan);
  for (const auto& el : e.elements) {
    if (!brut && !mutualisation) {
      placerElement(el, acces, e, plan);
      continue;
    }
    for (const auto& p0 : el.pieces) {
      // Any group name other than "ad" or "fond" falls back to the walls.
      GroupeCalep* g = p0.groupe == "ad" ? acces[2] : p0.groupe == "fond" ? acces[1] : acces[0];
      // The split uses the roll width of the receiving group, so one element piece may join the
      // queue as several, each prefixed with its element's name and keeping that element's place
      // in the drawing.
      for (const auto& p : couperEnLes(p0, g->info.lz, e.rec, e, plan))
        g->pieces.push_back(PieceEnAttente{el.nom + " · " + p.nom, p.lg, p.w, p.tournable, plEl(el.i)});
    }
  }
  if (!brut)
    for (auto& g : groupes) placerMutualise(g, e, plan);
  std::vector<GroupeCalep> gardes;
  for (size_t i = 0; i < groupes.size(); ++i) {
    // Slot 1 was merged into slot 0 here. Once groups are dropped, a position no longer tells
    // which group it is; `info.k` does.
    if (i == 1 && e.memeMembrane) continue;
    GroupeCalep& g = groupes[i];
    if (g.les.empty() && g.basses.empty() && g.pieces.empty()) continue;
    gardes.push_back(std::move(g));
  }
  groupes = std::move(gardes);
}

// Totals over all groups of a variant; rolls decide, and length only separates equal roll counts.
struct Score {
  int rouleaux = 0;
  double longueur = 0;
};

// Scores with best fit on new rolls alone: outside pieces, the stock hook and the exact search
// play no part in choosing the variant.
Score noter(const PlanCalep& p) {
  Score s;
  for (const auto& g : p.groupes) {
    std::vector<double> lg;
    for (const auto& le : g.les) lg.push_back(le.lg), s.longueur += le.lg;
    s.rouleaux += meilleurAjustement(lg, g.info.RL).rouleauxAcheter();
  }
  return s;
}

// Turns packing indexes back into strips, so `les` must be in the order of the lengths that were
// packed. Strips are copied, which leaves the group's own list unplaced and usable for a second
// packing. Strips of 10 m and 6 m in one roll run from 0 to 10 and from 10 to 16, with `utilise`
// at 16.
std::vector<RouleauCalep> rouleauxDe(const Emballage& em, const std::vector<LeCalep>& les) {
  std::vector<RouleauCalep> sortie;
  for (const auto& b : em.bacs) {
    RouleauCalep r;
    r.lg = b.capacite;
    r.candidat = b.candidat;
    r.surMesure = b.surMesure;
    double x = 0;
    for (int i : b.articles) {
      LeCalep le = les[i];
      le.de = x;
      x += le.lg;
      le.a = x;
      r.les.push_back(std::move(le));
    }
    r.utilise = x;
    r.reste = b.reste;
    sortie.push_back(std::move(r));
  }
  return sortie;
}

// `surMesure` and `candidat` are written only when they apply. Candidate 0 is a real outside
// piece, hence the test against zero included.
Json rouleauJson(const RouleauCalep& r) {
  Json les = Json::array();
  for (const auto& le : r.les) les.push_back(leJson(le, true));
  Json j{{"lg", r.lg}, {"reste", r.reste}, {"les", les}, {"utilise", r.utilise}};
  if (r.surMesure) j["surMesure"] = true;
  if (r.candidat >= 0) j["candidat"] = r.candidat;
  return j;
}

Json rouleauxJson(const std::vector<RouleauCalep>& v) {
  Json a = Json::array();
  for (const auto& r : v) a.push_back(rouleauJson(r));
  return a;
}

}  // namespace

// Follows the order of finirVariante: bottom bands first, then the waiting pieces.
void finirGroupe(GroupeCalep& g, const EntreeCalep& e, PlanCalep& plan) {
  regrouperBasses(g, e, plan);
  placerMutualise(g, e, plan);
}

// Leaves `les` untouched and rebuilds every packing result, so a group can be packed again;
// warnings, however, are added to the plan at each call.
void emballerGroupe(GroupeCalep& g, const OptionsPlan& o, PlanCalep& plan, const EntreeCalep& e) {
  std::vector<double> lg;
  g.coupe = 0;
  for (const auto& le : g.les) lg.push_back(le.lg), g.coupe += le.lg;
  const double RL = g.info.RL;
  // The negated comparison also catches a NaN length, which `RL <= 0` would let through.
  if (!(RL > 0) && !lg.empty()) {
    plan.avert.push_back(g.info.zone + " : longueur de rouleau non renseignée, chaque lé compte pour un rouleau à sa longueur.");
  } else if (!(RL > e.rec) && !lg.empty()) {
    plan.avert.push_back(g.info.zone + " : rouleau de " + calep::f(e, RL) +
                         " m, pas plus long que le recouvrement (" + calep::f(e, e.rec) +
                         " m) : les lés plus longs ne peuvent pas être raccordés.");
  }
  // Emptied before the hook runs, since the hook may fill both lists itself.
  g.rolls.clear();
  g.stock.clear();
  bool parCrochet = o.stock && o.stock(g);
  Emballage em;
  if (!parCrochet) {
    auto it = o.candidats.find(g.info.cle);
    em = meilleurAjustement(lg, RL, it == o.candidats.end() ? std::vector<double>{} : it->second);
    // Outside pieces go to `stock` and new rolls to `rolls`; the waste summed below therefore
    // counts new rolls only.
    for (auto& r : rouleauxDe(em, g.les)) (r.candidat >= 0 ? g.stock : g.rolls).push_back(std::move(r));
  }
  g.chute = 0;
  for (const auto& r : g.rolls) {
    g.chute += r.reste;
    if (r.surMesure && !r.les.empty())
      plan.avert.push_back(r.les[0].nom + " : " + calep::f(e, r.les[0].lg) + " m, plus long qu’un rouleau de " +
                           calep::f(e, RL) + " m : rouleau à commander à sa longueur.");
  }
  g.optimum = OptimumGroupe{};
  // The search knows only new rolls of length RL, so its count could not be compared with a
  // packing that draws on outside pieces, and after a hook allocation `em` is empty. The reset
  // above leaves `calcule` false, and planJson then omits the optimum.
  if (!o.exact || !g.stock.empty() || parCrochet) return;
  ResultatExact x = rechercheExacte(lg, RL, o.budget);
  OptimumGroupe& op = g.optimum;
  op.calcule = true;
  op.minorant = x.minorant;
  op.minimum = x.minimum;
  op.rouleaux = em.rouleauxAcheter();
  op.prouve = x.prouve;
  op.budgetAtteint = x.budgetAtteint;
  op.noeuds = x.noeuds;
  op.atteint = op.rouleaux <= op.minimum;
  // If best fit buys 5 rolls and the search finds 4, `atteint` is false and the alternative holds
  // the 4 rolls. When it is applied, `rouleaux` stays at 5, so planJson still reports a saving of
  // 1.
  if (x.minimum < op.rouleaux) op.alternative = rouleauxDe(x.meilleur, g.les);
  // The installer asked for the packing with fewer rolls: it becomes the
  // group's own, and the saving stays measured against best fit.
  if (o.optimal && !op.alternative.empty()) {
    g.rolls = op.alternative;
    g.chute = 0;
    for (const auto& r : g.rolls) g.chute += r.reste;
    op.applique = true;
    op.atteint = true;
  }
}

PlanCalep construirePlan(const EntreeCalep& e, const OptionsPlan& o) {
  std::vector<Echantillons> ech = echantillonner(e);
  if (o.brut) {
    // A raw plan always pools its pieces and ignores `variante`; only `regroupement` shapes it.
    PlanCalep p = base(e, ech, o.regroupement);
    finirVariante(p, e, true, true);
    return p;
  }
  PlanCalep choisi;
  Score meilleur;
  bool aucun = true;
  PlanCalep bases[2];
  bool faite[2] = {false, false};
  // Bit 1 of v is grouping and bit 0 pooling: 1 pools only, 2 groups only, 3 does both.
  for (int v = 0; v < 4; ++v) {
    if (o.variante >= 0 && o.variante != v) continue;
    bool regroupement = v >= 2, mutualisation = v % 2 == 1;
    if (!faite[regroupement]) bases[regroupement] = base(e, ech, regroupement), faite[regroupement] = true;
    // Without two bottom bands set aside, grouping cannot group anything.
    if (regroupement && o.variante < 0 && bases[1].groupes[0].basses.size() < 2) continue;
    // Works on a copy, because finishing consumes the base and the pooled variant needs it intact.
    PlanCalep p = bases[regroupement];
    finirVariante(p, e, mutualisation, false);
    // Nothing was grouped, so the variant has no grouping to offer; a forced one is kept all the
    // same.
    if (regroupement && p.regroupe == 0 && o.variante < 0) continue;
    Score s = noter(p);
    // 6 rolls and 130 m beat 7 rolls and 120 m. On a tie the earlier variant stays, so grouping or
    // pooling must bring a gain to be chosen; the 1e-6 margin keeps rounding noise from deciding.
    if (aucun || s.rouleaux < meilleur.rouleaux ||
        (s.rouleaux == meilleur.rouleaux && s.longueur < meilleur.longueur - 1e-6)) {
      choisi = std::move(p);
      meilleur = s;
      aucun = false;
    }
  }
  // Packing waits for the winner, so the exact search and its budget are spent once per group and
  // discarded variants leave no warnings.
  for (auto& g : choisi.groupes) emballerGroupe(g, o, choisi, e);
  return choisi;
}

// `place` adds the start and end along the roll, which are set only on the copies held by rolls.
Json leJson(const LeCalep& le, bool place) {
  Json pcs = Json::array();
  for (const auto& p : le.pcs)
    pcs.push_back(Json{{"nom", p.nom}, {"lg", p.lg}, {"w", p.w}, {"dx", p.dx}, {"sy", p.sy}, {"pl", p.pl}});
  Json j{{"nom", le.nom}, {"lg", le.lg}, {"det", le.det}, {"pcs", pcs}, {"fond", le.fond}};
  if (le.fond) j["sensStockInconnuRefuse"] = le.sensStockInconnuRefuse;
  j["pl"] = le.pl;
  if (!le.tete.empty()) j["tete"] = le.tete;
  if (place) {
    j["de"] = le.de;
    j["a"] = le.a;
  }
  return j;
}

Json planJson(const PlanCalep& p) {
  Json groupes = Json::array();
  for (const auto& g : p.groupes) {
    Json les = Json::array();
    for (const auto& le : g.les) les.push_back(leJson(le, false));
    Json j{{"k", g.info.k},   {"lz", g.info.lz}, {"nom", g.info.nom}, {"zone", g.info.zone},
           {"cle", g.info.cle}, {"RL", g.info.RL}, {"les", les}};
    // A raw group lists what is still to be placed, a finished one its rolls; readers tell them
    // apart by the plan's `brut` key, present only when true.
    if (p.brut) {
      Json chutes = Json::array(), basses = Json::array(), pieces = Json::array();
      for (const auto& c : g.chutes)
        chutes.push_back(Json{{"le", c.le}, {"hUtile", c.hUtile}, {"libre", c.libre}, {"pris", c.pris}});
      // The band's height is written as `w`, the same key as the width of a waiting piece.
      for (const auto& b : g.basses) basses.push_back(Json{{"nom", b.nom}, {"lg", b.lg}, {"w", b.h}, {"pl", b.pl}});
      for (const auto& x : g.pieces)
        pieces.push_back(Json{{"nom", x.nom}, {"lg", x.lg}, {"w", x.w}, {"tournable", x.tournable}, {"pl", x.pl}});
      j["chutes"] = chutes;
      j["basses"] = basses;
      j["pieces"] = pieces;
    } else {
      j["metre"] = g.info.metre;
      j["coupe"] = g.coupe;
      j["rolls"] = rouleauxJson(g.rolls);
      j["stock"] = rouleauxJson(g.stock);
      j["chute"] = g.chute;
      j["avert"] = Json::array();
      if (g.optimum.calcule) {
        const OptimumGroupe& op = g.optimum;
        j["optimum"] = Json{{"minorant", op.minorant},
                            {"minimum", op.minimum},
                            {"prouve", op.prouve},
                            {"atteint", op.atteint},
                            {"economie", op.rouleaux - std::min(op.rouleaux, op.minimum)},
                            {"applique", op.applique},
                            {"noeuds", op.noeuds},
                            {"alternative", op.alternative.empty() ? Json(nullptr) : rouleauxJson(op.alternative)}};
      }
    }
    groupes.push_back(std::move(j));
  }
  Json j{{"groupes", groupes},
         {"avert", p.avert},
         {"horsCal", p.horsCal},
         {"regroupe", p.regroupe},
         {"variante", Json{{"regroupement", p.regroupement}, {"mutualisation", p.mutualisation}}}};
  if (p.brut) j["brut"] = true;
  j["plans"] = Json::array({p.dessin});
  return j;
}

}  // namespace qv
