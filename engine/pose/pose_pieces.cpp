// The pieces of the specialised pools (plain pool, one straight step across
// the width, one shutter-box wall across the width) and the sum of a list of
// pieces. A calculator that cannot describe the pool exactly gives nothing,
// and the next one (at the end, the used m²) takes over.
#include <algorithm>
#include <cmath>
#include <set>

#include "champs.hpp"
#include "nombres.hpp"
#include "pose.hpp"

namespace qv {

namespace {
// Midpoint samples taken along a wall panel; a 12 m panel is read every 2 cm.
constexpr int kEchantillons = 600;
constexpr size_t kPiecesMax = 500;
// Upper bound on strips: piecesPan clamps its count to it, while the floor cutters refuse the pool
// beyond it.
constexpr int kLesMax = 200;

// The range tests are written so that a NaN fails them. The cut-out must stay below the piece's
// own area, halved for a triangle, so an accepted piece has a net area above zero.
bool pieceValide(const PiecePose& p) {
  if (p.id.empty()) return false;
  if (p.zone != "murs" && p.zone != "fond" && p.zone != "ad") return false;
  if (!(p.longueur > 0 && p.longueur <= 1000) || !(p.largeur > 0 && p.largeur <= 1000)) return false;
  double rect = p.longueur * p.largeur * (p.triangle ? 0.5 : 1);
  return p.retrait >= 0 && p.retrait < rect;
}

}  // namespace

// Adds up net areas per zone. One invalid piece or repeated id stops the sum at once, leaving
// partial totals in the result, so read ok before the areas.
SommePose sommePieces(const std::vector<PiecePose>& pieces) {
  SommePose s;
  if (pieces.empty() || pieces.size() > kPiecesMax) return s;
  std::set<std::string> ids;
  for (const auto& p : pieces) {
    if (!pieceValide(p) || !ids.insert(p.id).second) return s;
    // A triangle of 1.00 by 0.50 with a cut-out of 0.05 counts 0.25 - 0.05 = 0.20 m².
    double a = p.longueur * p.largeur * (p.triangle ? 0.5 : 1) - p.retrait;
    (p.zone == "murs" ? s.murs : p.zone == "fond" ? s.fond : s.ad) += a;
  }
  // Walls and floor must both be present; the "ad" zone may stay at zero.
  s.ok = s.murs > 0 && s.fond > 0;
  return s;
}

// Cuts one wall panel into horizontal strips stepped by W - rec, integrating the height function h
// to find each strip's net area. With W 1.65, rec 0.05 and a height of 2.00 (pied included), strip
// 0 covers 1.65 and strip 1 covers 2.00 - 1.60 = 0.40. An unusable length, function or step adds
// no piece.
void piecesPan(const std::string& id, double len, const std::function<double(double)>& h, double e, const BassinPose& b,
               std::vector<PiecePose>& out) {
  if (!(len > 0) || !h || !(b.W > b.rec)) return;
  double pas = b.W - b.rec, ds = len / kEchantillons;
  auto couvre = [&](double haut, int k) { return std::min(std::max(haut - k * pas, 0.0), b.W); };
  std::vector<double> garde, largeur;
  for (int s = 0; s < kEchantillons; ++s) {
    double haut = h((s + 0.5) * ds) + b.pied;
    int n = static_cast<int>(std::min<double>(plafondQuotient((haut - b.rec) / pas), kLesMax));
    // Even a height below the overlap gets one strip.
    n = std::max(n, 1);
    // Both arrays grow to the tallest sample's strip count. Lower samples add nothing to the upper
    // strips, and that shortfall ends up in the cut-out.
    if (static_cast<int>(garde.size()) < n) garde.resize(n, 0.0), largeur.resize(n, 0.0);
    for (int k = 0; k < n; ++k) {
      double c = couvre(haut, k);
      garde[k] += c * ds;
      largeur[k] = std::max(largeur[k], c);
    }
  }
  // The end overlap e is counted at the taller of the two ends.
  double h0 = h(0) + b.pied, h1 = h(len) + b.pied, haut = std::max(h0, h1);
  for (size_t k = 0; k < garde.size(); ++k) {
    if (!(largeur[k] > 0)) continue;
    PiecePose p;
    // A lone strip keeps the bare id; several get "-1", "-2" and so on, since sommePieces refuses
    // duplicates.
    p.id = garde.size() > 1 ? id + "-" + std::to_string(k + 1) : id;
    p.zone = "murs";
    p.longueur = len + e;
    p.largeur = largeur[k];
    // The cut-out is the bounding rectangle less the area really covered. A 4 m panel rising from
    // 1.20 to 1.60 with e = 0.05 covers 5.60 + 0.08 in a rectangle of about 6.48, so roughly 0.80
    // is cut out.
    double r = p.longueur * p.largeur - (garde[k] + e * couvre(haut, static_cast<int>(k)));
    // Rounding can leave a tiny or negative remainder, and pieceValide refuses a negative cut-out.
    p.retrait = r > 1e-9 ? r : 0;
    out.push_back(p);
  }
}

namespace {

// Floor strips of a rectangle of `longueur` (developed) by the pool's width.
bool lesFond(const BassinPose& b, double longueur, const std::string& prefixe, std::vector<PiecePose>& out) {
  // Both directions get 4 cm extra; b.along decides which one becomes the strip length. Across,
  // with longueur 8, b.l 4, Wf 1.65 and rec 0.05, strips are 4.04 long over 8.04: five strips, the
  // last 8.04 - 4 × 1.60 = 1.64 wide.
  double fl = (b.along ? longueur : b.l) + 0.04, etendue = (b.along ? b.l : longueur) + 0.04;
  // A strip is not joined end to end, so one longer than the roll refuses the pool. The second
  // test keeps the step below positive.
  if (fl > b.RLf || b.rec >= b.Wf) return false;
  double pas = b.Wf - b.rec;
  double n = plafondQuotient((etendue - b.rec) / pas);
  if (!(n >= 1) || n > kLesMax) return false;
  for (int i = 0; i < static_cast<int>(n); ++i) {
    PiecePose p;
    p.id = prefixe + std::to_string(i + 1);
    p.zone = "fond";
    p.longueur = fl;
    p.largeur = std::min(b.Wf, etendue - i * pas);
    out.push_back(p);
  }
  return true;
}

// The four panels of a rectangle: long walls with the end overlap, width walls 10 cm.
bool mursRectangle(const BassinPose& b, const MesurePose& m, std::vector<PiecePose>& out, double hautPb = -1) {
  const std::vector<PanContour>& pans = m.pans;
  if (pans.size() != 4) return false;
  if (b.L + b.rec > b.RLm || b.l + 0.10 > b.RLm) return false;
  for (size_t k = 0; k < 4; ++k) {
    PanMur pm = panMur(pans[k], b.pr());
    if (k == 2 && hautPb >= 0) pm.h = [hautPb, &b](double) { return hautPb - b.pied; };
    piecesPan("M" + std::to_string(k + 1), pm.len, pm.h, k < 2 ? b.rec : 0.10, b, out);
  }
  return true;
}

// A piece within its zone's roll, turned when rotation is allowed.
bool tient(const BassinPose& b, const PiecePose& p) {
  // The "ad" zone has a fixed width of 1.65 and shares the walls' roll length.
  double W = p.zone == "murs" ? b.W : p.zone == "fond" ? b.Wf : 1.65;
  double RL = p.zone == "fond" ? b.RLf : b.RLm;
  bool rot = p.zone == "murs" ? b.rotMurs : p.zone == "fond" ? b.rotFond : b.rotAd;
  if (p.longueur <= RL + 1e-9 && p.largeur <= W + 1e-9) return true;
  return rot && p.largeur <= RL + 1e-9 && p.longueur <= W + 1e-9;
}

bool toutTient(const BassinPose& b, const std::vector<PiecePose>& v) {
  return std::all_of(v.begin(), v.end(), [&](const PiecePose& p) { return tient(b, p); });
}

// Common gate of the calculators below: sharp-cornered rectangle, no diamond, no safety step. The
// positive tests also turn away NaN dimensions.
bool rectangleSimple(const BassinPose& b) {
  return b.forme == "rect" && b.angles == "vif" && !b.diamant && !b.marcheSecu && b.L > 0 && b.l > 0 && b.h1 > 0 &&
         b.h2 > 0;
}

PiecePose piece(const std::string& id, const std::string& zone, double lg, double w) {
  PiecePose p;
  p.id = id, p.zone = zone, p.longueur = lg, p.largeur = w;
  return p;
}

}  // namespace

bool piecesBassinSimple(const BassinPose& b, const MesurePose& m, std::vector<PiecePose>& out) {
  if (!rectangleSimple(b) || b.adAire > 0) return false;
  if (b.fond != "plat" && b.fond != "pente" && b.fond != "zones") return false;
  if (b.fond == "zones" && (b.a + b.b > b.L + 1e-9 || (!(b.b > 0) && b.h1 != b.h2))) return false;
  std::vector<PiecePose> v;
  if (!lesFond(b, b.Dv, "F", v) || !mursRectangle(b, m, v)) return false;
  out.insert(out.end(), v.begin(), v.end());
  return true;
}

bool piecesEscalierDroit(const BassinPose& b, const Element& it, const MesurePose& mesure,
                         std::vector<PiecePose>& out) {
  if (!rectangleSimple(b) || b.fond != "plat" || !b.rotMurs || !b.rotFond) return false;
  if (std::fabs(it.w.v - b.l) > 0.005) return false;
  if (it.pos != "paroi") return false;
  const std::string& sens = it.sens;
  if (sens == "ld" || sens == "lg") return false;
  if (it.joues.compte() != 0) return false;
  double H = it.hauteur(b.h1);
  if (std::fabs(H - b.h1) > 0.005) return false;
  int n = nombreMarches(it, TypeElement::droit);
  if (n < 1 || n > 40 || b.pied < 0.02) return false;
  bool ad = b.adAire > 0;
  if (ad && !b.adAquastone) return false;
  // n treads, n + 1 rises: the first, from the coping to the top tread, is
  // the shallow-end wall itself.
  Marches m = geometrieMarches(it, TypeElement::droit, n, H);
  if (static_cast<int>(m.girons.size()) != n || static_cast<int>(m.contre.size()) != n + 1) return false;
  double somme = 0;
  for (int k = 0; k < n; ++k)
    if (!(m.girons[k] > 0.02)) return false;
  for (double c : m.contre) {
    if (!(c > 0)) return false;
    somme += c;
  }
  if (std::fabs(somme - H) > 1e-8) return false;
  double Lf = b.L - m.S(n);
  if (Lf < 0.02) return false;
  std::vector<PiecePose> v;
  if (!lesFond(b, Lf, "F", v) || !mursRectangle(b, mesure, v, m.contre[0] + 0.02)) return false;
  for (int k = 0; k < n; ++k) {
    v.push_back(piece("T" + std::to_string(k + 1), ad ? "ad" : "fond", b.l + 0.02, m.girons[k] + 0.01));
    v.push_back(piece("R" + std::to_string(k + 1), "murs", b.l + 2 * b.rec, m.contre[k + 1] + 0.10));
  }
  if (!toutTient(b, v)) return false;
  out.insert(out.end(), v.begin(), v.end());
  return true;
}

bool piecesCoffre(const BassinPose& b, const Element& it, const MesurePose& m, std::vector<PiecePose>& out) {
  if (!rectangleSimple(b) || b.fond != "plat" || b.adAire > 0 || !b.rotMurs || !b.rotFond) return false;
  double lm = it.lm.v, hm = it.hm.v, e = it.e.v;
  if (std::fabs(lm - b.l) > 0.005) return false;
  if (!(hm > 0.02) || hm > b.h1 - 0.20 + 1e-9 || !(e > 0.04) || !(b.L > 0.55 + e)) return false;
  bool pb = it.cote == "pb";
  double premier = pb ? 0.55 : b.L - 0.55 - e, second = pb ? b.L - 0.55 - e : 0.55;
  std::vector<PiecePose> v;
  if (!lesFond(b, premier, "F1-", v) || !lesFond(b, second, "F2-", v) || !mursRectangle(b, m, v)) return false;
  v.push_back(piece("CM1", "murs", b.l + 2 * b.rec, hm + 0.10));
  v.push_back(piece("CM2", "murs", b.l + 2 * b.rec, hm + 0.10));
  v.push_back(piece("CA", "fond", b.l + 0.02, e + 0.02));
  if (!toutTient(b, v)) return false;
  out.insert(out.end(), v.begin(), v.end());
  return true;
}

}  // namespace qv

namespace qv {

namespace {
// Reserves of the bench pool: along the walls, at a step's notch, at the
// joint between the bench top and the wall above it.
constexpr double kU = 0.02, kY = 0.01, kJoint = 0.01;
const Placement kAucun;

bool gammeBanquette(const std::string& g) { return g == "aquacolor" || g == "aquasense" || g == "aquastone"; }

// i is the index in items, g the step's single tread depth, and riser its rise capped at the
// step's height.
struct MarcheAngle {
  size_t i = 0;
  double g = 0, riser = 0;
};
}  // namespace

bool piecesBanquette(const BassinPose& b, const std::vector<Element>& items, const std::vector<size_t>& elements,
                     const MesurePose& mesure, std::vector<PiecePose>& out) {
  if (!rectangleSimple(b) || b.fond != "plat" || !b.rotMurs || !b.rotFond) return false;
  if (!gammeBanquette(b.gMurs) || !gammeBanquette(b.gFond) || std::fabs(b.W - b.Wf) > 1e-9) return false;
  if (elements.empty() || elements.size() > 3) return false;
  const double H = b.h1, W = b.W, rec = b.rec, pied = b.pied;

  // The bench: on the shallow-end width, one stretch over the whole wall, no free side.
  int banc = -1;
  for (size_t i : elements) {
    if (i >= items.size()) return false;
    if (items[i].est(TypeElement::plage)) {
      if (banc >= 0) return false;
      banc = static_cast<int>(i);
    } else if (!items[i].est(TypeElement::angle)) {
      return false;
    }
  }
  if (banc < 0) return false;
  const Element& it = items[static_cast<size_t>(banc)];
  const Plage* pl = nullptr;
  for (const Plage& x : mesure.im.plages)
    if (x.element == banc) pl = &x;
  if (!pl || pl->paroi != "larg") return false;
  if (pl->morceaux.size() != 1) return false;
  if (std::fabs(pl->morceaux[0].first) > 1e-6 || std::fabs(pl->morceaux[0].second - b.l) > 1e-6) return false;
  // The free sides and heights as measured (the automatic ones in place).
  if (it.joues.compte() != 0) return false;
  double p = it.p.v, lb = it.lb.v;
  double Hb = it.hauteur(H);
  if (!(p > 0) || !(lb > 0) || std::fabs(Hb - H) > 0.005) return false;

  // Corner steps of one step, both at the same corner, one against the front
  // and one on the top at most.
  const std::vector<Placement>& placements = mesure.im.placements;
  std::vector<MarcheAngle> face, dessus;
  std::string coin;
  for (size_t i : elements) {
    if (static_cast<int>(i) == banc) continue;
    const Element& el = items[i];
    if (nombreMarches(el, TypeElement::angle) != 1) return false;
    // Tied to the bench (by its rank among the benches) along its wall.
    const Placement& pli = i < placements.size() ? placements[i] : kAucun;
    if (!pli.attache || pli.plage != banc || !pli.positionne) return false;
    const std::string& c = pli.cote;
    if (!coin.empty() && c != coin) return false;
    coin = c;
    double Hm = el.hauteur(H);
    Marches m = geometrieMarches(el, TypeElement::angle, 1, Hm);
    if (m.girons.size() != 1 || m.contre.size() != 1) return false;
    MarcheAngle ma{i, m.girons[0], std::min(Hm, m.contre[0])};
    if (!(ma.g > std::sqrt(2.0) * kY)) return false;
    (el.surB == "dessus" ? dessus : face).push_back(ma);
  }
  if (face.size() > 1 || dessus.size() > 1) return false;

  // 1. Validity.
  if (!(rec < W) || !(p < H) || H + pied > W + 1e-9 || lb + kU + kJoint > W + 1e-9) return false;
  if (b.L + rec > b.RLm + 1e-9 || b.l + 0.10 > b.RLm + 1e-9 || b.l + 2 * kU > b.RLf + 1e-9) return false;
  if (p + rec > W + 1e-9 || H - p + rec + pied > W + 1e-9) return false;
  for (const auto* v : {&face, &dessus})
    for (const auto& m : *v)
      if (!(m.g < b.L - lb) || !(m.g < b.l)) return false;

  std::vector<PiecePose> v;
  // 2. Floor strips between the bench front and the deep end.
  double longueur = b.L - lb + 2 * kU, largeur = b.l + 2 * kU;
  double fl = b.along ? longueur : largeur, etendue = b.along ? largeur : longueur;
  if (fl > b.RLf + 1e-9) return false;
  double pas = W - rec;
  double n = plafondQuotient((etendue - rec) / pas);
  if (!(n >= 1) || n > kLesMax) return false;
  for (int i = 0; i < static_cast<int>(n); ++i)
    v.push_back(piece("F" + std::to_string(i + 1), "fond", fl, std::min(W, etendue - i * pas)));
  if (!face.empty()) {
    // The strip at the step's corner takes its notch: the last strip (across,
    // the one against the bench; along, the one at the far corner), else the first.
    const MarcheAngle& m = face[0];
    bool loin = coin != "paroi";
    PiecePose& f = (b.along && !loin) ? v.front() : v.back();
    double besoin = m.g + kU + rec + kY;
    if (f.largeur + 1e-9 < besoin) {
      if (b.along || besoin > W + 1e-9) return false;
      f.largeur = besoin;  // overlaps the strip before it more
    }
    double c = m.g - std::sqrt(2.0) * kY;
    f.retrait = c * c / 2;
  }

  // 3. Walls.
  v.push_back(piece("M1", "murs", b.L + rec, H + pied));
  v.push_back(piece("M2", "murs", b.L + rec, H + pied));
  v.push_back(piece("M3", "murs", b.l + 0.10, H + pied));
  bool separes = p + rec + (H - p + rec + pied) <= W + 1e-9;
  v.push_back(piece("M4", "murs", b.l + 0.10, separes ? p + rec : H + pied));
  v.push_back(piece("BF", "murs", b.l + 0.10, H - p + rec + pied));
  double reste = std::min(W, H + pied) - (p + rec);
  int k = 0;
  for (const auto* liste : {&face, &dessus})
    for (const auto& m : *liste) {
      ++k;
      if (!(m.riser > 0)) continue;
      PiecePose r = piece("R" + std::to_string(k), "murs", m.g * std::sqrt(2.0) + 2 * rec, m.riser + pied);
      // Cut from the spare height of the whole shallow-end wall piece.
      if (!separes && r.largeur <= reste + 1e-9 && r.longueur <= b.l + 0.10 + 1e-9) continue;
      v.push_back(r);
    }

  // 4. Bench top and treads, anti-slip when so chosen.
  bool ad = b.adAire > 0;
  if (ad && !b.adAquastone) return false;
  PiecePose dessusBanc = piece("B", ad && it.ad ? "ad" : "fond", b.l + 2 * kU, lb + kU + kJoint);
  if (!dessus.empty()) {
    double c = dessus[0].g - std::sqrt(2.0) * kY;
    dessusBanc.retrait = c * c / 2;
  }
  v.push_back(dessusBanc);
  k = 0;
  for (const auto* liste : {&face, &dessus})
    for (const auto& m : *liste) {
      PiecePose t = piece("T" + std::to_string(++k), ad ? "ad" : "fond", m.g * std::sqrt(2.0) + 2 * kY,
                          m.g / std::sqrt(2.0) + kY);
      t.triangle = true;
      v.push_back(t);
    }
  if (!toutTient(b, v)) return false;
  out.insert(out.end(), v.begin(), v.end());
  return true;
}

}  // namespace qv
