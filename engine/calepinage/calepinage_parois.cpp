// Floor strips and wall bands of the cutting plan.
#include <algorithm>
#include <cmath>

#include "calepinage_interne.hpp"
#include "nombres.hpp"

namespace qv::calep {

std::string f(const EntreeCalep& e, double x) {
  // The value is made finite before it serves as a key: NaN never equals itself, so it could not
  // be found again in the table.
  if (!std::isfinite(x)) x = 0;
  if (!e.chiffres) return formatNombre(x, e.loc, 2);
  auto it = e.chiffres->find(x);
  if (it != e.chiffres->end()) return it->second;
  // Formatted numbers are kept in the table that `e` points to, so the same value is formatted
  // once per table even though `e` is const. Without a table the function formats on each call.
  return e.chiffres->emplace(x, formatNombre(x, e.loc, 2)).first->second;
}

std::string cote(const EntreeCalep& e, const std::string& nom, double lg, double w) {
  return nom + " " + f(e, lg) + " × " + f(e, w);
}

std::string deuxPoints(const EntreeCalep& e) { return e.lang == "fr" ? " : " : ": "; }

Json plEl(int i) { return Json{{"t", "elt"}, {"i", i}}; }

// Adds one strip to the group, cut into several if it is longer than a roll, and returns the
// positions in `g.les` of what was added. An empty result means that nothing was laid out, and
// callers must allow for it.
std::vector<int> ajouterLe(GroupeCalep& g, LeCalep le, const EntreeCalep& e, PlanCalep& plan) {
  std::vector<int> ajoutes;
  // Written as a negation so that NaN is refused along with lengths of 5 mm or less.
  if (!(le.lg > 0.005)) return ajoutes;
  double RL = g.info.RL, rec = e.rec;
  // A roll no longer than the overlap could never gain length by joining, and would make the
  // divisor below zero or negative; such a strip is added whole.
  if (RL > rec && le.lg > RL + kTol) {
    // k pieces joined by k − 1 overlaps cover k × RL − (k − 1) × rec. For 60 m with rolls of 25 m
    // and an overlap of 0.05, 59.95 / 24.95 = 2.40, so three pieces.
    double k = plafondQuotient((le.lg - rec) / (RL - rec));
    if (k > kMaxMorceaux) {
      plan.avert.push_back(le.nom + " : " + f(e, le.lg) + " m, trop long pour être découpé en rouleaux de " +
                           f(e, RL) + " m ; non calepiné.");
      return ajoutes;
    }
    int n = static_cast<int>(k);
    // The overlaps are added back and shared out equally: (60 + 2 × 0.05) / 3 = 20.03 m for each
    // piece, instead of two full rolls and a short end.
    double morceau = (le.lg + (k - 1) * rec) / k;
    plan.avert.push_back(le.nom + " : " + f(e, le.lg) + " m, plus long qu’un rouleau, en " + std::to_string(n) +
                         " morceaux raccordés");
    // The pieces cut across the width no longer have a place on the pieces.
    le.pcs.clear();
    for (int i = 1; i <= n; ++i) {
      LeCalep m = le;
      m.nom = le.nom + " (morceau " + std::to_string(i) + "/" + std::to_string(n) + ")";
      m.lg = morceau;
      ajoutes.push_back(static_cast<int>(g.les.size()));
      g.les.push_back(std::move(m));
    }
    return ajoutes;
  }
  ajoutes.push_back(static_cast<int>(g.les.size()));
  g.les.push_back(std::move(le));
  return ajoutes;
}

void lesFond(const EntreeCalep& e, GroupeCalep& g, PlanCalep& plan) {
  if (e.shape == "libre") {
    plan.horsCal.push_back("Fond de forme libre : pas de calepinage, lés à tracer sur place.");
    return;
  }
  // A strip of no length (a pool without dimensions) has nothing to cut: its
  // 5 cm margin alone must not become a strip.
  std::vector<int> garder;
  for (size_t i = 0; i < e.fond.size(); ++i)
    if (e.fond[i].lg > 0.005) garder.push_back(static_cast<int>(i));
  // The strips are numbered among those kept, so the names run without gaps, while `i` still gives
  // the place in `e.fond` that the drawing data refers to.
  const int n = static_cast<int>(garder.size());
  for (int r = 0; r < n; ++r) {
    const int i = garder[r];
    const LeFondCalep& lf = e.fond[i];
    LeCalep le;
    le.lg = lf.lg + 0.05;
    if (e.fondDetaille) {
      le.nom = lf.nom;
      le.det = lf.note + " + 5 cm";
    } else {
      le.nom = "Fond, lé " + std::to_string(r + 1) + "/" + std::to_string(n);
      le.det = std::string(e.fondSens == "larg" ? "posé dans le sens de la largeur" : "posé dans le sens de la longueur") +
               ", débord compris + 5 cm" + (lf.deduite ? ", banquette déduite" : "");
    }
    le.fond = true;
    le.sensStockInconnuRefuse = !e.regleFond.rotationAutorisee;
    le.pl = Json{{"t", "fond"}, {"i", i}};
    ajouterLe(g, std::move(le), e, plan);
  }
  if (e.regleFond.motifImpose) plan.avert.push_back("Escalier sur la longueur : garder le même sens pour les lés du fond.");
  if (e.diamant == 2) {
    plan.avert.push_back(
        "Pointe de diamant (ovale) : lés posés dans la largeur, coupés à la corde développée (creux compris) ; les pans "
        "courbes se détourent sur place.");
  } else if (e.diamant == 1) {
    plan.avert.push_back(
        e.regleFond.motifImpose
            ? "Pointe de diamant avec escalier sur la longueur : les pans et le fond ont des axes différents ; vérifier "
              "le raccord du motif avant la coupe."
            : "Pointe de diamant : pans de gauche et de droite en bandes dans la longueur, remontée, fosse, descente, "
              "rampe et petit bain en bandes dans la largeur ; les arêtiers se détourent sur place.");
  }
}

namespace {

double hauteur(const PanCalep& p, double s) {
  // A panel without a height function, or a height that is not finite, counts as 0.
  double h = p.h ? p.h(s) : 0;
  return std::isfinite(h) ? h : 0;
}

// `x0` and `x1` bound the band along the wall, `top` is its distance below the wall's top, and
// `recoupe` is the width trimmed off it to widen the band below.
struct Bande {
  double lg = 0, h = 0, x0 = 0, x1 = 0, top = 0, recoupe = 0;
};

// Sampling and band cutting must share this number: a panel whose samples do not have exactly this
// size gets no bands.
const int kEchantillons = 600;

}  // namespace

std::vector<Echantillons> echantillonner(const EntreeCalep& e) {
  std::vector<Echantillons> r;
  for (const auto& pan : e.pans) {
    Echantillons x;
    double len = std::isfinite(pan.len) && pan.len > 0 ? pan.len : 0;
    // A constant wall needs one height, copied to all points. A wall without length still gets its
    // 41 drawing heights but no slices, hence no bands.
    if (pan.constante) {
      double h = hauteur(pan, 0) + e.pied;
      x.dessin.assign(41, h);
      if (len > 0) x.milieux.assign(kEchantillons, h);
    } else {
      for (int i = 0; i <= 40; ++i) x.dessin.push_back(hauteur(pan, len * i / 40) + e.pied);
      if (len > 0) {
        double ds = len / kEchantillons;
        // The height is taken in the middle of each slice, so that each sample stands for a length
        // of `ds` and counting slices measures the wall.
        for (int j = 0; j < kEchantillons; ++j) x.milieux.push_back(hauteur(pan, (j + 0.5) * ds) + e.pied);
      }
    }
    r.push_back(std::move(x));
  }
  return r;
}

void bandesParois(const EntreeCalep& e, const std::vector<Echantillons>& ech, GroupeCalep& g, bool regroupement,
                  PlanCalep& plan, Json& pans) {
  const double W = e.W, rec = e.rec;
  // This condition makes the band pitch W − rec positive before anything is divided by it. When it
  // fails, the panels are still returned with their profile, but with no bands.
  const bool laizeOk = W > rec && W > 0;
  if (!laizeOk && !e.pans.empty()) {
    plan.avert.push_back("Laize des parois (" + f(e, W) + " m) pas plus large que le recouvrement (" + f(e, rec) +
                         " m) : les bandes des parois ne sont pas calepinées.");
  }
  const int N = kEchantillons;
  for (size_t pi = 0; pi < e.pans.size() && pi < ech.size(); ++pi) {
    const PanCalep& pan = e.pans[pi];
    double len = std::isfinite(pan.len) && pan.len > 0 ? pan.len : 0;
    Json pj{{"nom", pan.nom}, {"len", len}};
    // Heights with turn-up at 41 points, for the drawing.
    Json prof = Json::array();
    double hMax = 0;
    for (double h : ech[pi].dessin) {
      prof.push_back(h);
      hMax = std::max(hMax, h);
    }
    pj["H"] = hMax;
    pj["prof"] = prof;
    Json bandesJ = Json::array();
    if (laizeOk && len > 0 && static_cast<int>(ech[pi].milieux.size()) == N) {
      double ds = len / N, pas = W - rec;
      std::vector<double> hh(N);
      std::vector<int> nb(N);
      int K = 1;
      bool tronque = false;
      for (int j = 0; j < N; ++j) {
        hh[j] = ech[pi].milieux[j];
        // q bands overlapping by `rec` cover rec + q × pas. For a height of 3.00, a width of 1.65
        // and an overlap of 0.05, 2.95 / 1.60 = 1.84, so two bands.
        double q = plafondQuotient((hh[j] - rec) / pas);
        // The cap comes before the cast to int and also limits the number of bands allocated
        // below.
        if (q > kMaxBandes) q = kMaxBandes, tronque = true;
        nb[j] = std::max(1, static_cast<int>(q));
        K = std::max(K, nb[j]);
      }
      if (tronque)
        plan.avert.push_back(pan.nom + " : hauteur hors d’échelle, bandes limitées à " + std::to_string(kMaxBandes) + ".");
      std::vector<Bande> bandes(K);
      for (int k = 0; k < K; ++k) {
        Bande& b = bandes[k];
        int premier = -1, dernier = -1, n = 0;
        for (int j = 0; j < N; ++j) {
          if (nb[j] < k + 1) continue;
          ++n;
          // The band must be as wide as its deepest slice needs, within the roll's width: in the
          // 3.00 m case the second band needs 3.00 − 1.60 = 1.40.
          b.h = std::max(b.h, std::min(W, hh[j] - k * pas));
          if (premier < 0) premier = j;
          dernier = j;
        }
        // Counted, then scaled: a band along the whole wall is exactly as long as it.
        b.lg = n * len / N;
        // The bounds run from the first slice to the last, gaps included, while `lg` counts only
        // the slices that need the band; x1 − x0 can therefore be longer than `lg`.
        b.x0 = premier * ds;
        b.x1 = (dernier + 1) * ds;
        b.top = k * pas;
      }
      // A band too narrow to handle is widened at the expense of the one above: if it lacks 8 cm,
      // it starts 8 cm higher and the upper band loses 8 cm, so the covered height is unchanged.
      for (int k = 1; k < K; ++k) {
        if (bandes[k].h < kBandeMin) {
          double d = kBandeMin - bandes[k].h;
          bandes[k].h = kBandeMin;
          bandes[k].top -= d;
          bandes[k - 1].h -= d;
          bandes[k - 1].recoupe += d;
        }
      }
      double bout = pan.largeur ? 0.10 : rec;
      for (int k = 0; k < K; ++k) {
        const Bande& b = bandes[k];
        bandesJ.push_back(Json{{"k", k + 1}, {"x0", b.x0}, {"x1", b.x1}, {"top", b.top}, {"h", b.h}});
        std::string nom = pan.nom + ", bande " + std::to_string(k + 1);
        Json pl{{"t", "paroi"}, {"p", static_cast<int>(pi)}, {"k", k + 1}};
        double lg = b.lg + bout;
        // With grouping on, a lower band narrower than the roll is set aside in `g.basses` instead
        // of becoming a strip. The top band never is, nor is a band longer than a roll, which
        // `ajouterLe` must first split.
        if (regroupement && k > 0 && b.h < W - kCoupe && !(g.info.RL > rec && lg > g.info.RL)) {
          g.basses.push_back(BandeBasse{nom, lg, b.h, pl});
          continue;
        }
        LeCalep le;
        le.nom = nom;
        le.lg = lg;
        le.det = k == 0 ? "bande du haut, sur toute la longueur"
                        : "sous la bande " + std::to_string(k) + ", seulement là où la profondeur la demande";
        le.det += ", hauteur utile jusqu’à " + f(e, b.h) + " m";
        if (b.recoupe > kTol)
          le.det += ", laize recoupée de " + std::to_string(static_cast<long long>(std::round(b.recoupe * 100))) + " cm";
        le.pl = pl;
        // A split band gives several strips, and each of them leaves its own side offcut, recorded
        // with its strip's position, its starting height and its width. Remainders up to
        // `kChuteMin` are not recorded.
        for (int idx : ajouterLe(g, std::move(le), e, plan))
          if (W - b.h > kChuteMin) g.chutes.push_back(ChuteLargeur{idx, b.h, W - b.h, 0});
      }
    }
    pj["bandes"] = bandesJ;
    pans.push_back(pj);
  }
}

}  // namespace qv::calep
