// Where the small pieces go: bottom bands gathered into shared strips, element
// pieces in the spare width of the bands, in strips of their own element, or
// pooled with the pieces of every element.
#include <algorithm>
#include <cmath>

#include "calepinage_interne.hpp"
#include "nombres.hpp"

namespace qv::calep {

namespace {

// Column of a shared strip: pieces end to end along the strip, `w` wide.
struct Colonne {
  // `sy` is where the column starts across the strip and `pris` the length already filled, so the
  // next piece goes at (pris, sy) and `pris` then grows by its length.
  double sy = 0, w = 0, pris = 0;
};

struct Partage {
  double lg = 0;
  double largeurPrise = 0;  // across the strip, cuts included
  std::vector<Colonne> cols;
  std::vector<PieceCoupe> pcs;
};

// Longest first, then widest, ties in input order. The placing loops rely on this: a strip takes
// the length of the piece that opens it, and no later piece is longer.
template <class T>
void trierLongueurLargeur(std::vector<T>& v) {
  std::stable_sort(v.begin(), v.end(), [](const T& a, const T& b) {
    if (a.lg != b.lg) return a.lg > b.lg;
    return a.w > b.w;
  });
}

std::string listePieces(const EntreeCalep& e, const std::vector<PieceCoupe>& pcs) {
  std::string s;
  for (const auto& p : pcs) {
    if (!s.empty()) s += " · ";
    s += cote(e, p.nom, p.lg, p.w);
  }
  return s;
}

std::string numero(const std::string& debut, size_t i, size_t n) {
  return debut + std::to_string(i + 1) + "/" + std::to_string(n);
}

// Strips of its own for a piece wider than the roll (only when the roll is
// not wider than the overlap, since otherwise the piece was split first).
void lesPropres(GroupeCalep& g, const PieceElement& p, const Json& pl, std::vector<LeCalep>& sortie,
                const EntreeCalep& e, PlanCalep& plan) {
  double lz = g.info.lz;
  if (!(lz > 0)) {
    plan.avert.push_back(p.nom + " : laize nulle, pièce non calepinée (" + cote(e, p.nom, p.lg, p.w) + ").");
    return;
  }
  // A piece 4.00 m wide on a 1.65 m roll gives 2.42, so three strips: 1.65, 1.65 and 0.70.
  // Subtracting the tolerance keeps an exact 3.30 from becoming three through rounding. The limit
  // is tested before the conversion to int, which a huge quotient would overflow.
  double k = std::ceil(p.w / lz - kTol);
  if (k > kMaxMorceaux) {
    plan.avert.push_back(p.nom + " : pièce hors d’échelle pour une laize de " + f(e, lz) + " m, non calepinée.");
    return;
  }
  for (int i = 0; i < static_cast<int>(k); ++i) {
    LeCalep le;
    le.lg = p.lg;
    double w = std::min(lz, p.w - i * lz);
    le.pcs.push_back(PieceCoupe{p.nom + " (" + numero("lé ", i, static_cast<size_t>(k)) + ")", p.lg, w, 0, 0, pl});
    sortie.push_back(std::move(le));
  }
}

}  // namespace

// With several bands, each one tries the end of an existing column, then a new column, then a new
// strip, and takes the first place that fits. The spare width goes to `chutes`, so pieces tried in
// dansChute before this call cannot use it. Emptying `basses` makes a second call do nothing.
void regrouperBasses(GroupeCalep& g, const EntreeCalep& e, PlanCalep& plan) {
  if (g.basses.empty()) return;
  const double W = e.W;
  if (g.basses.size() == 1) {
    const BandeBasse& b = g.basses[0];
    LeCalep le;
    le.nom = b.nom;
    le.lg = b.lg;
    le.det = "hauteur utile jusqu’à " + f(e, b.h) + " m";
    le.pl = b.pl;
    // The strip may come back as several joined pieces, and each index returned gets its own
    // off-cut. A 0.60 band on a 1.65 roll leaves 1.05, starting at 0.60 across.
    for (int idx : ajouterLe(g, std::move(le), e, plan))
      if (W - b.h > kChuteMin) g.chutes.push_back(ChuteLargeur{idx, b.h, W - b.h, 0});
    g.basses.clear();
    return;
  }
  struct Piece {
    double lg, w;
    const BandeBasse* b;
  };
  std::vector<Piece> pieces;
  for (const auto& b : g.basses) pieces.push_back(Piece{b.lg, b.h, &b});
  trierLongueurLargeur(pieces);
  std::vector<Partage> parts;
  for (const auto& p : pieces) {
    bool place = false;
    for (auto& s : parts) {
      for (auto& c : s.cols) {
        // The column may be wider than the band, and the width left beside the band is not offered
        // again. Bands in one column touch end to end, with no cut allowance.
        if (c.w + kTol >= p.w && s.lg - c.pris + kTol >= p.lg) {
          s.pcs.push_back(PieceCoupe{p.b->nom, p.lg, p.w, c.pris, c.sy, p.b->pl});
          c.pris += p.lg;
          place = true;
          break;
        }
      }
      if (place) break;
    }
    if (!place) {
      for (auto& s : parts) {
        // A new column costs one cut of 0.02. With W = 1.65 and 0.60 taken, 1.03 is left, so a
        // 0.50 band fits: it starts at 0.62 and brings the width taken to 1.12.
        if (s.lg + kTol >= p.lg && W - s.largeurPrise - kCoupe + kTol >= p.w) {
          double sy = s.largeurPrise + kCoupe;
          s.cols.push_back(Colonne{sy, p.w, p.lg});
          s.pcs.push_back(PieceCoupe{p.b->nom, p.lg, p.w, 0, sy, p.b->pl});
          s.largeurPrise = sy + p.w;
          place = true;
          break;
        }
      }
    }
    if (!place) {
      Partage s;
      s.lg = p.lg;
      s.cols.push_back(Colonne{0, p.w, p.lg});
      s.pcs.push_back(PieceCoupe{p.b->nom, p.lg, p.w, 0, 0, p.b->pl});
      s.largeurPrise = p.w;
      parts.push_back(std::move(s));
    }
  }
  const std::string tete = "rajouts en bas de paroi coupés dans la largeur, 2 cm de coupe entre deux";
  for (size_t i = 0; i < parts.size(); ++i) {
    Partage& s = parts[i];
    if (s.pcs.size() > 1) ++plan.regroupe;
    LeCalep le;
    le.nom = numero("Bandes du bas regroupées, lé ", i, parts.size());
    le.lg = s.lg;
    le.tete = tete;
    le.det = tete + deuxPoints(e) + listePieces(e, s.pcs);
    le.pcs = s.pcs;
    // One more cut separates the off-cut from the last column: with 1.12 taken out of 1.65, the
    // spare part is 0.51 wide and starts at 1.14.
    double libre = W - s.largeurPrise - kCoupe;
    for (int idx : ajouterLe(g, std::move(le), e, plan))
      if (libre > kChuteMin) g.chutes.push_back(ChuteLargeur{idx, s.largeurPrise + kCoupe, libre, 0});
  }
  g.basses.clear();
}

bool dansChute(GroupeCalep& g, const std::string& nom, double lg, double w, bool tournable, const Json& pl,
               const EntreeCalep& e) {
  // Picks the off-cut with the least length left that still holds the piece, the earliest on a
  // tie, or -1. Spare width is tested but plays no part in the choice.
  auto chercher = [&](double along, double across) {
    int choix = -1;
    double meilleur = 0;
    for (size_t c = 0; c < g.chutes.size(); ++c) {
      const ChuteLargeur& ch = g.chutes[c];
      double reste = g.les[ch.le].lg - ch.pris;
      if (ch.libre + kTol < across || reste + kTol < along) continue;
      if (choix < 0 || reste < meilleur) choix = static_cast<int>(c), meilleur = reste;
    }
    return choix;
  };
  double along = lg, across = w;
  std::string n = nom;
  int c = chercher(along, across);
  if (c < 0 && tournable) {
    c = chercher(w, lg);
    along = w, across = lg, n = nom + " (90°)";
  }
  if (c < 0) return false;
  ChuteLargeur& ch = g.chutes[c];
  LeCalep& le = g.les[ch.le];
  // A strip without a piece list first gets its own band as an entry, so that the list covers the
  // band as well as what is cut beside it.
  if (le.pcs.empty()) le.pcs.push_back(PieceCoupe{le.nom, le.lg, ch.hUtile, 0, 0, le.pl});
  le.det += (ch.pris > 0 ? " · " : " · dans la chute en largeur : ") + cote(e, n, along, across);
  le.pcs.push_back(PieceCoupe{n, along, across, ch.pris, ch.hUtile, pl});
  ch.pris += along;
  return true;
}

std::vector<PieceElement> couperEnLes(const PieceElement& p, double lz, double rec, const EntreeCalep& e,
                                      PlanCalep& plan) {
  if (!(p.w > lz + kTol) || !(lz > rec)) return {p};
  // Neighbouring strips share the overlap, so n of them cover n × (lz - rec) + rec. For 4.00 m on
  // a 1.65 roll with an overlap of 0.05, 3.95 / 1.60 = 2.47, hence three strips covering 4.85.
  // When lz is not above rec a further strip would gain nothing, so the piece was returned whole
  // above and lesPropres divides it.
  double k = plafondQuotient((p.w - rec) / (lz - rec));
  if (k > kMaxMorceaux) {
    plan.avert.push_back(p.nom + " : pièce hors d’échelle pour une laize de " + f(e, lz) + " m, non calepinée.");
    return {};
  }
  std::vector<PieceElement> sortie;
  int n = static_cast<int>(k);
  for (int i = 0; i < n; ++i) {
    PieceElement m = p;
    m.nom = p.nom + " (" + numero("lé ", i, n) + ")";
    m.w = lz;
    sortie.push_back(m);
  }
  return sortie;
}

void placerElement(const ElementCalep& el, std::vector<GroupeCalep*>& groupes, const EntreeCalep& e,
                   PlanCalep& plan) {
  struct Piece {
    PieceElement p;
    double lg, w;
    GroupeCalep* g;
  };
  std::vector<Piece> pieces;
  for (const auto& p0 : el.pieces) {
    // `groupes` must hold three entries, in the order walls, floor, "ad"; an unknown group name
    // counts as walls. The first two may be the same group.
    GroupeCalep* g = p0.groupe == "ad" ? groupes[2] : p0.groupe == "fond" ? groupes[1] : groupes[0];
    for (auto& p : couperEnLes(p0, g->info.lz, e.rec, e, plan)) pieces.push_back(Piece{p, p.lg, p.w, g});
  }
  trierLongueurLargeur(pieces);
  Json pl = plEl(el.i);
  // Strips of this element, per group, with the width taken in each.
  struct Propre {
    GroupeCalep* g;
    LeCalep le;
    double pris;
  };
  std::vector<Propre> propres;
  for (const auto& pc : pieces) {
    GroupeCalep& g = *pc.g;
    const PieceElement& p = pc.p;
    if (&g == groupes[0] && dansChute(g, p.nom, p.lg, p.w, p.tournable, pl, e)) continue;
    double lz = g.info.lz;
    if (!(lz > 0) || p.w > lz + kTol) {
      std::vector<LeCalep> lp;
      lesPropres(g, p, pl, lp, e, plan);
      // The width taken is set to the full roll so that later pieces pass over this strip.
      for (auto& le : lp) propres.push_back(Propre{&g, std::move(le), lz});
      continue;
    }
    bool place = false;
    for (auto& s : propres) {
      if (s.g != &g || s.le.lg + kTol < p.lg || lz - s.pris + kTol < p.w) continue;
      s.le.pcs.push_back(PieceCoupe{p.nom, p.lg, p.w, 0, s.pris, pl});
      s.pris += p.w;
      place = true;
      break;
    }
    if (!place) {
      Propre s{&g, LeCalep{}, p.w};
      s.le.lg = p.lg;
      s.le.pcs.push_back(PieceCoupe{p.nom, p.lg, p.w, 0, 0, pl});
      propres.push_back(std::move(s));
    }
  }
  for (size_t k = 0; k < 3; ++k) {
    GroupeCalep* g = groupes[k];
    // When walls and floor are one group, its strips were already numbered and moved out at k = 0.
    if (k == 1 && groupes[1] == groupes[0]) continue;
    size_t n = 0, i = 0;
    for (const auto& s : propres) n += s.g == g;
    for (auto& s : propres) {
      if (s.g != g) continue;
      s.le.nom = numero(el.nom + ", lé de découpe ", i++, n);
      s.le.det = listePieces(e, s.le.pcs);
      s.le.pl = pl;
      ajouterLe(*g, std::move(s.le), e, plan);
    }
  }
}

// Wall pieces try the off-cuts first; then come the column with the least length left, the strip
// with the least width left, and a new strip. On a 1.65 roll, 4.00 × 0.80 opens a strip, 2.00 ×
// 0.70 starts a column at 0.80 across, and 1.50 × 0.70 continues that column at 2.00 along.
void placerMutualise(GroupeCalep& g, const EntreeCalep& e, PlanCalep& plan) {
  if (g.pieces.empty()) return;
  std::vector<PieceEnAttente> pieces = g.pieces;
  g.pieces.clear();
  trierLongueurLargeur(pieces);
  const double lz = g.info.lz;
  const bool murs = g.info.k == "murs";
  std::vector<Partage> parts;
  std::vector<LeCalep> propres;
  for (const auto& p : pieces) {
    if (murs && dansChute(g, p.nom, p.lg, p.w, p.tournable, p.pl, e)) continue;
    if (!(lz > 0) || p.w > lz + kTol) {
      PieceElement pe{p.nom, p.lg, p.w, g.info.k, false};
      lesPropres(g, pe, p.pl, propres, e, plan);
      continue;
    }
    Colonne* col = nullptr;
    Partage* dans = nullptr;
    double meilleur = 0;
    for (auto& s : parts) {
      for (auto& c : s.cols) {
        double reste = s.lg - c.pris;
        if (c.w + kTol < p.w || reste + kTol < p.lg) continue;
        if (!col || reste < meilleur) col = &c, dans = &s, meilleur = reste;
      }
    }
    if (col) {
      dans->pcs.push_back(PieceCoupe{p.nom, p.lg, p.w, col->pris, col->sy, p.pl});
      col->pris += p.lg;
      continue;
    }
    // `dans` is still null and `meilleur` still 0 here, since the loop above sets them together
    // with `col`.
    for (auto& s : parts) {
      double reste = lz - s.largeurPrise;
      if (s.lg + kTol < p.lg || reste + kTol < p.w) continue;
      if (!dans || reste < meilleur) dans = &s, meilleur = reste;
    }
    if (dans) {
      double sy = dans->largeurPrise;
      dans->cols.push_back(Colonne{sy, p.w, p.lg});
      dans->pcs.push_back(PieceCoupe{p.nom, p.lg, p.w, 0, sy, p.pl});
      dans->largeurPrise = sy + p.w;
      continue;
    }
    Partage s;
    s.lg = p.lg;
    s.cols.push_back(Colonne{0, p.w, p.lg});
    s.pcs.push_back(PieceCoupe{p.nom, p.lg, p.w, 0, 0, p.pl});
    s.largeurPrise = p.w;
    parts.push_back(std::move(s));
  }
  for (auto& s : parts) {
    LeCalep le;
    le.lg = s.lg;
    le.pcs = std::move(s.pcs);
    propres.push_back(std::move(le));
  }
  for (size_t i = 0; i < propres.size(); ++i) {
    LeCalep& le = propres[i];
    le.nom = numero("Lé de découpe ", i, propres.size());
    le.det = listePieces(e, le.pcs);
    ajouterLe(g, std::move(le), e, plan);
  }
}

}  // namespace qv::calep
