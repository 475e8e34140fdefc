// The general laid-area calculator: rectangles with any corner, ovals and
// circles; wall panels by band, element pieces as the cutting plan cuts them,
// and floor strips whose kept area leaves out what the elements stand on.
//
// The floor area kept by a strip is integrated across the pool: at each
// position along the length, the free width is the pool's width (or an oval's
// chord) less the element footprints, each replaced by its convex hull and
// grown by the 2 cm reserve (a disc swept along it, sampled at a few offsets).
// Gauss–Legendre points on short steps make the integral exact enough on the
// ramp and on the slanted sides of the hulls.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "champs.hpp"
#include "calepinage_entree.hpp"
#include "maths.hpp"
#include "nombres.hpp"
#include "plan_geo.hpp"
#include "pose.hpp"
#include "profil_diamant.hpp"

namespace qv {

namespace {

constexpr double kReserve = 0.02;
constexpr int kLesMax = 200;
const double kNoeuds[5] = {-0.9061798459, -0.5384693101, 0, 0.5384693101, 0.9061798459};
const double kPoids[5] = {0.2369268851, 0.4786286705, 0.5688888889, 0.4786286705, 0.2369268851};
const double kDecalages[13] = {0, 0.35, -0.35, 0.6, -0.6, 0.8, -0.8, 0.92, -0.92, 0.98, -0.98, 1, -1};

double croix(const Point& o, const Point& a, const Point& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// A convex hull as its lower and upper chains, each from left to right, so
// that a cross-section is two binary searches (a footprint with arcs has many
// vertices, and each position asks 13 sections of it).
struct Coque {
  std::vector<Point> bas, haut;
  double x0 = 0, x1 = 0;
};

Coque enveloppe(Polygone p) {
  Coque c;
  std::sort(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  p.erase(std::unique(p.begin(), p.end(), [](const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }),
          p.end());
  if (p.size() < 3) return c;
  for (const auto& q : p) {
    while (c.bas.size() >= 2 && croix(c.bas[c.bas.size() - 2], c.bas.back(), q) <= 0) c.bas.pop_back();
    c.bas.push_back(q);
  }
  for (size_t i = p.size(); i-- > 0;) {
    const Point& q = p[i];
    while (c.haut.size() >= 2 && croix(c.haut[c.haut.size() - 2], c.haut.back(), q) <= 0) c.haut.pop_back();
    c.haut.push_back(q);
  }
  std::reverse(c.haut.begin(), c.haut.end());
  if (c.bas.size() + c.haut.size() < 5) c.bas.clear(), c.haut.clear();  // flat: no area
  c.x0 = p.front().x, c.x1 = p.back().x;
  return c;
}

// Heights of a chain at x: its vertices there, else the edge across x.
void hauteurs(const std::vector<Point>& ch, double x, double& y0, double& y1) {
  auto it = std::lower_bound(ch.begin(), ch.end(), x, [](const Point& a, double v) { return a.x < v; });
  if (it == ch.end()) return;
  if (it->x == x) {
    for (; it != ch.end() && it->x == x; ++it) y0 = std::min(y0, it->y), y1 = std::max(y1, it->y);
    return;
  }
  if (it == ch.begin()) return;
  const Point& a = *(it - 1);
  const Point& b = *it;
  double y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
  y0 = std::min(y0, y), y1 = std::max(y1, y);
}

// Cross-section of a hull by the line at x; false when it misses.
bool section(const Coque& c, double x, double& y0, double& y1) {
  if (x < c.x0 || x > c.x1 || c.bas.empty()) return false;
  y0 = 1e300, y1 = -1e300;
  hauteurs(c.bas, x, y0, y1);
  hauteurs(c.haut, x, y0, y1);
  return y0 <= y1;
}

using Intervalles = std::vector<std::pair<double, double>>;

double longueurDans(const Intervalles& v, double a, double b) {
  double s = 0;
  for (const auto& [u, w] : v) {
    double lo = std::max(u, a), hi = std::min(w, b);
    if (hi > lo) s += hi - lo;
  }
  return s;
}

struct Plancher {
  const BassinPose& b;
  std::vector<Coque> coques;
  double elargir[13];

  mutable Intervalles pris;  // scratch, kept between calls: no allocation per point

  // The free interval across at x: the pool (or chord) less the grown hulls.
  void libre(double x, const std::vector<const Coque*>& actives, Intervalles& out) const {
    const double r = kReserve;
    out.clear();
    double lo = -r, hi = b.l + r;
    if (b.forme != "rect") {
      if (x <= 0 || x >= b.L) return;
      double u = (x - b.L / 2) / (b.L / 2), demi = b.l / 2 * std::sqrt(std::max(0.0, 1 - u * u));
      lo = b.l / 2 - demi, hi = b.l / 2 + demi;
    }
    pris.clear();
    for (const Coque* c : actives) {
      if (x + r < c->x0 || x - r > c->x1) continue;
      for (int k = 0; k < 13; ++k) {
        double y0, y1;
        if (section(*c, x + kDecalages[k] * r, y0, y1)) pris.push_back({y0 - elargir[k], y1 + elargir[k]});
      }
    }
    if (pris.empty()) {
      if (hi > lo) out.push_back({lo, hi});
      return;
    }
    std::sort(pris.begin(), pris.end());
    double cur = lo;
    for (const auto& [u, w] : pris) {
      double a = std::max(u, -r), z = std::min(w, b.l + r);
      if (z <= cur) continue;
      if (a > cur) out.push_back({cur, std::min(a, hi)});
      cur = std::max(cur, z);
      if (cur >= hi) break;
    }
    if (cur < hi) out.push_back({cur, hi});
    size_t n = 0;
    for (const auto& [u, w] : out)
      if (w > u && u < hi && w > lo) out[n++] = {std::max(u, lo), std::min(w, hi)};
    out.resize(n);
  }
};

double facteur(const Profil& pr, double x) {
  if (pr.plat() || !(pr.b > 0) || x <= pr.a || x >= pr.a + pr.b) return 1;
  double s = pr.dh / pr.b;
  return std::sqrt(1 + s * s);
}

double developpeA(const Profil& pr, double x) {
  if (x <= 0) return x;
  if (x >= pr.L) return pr.Dv + (x - pr.L);
  return pr.developpe(0, x);
}

// Floor strips with their kept areas.
bool lesGeneraux(const BassinPose& b, const std::vector<Polygone>& empreintes, std::vector<PiecePose>& out) {
  const double r = kReserve;
  const Profil& pr = b.pr();
  Plancher pl{b, {}, {}, {}};
  for (int k = 0; k < 13; ++k) pl.elargir[k] = r * std::sqrt(std::max(0.0, 1 - kDecalages[k] * kDecalages[k]));
  std::set<double> coupes = {-r, b.L + r};
  for (const auto& e : empreintes) {
    Polygone pts = e;
    for (const auto& q : e) {
      if (std::fabs(q.x) < 1e-6) pts.push_back({q.x - 0.03, q.y});
      if (std::fabs(q.x - b.L) < 1e-6) pts.push_back({q.x + 0.03, q.y});
      if (std::fabs(q.y) < 1e-6) pts.push_back({q.x, q.y - 0.03});
      if (std::fabs(q.y - b.l) < 1e-6) pts.push_back({q.x, q.y + 0.03});
    }
    Coque c = enveloppe(pts);
    if (c.bas.empty()) continue;
    for (const auto* ch : {&c.bas, &c.haut})
      for (const auto& q : *ch)
        for (double d : {q.x - r, q.x, q.x + r})
          if (d > -r && d < b.L + r) coupes.insert(d);
    pl.coques.push_back(std::move(c));
  }
  for (double x = 0.25; x < b.L + r; x += 0.25) coupes.insert(x);

  double pas = b.Wf - b.rec;
  if (!(pas > 0)) return false;
  double etendue = (b.along ? b.l : pr.Dv) + 2 * r, longueur = (b.along ? pr.Dv : b.l) + 2 * r;
  double n = plafondQuotient((etendue - b.rec) / pas);
  if (!(n >= 1) || n > kLesMax) return false;
  int nl = static_cast<int>(n);
  std::vector<double> debut(nl), larg(nl), garde(nl, 0.0);
  for (int i = 0; i < nl; ++i) debut[i] = -r + i * pas, larg[i] = std::min(b.Wf, etendue - i * pas);

  std::vector<double> xs(coupes.begin(), coupes.end());
  Intervalles v;
  // Strips whose band holds the position d (across: developed position).
  auto bandes = [&](double d, auto&& faire) {
    int i0 = std::max(0, static_cast<int>(std::floor((d + r - b.Wf) / pas)));
    int i1 = std::min(nl - 1, static_cast<int>(std::floor((d + r) / pas)));
    for (int i = i0; i <= i1; ++i)
      if (d >= debut[i] && d <= debut[i] + larg[i]) faire(i);
  };
  // A hull's reach along the length ends at breakpoints: within an interval
  // the same hulls matter everywhere, and without any the free width of a
  // rectangle is the whole width.
  bool rect = b.forme == "rect";
  std::vector<double> base(nl);
  for (int i = 0; i < nl; ++i) base[i] = longueurDans({{-r, b.l + r}}, debut[i], debut[i] + larg[i]);
  std::vector<const Coque*> actives;
  for (size_t j = 0; j + 1 < xs.size(); ++j) {
    double x0 = xs[j], x1 = xs[j + 1];
    if (!(x1 > x0)) continue;
    actives.clear();
    for (const auto& c : pl.coques)
      if (c.x0 - r < x1 && c.x1 + r > x0) actives.push_back(&c);
    bool plein = rect && actives.empty();
    int m = static_cast<int>(plafondQuotient((x1 - x0) / 0.01));
    m = std::max(m, 1);
    double h = (x1 - x0) / m, somme = 0;
    for (int s = 0; s < m; ++s) {
      double c = x0 + (s + 0.5) * h;
      for (int g = 0; g < 5; ++g) {
        double x = c + kNoeuds[g] * h / 2, w = kPoids[g] * h / 2 * facteur(pr, x);
        if (plein) {
          if (b.along) somme += w;
          else bandes(developpeA(pr, x), [&](int i) { garde[i] += w * (b.l + 2 * r); });
          continue;
        }
        pl.libre(x, actives, v);
        if (v.empty()) continue;
        if (b.along) {
          for (int i = 0; i < nl; ++i) garde[i] += w * longueurDans(v, debut[i], debut[i] + larg[i]);
        } else {
          double tout = longueurDans(v, -1e300, 1e300);
          bandes(developpeA(pr, x), [&](int i) { garde[i] += w * tout; });
        }
      }
    }
    if (plein && b.along)
      for (int i = 0; i < nl; ++i) garde[i] += somme * base[i];
  }
  for (int i = 0; i < nl; ++i) {
    if (!(garde[i] > 1e-9)) continue;
    PiecePose p;
    p.id = "F" + std::to_string(i + 1);
    p.zone = "fond";
    p.longueur = longueur;
    p.largeur = larg[i];
    p.garde = std::min(garde[i], p.longueur * p.largeur);
    double rt = p.longueur * p.largeur - p.garde;
    p.retrait = rt > 1e-9 ? rt : 0;
    out.push_back(p);
  }
  return true;
}

// Corners of a rectangle taken out of the floor: triangles or 24-segment fans.
std::vector<Polygone> coins(const BassinPose& b) {
  std::vector<Polygone> v;
  if (b.forme != "rect" || b.angles == "vif" || !(b.r > 0)) return v;
  constexpr double kPi = 3.14159265358979323846;
  const double r = b.r;
  struct C {
    double x, y, sx, sy;
  };
  for (const C& c : {C{0, 0, 1, 1}, C{b.L, 0, -1, 1}, C{b.L, b.l, -1, -1}, C{0, b.l, 1, -1}}) {
    Polygone p{{c.x, c.y}};
    if (b.angles == "pan") {
      p.push_back({c.x + c.sx * r, c.y});
      p.push_back({c.x, c.y + c.sy * r});
    } else {
      for (int k = 0; k <= 24; ++k) {
        double t = kPi / 2 * k / 24;
        p.push_back({c.x + c.sx * (r - r * qv::cosinus(t)), c.y + c.sy * (r - r * qv::sinus(t))});
      }
    }
    v.push_back(p);
  }
  return v;
}

// The safety step at shallow-end depth around the deeper part: its tops and
// the descents from them to the floor, the walls above it only down to its
// level, and its footprint kept off the floor strips.
struct MarcheSecuPose {
  bool active = false;
  double mg = 0, md = 0, mb = 0, s = 0, xs = 0, rw = 0;
  bool adDessus = false;
  bool memeMembrane = true;  // walls and floor in one membrane: a top and its descent may be one piece
  const Profil* pr = nullptr;

  double creux(double x) const { return std::max(0.0, pr->hp(x) - s); }

  // Long walls 1 (left) and 2 (right) stop at the step's level beside a side
  // step; the deep-end wall where a step runs along it.
  std::function<double(double)> hauteurParoi(size_t k, std::function<double(double)> h) const {
    if (k == 0 && mg > 0) return [h, this](double u) { return u >= xs ? std::min(h(u), s) : h(u); };
    if (k == 1 && md > 0) return [h, this](double u) { return u >= xs ? std::min(h(u), s) : h(u); };
    if (k == 3 && mb > 0) return [h, this](double u) { return std::min(h(u), s); };
    if (k == 3) {
      double l = pr->l;
      return [h, this, l](double u) { return (u <= mg || u >= l - md) ? std::min(h(u), s) : h(u); };
    }
    return h;
  }

  void empreintes(const BassinPose& b, std::vector<Polygone>& fp) const {
    auto rect = [&](double x0, double y0, double x1, double y1) {
      if (x1 > x0 && y1 > y0) fp.push_back({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    };
    rect(xs, 0, b.L, mg);
    rect(xs, b.l - md, b.L, b.l);
    rect(b.L - mb, 0, b.L, b.l);
  }
};

MarcheSecuPose marcheSecuPose(const BassinPose& b, const Projet& projet, bool actif) {
  MarcheSecuPose m;
  if (!actif) return m;
  const Profil& pr = b.pr();
  MarcheSecu ms = lireMarcheSecu(projet.fondSaisi, pr);
  if (!ms.active) return m;
  m.mg = ms.mg, m.md = ms.md, m.mb = ms.mb, m.s = ms.s, m.pr = &pr;
  m.rw = pr.l - m.mg - m.md;
  // As the measured lines: no step at all when it would have no width.
  if (!(m.mg + m.md + m.mb > 0) || !(m.rw > 0) || !(pr.L > pr.a + m.mb)) return m;
  double xs = pr.h2 > pr.h1 + 1e-9 ? pr.a + pr.b * borner((m.s - pr.h1) / (pr.h2 - pr.h1), 0, 1) : pr.a;
  m.xs = std::min(xs, pr.L - m.mb);
  m.adDessus = b.adAire > 0 && projet.pose.adGirons;
  m.memeMembrane = projet.membranes.fondMeme;
  m.active = true;
  return m;
}

// One side of the step: a top of `largeur` over `longueur`, and the descent
// to the floor below it over `longueurDescente` (its height profile given by
// its area and its highest point). One piece for both, or a top and a
// descent joined by an overlap, whichever nets less area within the roll.
bool coteMarche(const BassinPose& b, const std::string& id, double longueur, double largeur, double longueurDescente,
                double aireDescente, double haut, bool adDessus, bool unePiece, std::vector<PiecePose>& v) {
  if (!(longueur > 0) || !(largeur > 0)) return true;
  std::string zoneDessus = adDessus ? "ad" : "fond";
  PiecePose dessus;
  dessus.id = id, dessus.zone = zoneDessus, dessus.longueur = longueur + b.rec;
  if (!(haut > 1e-9) || !(longueurDescente > 0)) {
    dessus.largeur = largeur;
    v.push_back(dessus);
    return true;
  }
  double hD = haut + b.pied;
  // Kept by the descent: its area and the foot along it; the rest of its band is withdrawn.
  double garde = aireDescente + b.pied * longueurDescente;
  PiecePose un = dessus;
  un.zone = "fond";
  un.largeur = largeur + hD;
  un.retrait = std::max(0.0, un.longueur * un.largeur - (un.longueur * largeur + garde));
  bool unPossible = unePiece && !adDessus && un.largeur <= (b.Wf < b.W ? b.Wf : b.W) + 1e-9;
  PiecePose d2 = dessus, de;
  d2.largeur = largeur + b.rec;
  de.id = id + "-C", de.zone = "murs", de.longueur = longueurDescente + b.rec, de.largeur = hD;
  de.retrait = std::max(0.0, de.longueur * de.largeur - garde);
  double netUn = un.longueur * un.largeur - un.retrait;
  double netDeux = d2.longueur * d2.largeur + de.longueur * de.largeur - de.retrait;
  if (unPossible && netUn <= netDeux) {
    v.push_back(un);
  } else {
    v.push_back(d2);
    v.push_back(de);
  }
  return true;
}

bool piecesMarcheSecu(const BassinPose& b, const MarcheSecuPose& m, std::vector<PiecePose>& v) {
  const Profil& pr = b.pr();
  auto integ = [&](double x0, double x1, double& haut) {
    haut = 0;
    if (!(x1 > x0)) return 0.0;
    const int n = 200;
    double h = (x1 - x0) / n, s = 0;
    for (int i = 0; i < n; ++i) {
      double c = m.creux(x0 + (i + 0.5) * h);
      s += c, haut = std::max(haut, c);
    }
    haut = std::max({haut, m.creux(x0), m.creux(x1)});
    return s * h;
  };
  double fin = pr.L - m.mb, haut = 0;
  double aire = integ(m.xs, fin, haut);
  for (auto [id, w] : {std::pair<const char*, double>{"MS-G", m.mg}, {"MS-D", m.md}})
    if (w > 0 && !coteMarche(b, id, pr.L - m.xs, w, fin - m.xs, aire, haut, m.adDessus, m.memeMembrane, v)) return false;
  if (m.mb > 0) {
    double c = m.creux(fin);
    if (!coteMarche(b, "MS-B", m.rw + b.rec, m.mb, m.rw + b.rec, c * (m.rw + b.rec), c, m.adDessus, m.memeMembrane, v)) return false;
  }
  return true;
}

// A diamond pit: the strips of its layout (2 cm overhang), each kept whole,
// less what the element footprints take from a plain floor laid across.
bool lesDiamant(const BassinPose& b, const MesurePose& m, const std::vector<Polygone>& fp,
                std::vector<PiecePose>& out) {
  const Profil& pr = b.pr();
  EntreesFond ef;
  ef.shape = b.forme;
  ef.prof = pr;
  ef.Wf = b.Wf, ef.rec = b.rec, ef.deb = kReserve;
  ef.diamant = true;
  ef.dia = m.dm;
  if (b.forme == "rect") {
    const Diamant& dm = ef.dia;
    ef.profondeur = [&pr, dm](double x, double y) { return profondeurDiamantRect(pr, dm, x, y); };
  } else {
    auto champ = champDiamantOvale(pr, m.dm);
    if (!champ) return false;
    ef.profondeur = [champ](double x, double y) { return champ->profondeur(x, y); };
  }
  std::vector<std::string> ignores;
  ResultatFond r = calculerFond(ef, "fr-FR", ignores);
  if (r.det.empty() || r.det.size() > kLesMax) return false;
  size_t premier = out.size();
  int k = 0;
  for (const auto& le : r.det) {
    if (!(le.lg > 0) || !(le.w > 0)) return false;
    PiecePose p;
    p.id = "F" + std::to_string(++k);
    p.zone = "fond";
    p.longueur = le.lg;
    p.largeur = le.w;
    out.push_back(p);
  }
  if (fp.empty()) return true;
  // Area the footprints take: a plain layout across with and without them.
  BassinPose plat = b;
  plat.along = false;
  std::vector<PiecePose> avec, sans;
  if (!lesGeneraux(plat, fp, avec) || !lesGeneraux(plat, {}, sans)) return false;
  double pris = 0;
  for (const auto& q : sans) pris += q.longueur * q.largeur - q.retrait;
  for (const auto& q : avec) pris -= q.longueur * q.largeur - q.retrait;
  // Withdrawn from the strips with the most area left first, none emptied.
  while (pris > 1e-9) {
    size_t best = out.size();
    double net = 0;
    for (size_t j = premier; j < out.size(); ++j) {
      double nn = out[j].longueur * out[j].largeur - out[j].retrait;
      if (nn > net) net = nn, best = j;
    }
    if (best == out.size() || net <= 1e-6) return false;
    double t = std::min(pris, net * 0.999);
    out[best].retrait += t;
    pris -= t;
  }
  return true;
}

}  // namespace

bool piecesGeneral(const BassinPose& b, const Projet& projet, const std::vector<Element>& items, const MesurePose& m,
                   const std::vector<size_t>& elements, bool diamant, bool marcheSecu, std::vector<PiecePose>& out) {
  if ((diamant || marcheSecu) && b.forme == "rect" && b.angles != "vif") return false;
  bool rect = b.forme == "rect";
  if (!rect && b.forme != "ovale" && b.forme != "rond") return false;
  if (!rect && !elements.empty()) return false;
  if (!(b.L > 0 && b.l > 0 && b.h1 > 0 && b.h2 > 0) || !(b.W > b.rec) || !(b.Wf > b.rec)) return false;
  for (size_t i : elements)
    if (i >= items.size() || !items[i].traits().piecesPose) return false;

  std::vector<PiecePose> v;
  MarcheSecuPose ms = marcheSecuPose(b, projet, marcheSecu);
  // Walls.
  const std::vector<PanContour>& pans = m.pans;
  if (pans.empty()) return false;
  if (rect) {
    if (pans.size() != 4) return false;
    if (ms.active && !piecesMarcheSecu(b, ms, v)) return false;
    bool arrondi = b.angles == "arrondi" && b.r > 0, pan = b.angles == "pan" && b.r > 0;
    for (size_t k = 0; k < 4; ++k) {
      PanMur pm = panMur(pans[k], b.pr());
      bool largeur = k >= 2;
      double len = pm.len, e = largeur ? 0.10 : b.rec;
      if (pan) len += -2 * b.r + (largeur ? 2 * std::sqrt(2.0) * b.r : 0);
      if (arrondi) len += -2 * b.r + std::sqrt(2.0) * b.r + (largeur ? 0.05 : 0), e = 0;
      double decal = (pm.len - len) / 2, lenOrig = pm.len;
      auto h = ms.active ? ms.hauteurParoi(k, pm.h) : pm.h;
      piecesPan("M" + std::to_string(k + 1), len,
                [h, decal, lenOrig](double s) { return h(std::min(std::max(s + decal, 0.0), lenOrig)); }, e, b, v);
    }
  } else {
    PanMur pm = panMur(pans[0], b.pr());
    double n = std::max(2.0, plafondQuotient(pm.len / std::max(0.10, b.RLm - b.rec)));
    if (n > kLesMax) return false;
    double part = pm.len / n;
    for (int k = 0; k < static_cast<int>(n); ++k) {
      auto h = pm.h;
      double d = k * part;
      piecesPan("M" + std::to_string(k + 1), part, [h, d](double s) { return h(s + d); }, b.rec, b, v);
    }
  }

  // Element pieces, as the cutting plan cuts them.
  std::vector<Polygone> fp = coins(b);
  if (ms.active) ms.empreintes(b, fp);
  if (!elements.empty()) {
    EntreeCalep ec;
    ec.rec = b.rec;
    ec.regleMurs.rotationAutorisee = b.rotMurs;
    ec.regleFond.rotationAutorisee = b.rotFond;
    ec.regleAd.rotationAutorisee = b.rotAd;
    piecesElements(projet, items, MesureElements{b.h1, &m.im.plages, &m.lignes}, ec);
    std::set<size_t> voulus(elements.begin(), elements.end());
    for (const auto& el : ec.elements) {
      if (!voulus.count(static_cast<size_t>(el.i))) continue;
      bool angle = items[static_cast<size_t>(el.i)].est(TypeElement::angle);
      int k = 0;
      for (const auto& pc : el.pieces) {
        PiecePose p;
        p.id = "E" + std::to_string(el.i + 1) + "-" + std::to_string(++k);
        p.zone = pc.groupe;
        p.longueur = pc.lg;
        p.largeur = pc.w;
        // A corner step's tread is a trapezoid with 45° ends along the
        // diagonal (the first, a triangle): its two end triangles are withdrawn.
        if (angle && pc.nom.rfind("dessus", 0) == 0) {
          if (pc.nom == "dessus de marche 1") p.triangle = true;
          else p.retrait = pc.w * pc.w;
        }
        v.push_back(p);
      }
    }
    auto emp = empreintes(vuePlanSaisie(projet), implantationRelue(m.im));
    // An element's footprint is all its pieces (treads, bench stretches...):
    // one hull for the element.
    for (size_t i : elements)
      if (i < emp.size()) {
        Polygone q;
        for (const auto& poly : emp[i])
          for (const auto& pt : poly) q.push_back({pt.x + b.L / 2, pt.y + b.l / 2});
        if (!q.empty()) fp.push_back(q);
      }
  }

  // Floor strips, then the notches of the corner steps off the largest strips.
  size_t premierLe = v.size();
  if (diamant) {
    if (!lesDiamant(b, m, fp, v)) return false;
  } else if (!lesGeneraux(b, fp, v)) {
    return false;
  }
  const std::vector<Placement>& placements = m.im.placements;
  for (size_t i : elements) {
    const Element& el = items[i];
    if (!el.est(TypeElement::angle)) continue;
    bool surBanquette = i < placements.size() && placements[i].attache && placements[i].plage >= 0;
    int n = nombreMarches(el, TypeElement::angle);
    double S = geometrieMarches(el, TypeElement::angle, n, el.hauteur(b.h1)).S(n), e = surBanquette ? 0 : 0.04;
    double a = S + e - 0.01 * std::sqrt(2.0), c = S + e - 0.02 * std::sqrt(2.0);
    double encoche = (a * a - c * c) / 2;
    if (!(encoche > 0)) continue;
    size_t best = v.size();
    double net = -1;
    for (size_t j = premierLe; j < v.size(); ++j) {
      double nn = v[j].longueur * v[j].largeur - v[j].retrait;
      if (nn > net) net = nn, best = j;
    }
    if (best < v.size() && net > encoche) v[best].retrait += encoche;
  }

  // Pieces longer than their roll get a joint piece.
  size_t nb = v.size();
  for (size_t j = 0; j < nb; ++j) {
    double RL = v[j].zone == "fond" ? b.RLf : b.RLm;
    if (v[j].longueur <= RL) continue;
    if (!(RL > b.rec)) return false;
    double k = plafondQuotient((v[j].longueur - b.rec) / (RL - b.rec));
    if (!(k >= 2) || (k - 1) * b.rec <= 0) continue;
    PiecePose p;
    p.id = v[j].id + "-J";
    p.zone = v[j].zone;
    p.longueur = (k - 1) * b.rec;
    p.largeur = v[j].largeur;
    v.push_back(p);
  }
  out.insert(out.end(), v.begin(), v.end());
  return true;
}

}  // namespace qv
