// Riser and tread packing: the pieces of one step are cut one after another
// across the height of strips of the roll width.
#include <algorithm>

#include "elements.hpp"
#include "nombres.hpp"

namespace qv {

namespace {

// Packs risers and treads into strips of the roll width: it counts both kinds, then fills strips
// first-fit, placing the largest pieces first. One packer serves pieces that share a strip length,
// the other pieces with lengths of their own. Both return only the counts when the roll width is
// not positive.
void compter(const std::vector<Piece>& pieces, Paquet& r) {
  for (const Piece& p : pieces) (p.giron ? r.nGi : r.nCm)++;
}

}  // namespace

Paquet emballerDroit(const std::vector<Piece>& pieces, double largeur, double longueur) {
  Paquet r;
  compter(pieces, r);
  if (!(largeur > 0)) return r;
  std::vector<double> h;
  for (const Piece& p : pieces) h.push_back(p.h);
  // Tall pieces go first so that small ones fill what is left. With a 1.65 strip, four pieces of
  // 0.35 leave 0.25, which still takes a 0.25 riser; the 1e-9 margin absorbs rounding.
  std::stable_sort(h.begin(), h.end(), [](double a, double b) { return a > b; });
  std::vector<double> reste;  // height left in each strip, in opening order
  double entieres = 0;        // whole strips taken by pieces taller than a strip
  for (double v : h) {
    if (v > largeur + 1e-9) {
      entieres += plafondQuotient(v / largeur);
      continue;
    }
    bool place = false;
    for (double& rs : reste) {
      if (rs >= v - 1e-9) {
        rs -= v;
        place = true;
        break;
      }
    }
    if (!place) reste.push_back(largeur - v);
  }
  r.nl = entieres + static_cast<double>(reste.size());
  r.lg = r.lgMin = longueur;
  r.m2 = r.nl * largeur * longueur;
  return r;
}

Paquet emballerAngle(const std::vector<Piece>& pieces, double largeur) {
  Paquet r;
  compter(pieces, r);
  if (!(largeur > 0)) return r;
  std::vector<Piece> tri = pieces;
  // Longest pieces come first, so the piece that opens a strip sets its length and those that join
  // it later are never longer.
  std::stable_sort(tri.begin(), tri.end(), [](const Piece& a, const Piece& b) {
    if (a.lg != b.lg) return a.lg > b.lg;
    return a.h > b.h;
  });
  struct Bande {
    double reste, lg;
  };
  std::vector<Bande> bandes;
  bool premiere = true;
  auto noter = [&](double lg) {
    if (premiere) {
      r.lg = r.lgMin = lg;
      premiere = false;
    } else {
      r.lg = std::max(r.lg, lg);
      r.lgMin = std::min(r.lgMin, lg);
    }
  };
  for (const Piece& p : tri) {
    if (p.h > largeur + 1e-9) {
      // Such a piece takes whole strips for itself; their offcut is not offered to other pieces.
      double q = plafondQuotient(p.h / largeur);
      r.nl += q;
      r.m2 += q * largeur * p.lg;
      noter(p.lg);
      continue;
    }
    bool place = false;
    for (Bande& b : bandes) {
      if (b.reste >= p.h - 1e-9) {
        b.reste -= p.h;
        place = true;
        break;
      }
    }
    if (!place) bandes.push_back({largeur - p.h, p.lg});
  }
  for (const Bande& b : bandes) {
    r.nl += 1;
    r.m2 += largeur * b.lg;
    noter(b.lg);
  }
  return r;
}

}  // namespace qv
