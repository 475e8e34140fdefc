// Surfaces of the elements, in list order.
#include "maths.hpp"
#include "devis_json.hpp"
#include "elements.hpp"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

const double kPi = 3.14159265358979323846;
const double kRacine2 = 1.4142135623730950488;

// Flags that ligne() copies onto a survey line. The defaults suit a plain visible surface, so the
// small builders below set only what differs from them; changing a default here changes the lines
// built by simple(), contre() and the others at once.
struct Drapeaux {
  bool ad = false, item = true, forf = true, fond = false, decoupe = false, mask = false;
  // The label is what the user typed: shown and printed as it is, never translated.
  bool saisi = false;
};

// Adds one line to the "Éléments" section and stamps its flags. The area is taken with its sign:
// surfaces hidden by an element are passed as negative areas with the mask flag, so a sum over the
// lines gives the net surface.
void ligne(Releve& rel, const std::string& label, const std::string& formule, double m2, const Drapeaux& d) {
  LigneReleve& l = rel.ligne("Éléments", label, formule, m2);
  l.ad = d.ad;
  l.item = d.item;
  l.forf = d.forf;
  l.zoneFond = d.fond;
  l.decoupe = d.decoupe;
  l.mask = d.mask;
  l.labelSaisi = d.saisi;
}

// Treads count in the floor zone whatever their membrane; `decoupe` is true for the step types
// whose pieces are also handed to the packing by paquet().
Drapeaux giron(bool ad, bool decoupe) {
  Drapeaux d;
  d.ad = ad;
  d.fond = true;
  d.decoupe = decoupe;
  return d;
}
Drapeaux contre(bool decoupe) {
  Drapeaux d;
  d.decoupe = decoupe;
  return d;
}
Drapeaux masque() {
  Drapeaux d;
  d.mask = true;
  return d;
}
Drapeaux simple() { return Drapeaux{}; }
Drapeaux fond() {
  Drapeaux d;
  d.fond = true;
  return d;
}

// "a + b + c" of a list of figures.
std::string somme(const Releve& rel, const std::vector<double>& v, size_t debut = 0, size_t fin = SIZE_MAX) {
  // Covers the half-open range [debut, fin). Callers pass debut = 1 to leave out the top riser,
  // which is the wall itself: risers 0.20, 0.25, 0.30 then print as "0.25 + 0.30".
  std::string s;
  for (size_t i = debut; i < v.size() && i < fin; ++i) s += (s.empty() ? "" : " + ") + rel.f(v[i]);
  return s;
}

// Area between the floor and a level z (depth below the coping) where the
// floor is deeper, over [x0, x1]; exact on the piecewise linear floor.
double aireSousNiveau(const Profil& pr, double x0, double x1, double z) {
  // Written as a negated comparison so that a NaN bound also returns 0 instead of reaching the
  // sort.
  if (!(x1 > x0)) return 0;
  // The floor changes slope at a and at a + b. Cutting the interval there leaves pieces on which
  // the floor is a straight line, which is what makes the trapezoid and triangle below exact.
  double cuts[4] = {x0, x1, pr.a, pr.a + pr.b};
  std::vector<double> pts{x0, x1};
  for (int k = 2; k < 4; ++k)
    if (cuts[k] > x0 && cuts[k] < x1) pts.push_back(cuts[k]);
  std::sort(pts.begin(), pts.end());
  double s = 0;
  for (size_t k = 0; k + 1 < pts.size(); ++k) {
    double u = pts[k], v = pts[k + 1], fu = pr.hp(u) - z, fv = pr.hp(v) - z;
    // The floor is below the level at both ends of the piece: plain trapezoid of the two depths.
    if (fu >= 0 && fv >= 0) s += (fu + fv) / 2 * (v - u);
    else if (fu > 0 || fv > 0) {
      // The floor crosses the level inside the piece, so only the triangle on the deeper side
      // counts. With +0.30 at one end, −0.10 at the other and 2 m between, the crossing is 1.50 m
      // from the deep end and the area is 0.5 × 0.30 × 1.50 = 0.225. One value is strictly
      // positive and the other strictly negative here, so the divisor cannot be zero.
      double pos = std::max(fu, fv), neg = -std::min(fu, fv);
      s += 0.5 * pos * (v - u) * pos / (pos + neg);
    }
  }
  return s;
}

// A step in line with a long-wall bench, measured along the sloping floor.
struct EnLigne {
  // False when the step does not fit in line with the bench; the other fields then keep their
  // zeros and must not be turned into lines.
  bool tient = false;
  Marches m;
  std::vector<double> contre;  // its risers, tread 1 to the floor
  // Floor area covered by the step, area of one of its sides, and wall area covered by the sides
  // that stand against a wall.
  double fondCache = 0, joue = 0, paroiCachee = 0;
  // Number of sides left visible, 0 or 1.
  int j = 0;
  // Bench end left visible beside the step.
  double bout1w = 0, bout1h = 0, bout2w = 0, bout2h = 0;
};

// Measures a straight step that prolongs a bench. The geometry is computed three times because the
// height to descend depends on where the step ends: once for the run alone, once with the height
// at the foot, once with the height at the bench end.
EnLigne mesurerEnLigne(const Element& el, const Profil& pr, const Placement& pl, const Plage& b) {
  EnLigne r;
  const TypeElement droit = TypeElement::droit;
  int n = nombreMarches(el, droit);
  double w = el.w.v;
  // Height 0 is enough here: just the total run is wanted, and the height at the foot is not known
  // until the end point is.
  double S = geometrieMarches(el, droit, n, 0).S(n);
  double fin = pl.depart + pl.dir * S;
  // The end of the bench the step leaves from: its start when the step runs towards decreasing
  // positions, its end otherwise.
  double bout = pl.dir < 0 ? b.bs : b.be;
  // Refuses a step that ends outside the pool, does not start at the bench end (within 1e-6) or is
  // too wide. The caller sees `tient` still false and warns.
  if (fin < -1e-9 || fin > pr.L + 1e-9 || std::fabs(pl.depart - bout) > 1e-6 || w > pr.l) return r;
  r.tient = true;
  // Height from the top of the bench down to the floor at the foot of the step, never negative.
  double c = std::max(0.0, pr.hpBorne(fin) - b.p);
  r.m = geometrieMarches(el, droit, n, c);
  for (int k = 1; k <= n; ++k) {
    // Treads are counted from the bench top, so its depth is added to get a level below the
    // coping, the reference aireSousNiveau() expects.
    double z = b.p + r.m.Dk(k);
    double xa = pl.depart + pl.dir * r.m.S(k - 1), xb = pl.depart + pl.dir * r.m.S(k);
    double lo = std::min(xa, xb), hi = std::max(xa, xb);
    // The covered floor is measured along its slope, so it can exceed the flat area of the treads
    // above it.
    r.fondCache += w * pr.developpe(lo, hi);
    r.joue += aireSousNiveau(pr, lo, hi, z);
    // Riser k goes from tread k down to the next one, and the last goes down to the real floor.
    // With treads at 0.70 and 0.90 below the coping and the floor at 1.20, the risers are 0.20 and
    // 0.30. The drop from the bench to tread 1 is not in this list: it is the bench end, kept in
    // bout1.
    double suivant = k < n ? b.p + r.m.Dk(k + 1) : pr.hpBorne(fin);
    r.contre.push_back(std::max(0.0, suivant - z));
  }
  // Within 5 mm of the full width the step touches both walls and shows no side. Otherwise one
  // side is visible and the other stands against a wall, hence the factor 2 or 1 on the hidden
  // wall below.
  r.j = w >= pr.l - 0.005 ? 0 : 1;
  r.paroiCachee = r.joue * (r.j == 0 ? 2 : 1);
  // The floor may slope, so the bench end is measured with the height where the step starts, not
  // with the height at its foot.
  double cBout = std::max(0.0, pr.hpBorne(pl.depart) - b.p);
  Marches mb = geometrieMarches(el, droit, n, cBout);
  double premier = mb.contre.empty() ? 0 : mb.contre[0];
  // The bench end is split in two: in front of the step just the first riser shows, while beside
  // it the full height shows. For a bench 1.50 wide and a step 1.00 wide, that is 1.00 at riser
  // height and 0.50 at full height.
  r.bout1w = std::min(w, b.lb);
  r.bout1h = std::min(cBout, premier);
  r.bout2w = b.lb - r.bout1w;
  r.bout2h = cBout;
  return r;
}

// Working state shared by the methods below, one method per element type. Each appends lines and
// warnings to `rel` and adds its cut pieces and totals to `res`. `enLigne` runs parallel to the
// elements and must be filled before any of them runs, because plage() reads the steps that leave
// from it, wherever they sit in the list. The fields are filled by position in surfacesElements(),
// so their order matters.
struct Calcul {
  const std::vector<Element>& items;
  size_t nb;
  const ContexteElements& cx;
  Releve& rel;
  ResultatElements res;
  std::vector<EnLigne> enLigne;

  // Treads get the "ad" flag only while the floor itself does not have it; otherwise they follow
  // the ordinary grouping of groupeGirons().
  bool adGiron() const { return cx.adGirons && !cx.fondAD; }
  std::string num(size_t i) const { return rel.n(static_cast<double>(i + 1)); }
  // A height worked out by the context takes precedence over the element's own, for which h1 is
  // handed over as reference.
  double hauteur(size_t i) const {
    if (cx.hAuto[i]) return *cx.hAuto[i];
    return items[i].hauteur(cx.pr.h1);
  }
  // The typed count is clamped to 0..2, since a step or a bench has two sides at most; the
  // automatic count is taken as it comes.
  int joues(size_t i) const {
    if (cx.jAuto[i]) return static_cast<int>(*cx.jAuto[i]);
    return static_cast<int>(borner(items[i].joues.compte(), 0, 2));
  }
  // Packing group of the treads. The strings are static so that callers can keep the returned
  // reference.
  const std::string& groupeGirons() const {
    static const std::string ad = "ad", murs = "murs", fd = "fond";
    return adGiron() ? ad : (cx.memeMembrane ? murs : fd);
  }
  // Records the result of one packing, and nothing when it holds neither riser nor tread. `esc` is
  // the element's number as printed, from 1, not its index.
  void paquet(size_t i, const char* type, const char* groupe, const Paquet& p, double largeur) {
    if (p.nCm + p.nGi == 0) return;
    DecoupeMarches& d = res.decoupes.emplace_back();
    d.esc = static_cast<int>(i + 1);
    d.angle = std::string(type) == "angle";
    d.groupe = groupe;
    // Capped so that an extreme packing still gives a finite figure of reasonable size in the
    // output.
    d.nl = std::min(p.nl, 1e6);
    d.cap = largeur;
    d.lg = p.lg;
    d.lgMin = p.lgMin;
    d.m2 = p.m2;
    d.nCm = p.nCm;
    d.nGi = p.nGi;
  }
  double largeurGroupe(const std::string& g) const { return g == "ad" ? 1.65 : (g == "fond" ? cx.Wf : cx.W); }

  // Straight steps: risers with the wall membrane, treads with theirs.
  void decouperDroit(size_t i, double w, const std::vector<double>& hauts, const std::vector<double>& girons) {
    std::vector<Piece> murs, autres;
    for (double h : hauts) murs.push_back({w, h + 0.10, false});
    const std::string& g = groupeGirons();
    // When treads share the wall membrane they join the risers in one packing, so both can use the
    // same strips; otherwise they are packed apart, at the width of their own group.
    for (double t : girons) (g == "murs" ? murs : autres).push_back({w, t + 0.01, true});
    paquet(i, "droit", "murs", emballerDroit(murs, cx.W, w + 2 * cx.rec), cx.W);
    if (!autres.empty()) paquet(i, "droit", g.c_str(), emballerDroit(autres, largeurGroupe(g), w + 0.02), largeurGroupe(g));
  }

  // Warns when the typed number, rounded to the nearest, exceeds the limit the calculation keeps.
  // An absent number reads as 0 and stays silent.
  void messageMarches(size_t i) {
    const Figure& n = items[i].n;
    double brut = n.presente() ? std::floor(n.lu + 0.5) : 0;
    if (brut > kMarchesMax)
      rel.avertir("Escalier n°" + num(i) + " : " + rel.n(brut) + " marches saisies, le calcul en retient " +
                  rel.n(kMarchesMax) + " ; vérifiez la saisie.");
  }

  // Straight steps inside the pool. A step placed in line with a bench is handed to
  // droitEnLigne(), which uses the measurements taken beforehand; the others are measured here
  // against a single height.
  void droit(size_t i) {
    const Element& el = items[i];
    const Placement& pl = cx.im.placements[i];
    if (pl.enLigne && pl.positionne) {
      droitEnLigne(i);
      return;
    }
    std::string pre = "Escalier droit " + num(i);
    int n = nombreMarches(el, TypeElement::droit);
    double w = el.w.v, g = el.g.v, hc = el.hc.v, H = hauteur(i);
    int j = joues(i);
    bool detail = el.detail;
    // Standing against the front of a bench changes the wording of the hidden-surface line and of
    // the warning, not the formulas.
    bool face = pl.attache && el.pos == "face";
    Marches m = geometrieMarches(el, TypeElement::droit, n, H);
    // Detailed steps have their own tread and riser sizes and are summed one by one; regular ones
    // use n equal treads and a single riser height.
    double dessus = detail ? w * m.S(n) : n * w * g;
    std::string fDessus = detail ? rel.f(w) + " × (" + somme(rel, m.girons) + ")"
                                 : rel.n(n) + " × " + rel.f(w) + " × " + rel.f(g);
    // The top riser is left out because it is the wall above the first tread. For w = 1.00, H =
    // 1.20 and hc = 0.20, the risers come to 1.00 × (1.20 − 0.20) = 1.00.
    double contreM = detail ? w * (m.total() - (m.contre.empty() ? 0 : m.contre[0])) : w * std::max(0.0, H - hc);
    std::string fContre = detail ? rel.f(w) + " × (" + somme(rel, m.contre, 1) + ")"
                                 : rel.f(w) + " × (" + rel.f(H) + " − " + rel.f(hc) + ")";
    ligne(rel, pre + " : dessus de marches", fDessus, dessus, giron(adGiron(), true));
    ligne(rel, pre + " : contremarches", fContre, contreM, contre(true));
    if (j > 0) {
      double joue;
      std::string fJoue;
      if (detail) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += m.girons[k] * std::max(0.0, H - m.Dk(k + 1));
        joue = j * s;
        fJoue = rel.n(j) + " × Σ dessus de marche × hauteur sous la marche";
      } else {
        // Closed form of the sum of g × (H − k·hc) for k = 1 to n. With g = 0.30, n = 4, H = 1.20
        // and hc = 0.20, one side is 0.30 × (4.80 − 0.20 × 10) = 0.84.
        joue = j * g * (n * H - hc * n * (n + 1) / 2.0);
        fJoue = rel.n(j) + " × " + rel.f(g) + " × (" + rel.n(n) + "×" + rel.f(H) + " − " + rel.f(hc) + "×" +
                rel.n(n * (n + 1) / 2.0) + ")";
      }
      ligne(rel, pre + " : joues ×" + rel.n(j), fJoue, joue, simple());
    }
    // Seen from above the treads cover the same area of floor, and seen from the front the risers
    // cover the same area of wall, so the two surfaces just added are taken off again as masks.
    if (cx.deduire) {
      ligne(rel, pre + " : fond masqué",
            detail ? "− " + rel.f(w) + " × (" + somme(rel, m.girons) + ")"
                   : "− " + rel.f(w) + " × " + rel.n(n) + "×" + rel.f(g),
            -dessus, masque());
      ligne(rel, pre + (face ? " : face avant de banquette masquée" : " : paroi masquée"), "− " + fContre, -contreM,
            masque());
    }
    // Each visible side brings two angles to the total.
    res.nAngles += 2 * j;
    // The tolerance keeps steps that reach exactly the full height from warning through rounding.
    // The lines are already written: the warning does not correct them.
    if (H - n * hc < -1e-9) {
      if (face)
        rel.avertir("Escalier droit n°" + num(i) + " : ses " + rel.n(n) + " marches de " + rel.f(hc) + " m (" +
                    rel.f(n * hc) + " m) dépassent la hauteur de la banquette (" + rel.f(H) +
                    " m du fond au dessus de la banquette).");
      else
        rel.avertir("Escalier droit n°" + num(i) + " : " + rel.n(n) + " marches de " + rel.f(hc) +
                    " m dépassent la hauteur de paroi " + rel.f(H) + " m.");
    }
    // Detailed risers are typed one by one, so their sum is checked against the height, with 5 mm
    // of tolerance.
    if (detail && std::fabs(m.total() - H) > 0.005)
      rel.avertir("Erreur de cotes : escalier droit n°" + num(i) + ", le cumul des contremarches (" + rel.f(m.total()) +
                  " m) ne correspond pas à la hauteur du bassin à l’escalier (" + rel.f(H) + " m), écart " +
                  rel.f(m.total() - H) + " m.");
    // Risers to cut, again without the top one. For regular steps one riser takes what is left
    // down to the floor: with H = 1.20, n = 4 and hc = 0.20 that gives 0.40 and three times 0.20,
    // the 1.00 counted in the survey.
    std::vector<double> hauts;
    if (detail) hauts.assign(m.contre.begin() + 1, m.contre.end());
    else
      for (int k = 0; k < n; ++k) hauts.push_back(k == 0 ? std::max(hc, H - n * hc) : hc);
    decouperDroit(i, w, hauts, m.girons);
  }

  // Same lines as droit(), but taken from mesurerEnLigne(), so risers, sides and hidden surfaces
  // follow the sloping floor.
  void droitEnLigne(size_t i) {
    const Element& el = items[i];
    const EnLigne& e = enLigne[i];
    // A step that does not fit leaves a warning and no surface; plage() likewise skips it.
    if (!e.tient) {
      rel.avertir("Escalier droit n°" + num(i) + " : il n’y a pas assez de place dans le prolongement de la banquette.");
      return;
    }
    std::string pre = "Escalier droit " + num(i);
    int n = nombreMarches(el, TypeElement::droit);
    double w = el.w.v, g = el.g.v, hc = el.hc.v;
    double H = hauteur(i);
    bool detail = el.detail;
    double sc = 0;
    for (double v : e.contre) sc += v;
    ligne(rel, pre + " : dessus de marches",
          detail ? rel.f(w) + " × (" + somme(rel, e.m.girons) + ")" : rel.n(n) + " × " + rel.f(w) + " × " + rel.f(g),
          w * e.m.S(n), giron(adGiron(), true));
    ligne(rel, pre + " : contremarches", rel.f(w) + " × (" + somme(rel, e.contre) + ")", w * sc, contre(true));
    if (e.j > 0)
      ligne(rel, pre + " : joues ×" + rel.n(e.j), rel.n(e.j) + " × " + rel.f(e.joue), e.j * e.joue, simple());
    if (cx.deduire) {
      ligne(rel, pre + " : fond masqué", rel.f(e.fondCache) + " m²", -e.fondCache, masque());
      ligne(rel, pre + " : paroi masquée", rel.f(e.paroiCachee) + " m²", -e.paroiCachee, masque());
    }
    res.nAngles += 2 * e.j;
    if (H - n * hc < -1e-9)
      rel.avertir("Escalier droit n°" + num(i) + " : " + rel.n(n) + " marches de " + rel.f(hc) +
                  " m dépassent la hauteur de paroi " + rel.f(H) + " m.");
    decouperDroit(i, w, e.contre, e.m.girons);
  }

  // Polyester steps, in three outlines: straight, corner (quarter ellipse) and, for any other
  // value, half ellipse. They are surveyed but produce no cut pieces.
  void poly(size_t i) {
    const Element& el = items[i];
    std::string pre = "Escalier polyester " + num(i);
    const std::string& forme = el.forme;
    int k = nombreMarches(el, TypeElement::poly);
    double w = el.w.v, p = el.p.v, H = hauteur(i);
    // k treads divide the height into k + 1 equal risers: 1.20 m with 3 treads gives 0.30. The top
    // one belongs to the wall, hence the H − e used below.
    double e = H / (k + 1);
    // Here p is the depth of the whole flight, so each tread is p / k deep in the formula of the
    // sides.
    if (forme == "droit") {
      int j = joues(i);
      ligne(rel, pre + " : dessus de marches", rel.f(w) + " × " + rel.f(p), w * p, giron(adGiron(), false));
      ligne(rel, pre + " : contremarches", rel.f(w) + " × (" + rel.f(H) + " − " + rel.f(e) + ")", w * (H - e),
            contre(false));
      if (j > 0)
        ligne(rel, pre + " : joues ×" + rel.n(j),
              rel.n(j) + " × " + rel.f(p / k) + " × (" + rel.n(k) + "×" + rel.f(H) + " − " + rel.f(e) + "×" +
                  rel.n(k * (k + 1) / 2.0) + ")",
              j * (p / k) * (k * H - e * k * (k + 1) / 2.0), simple());
      if (cx.deduire) {
        ligne(rel, pre + " : fond masqué", "− " + rel.f(w) + " × " + rel.f(p), -w * p, masque());
        ligne(rel, pre + " : paroi masquée", "− " + rel.f(w) + " × (" + rel.f(H) + " − " + rel.f(e) + ")",
              -w * (H - e), masque());
      }
      res.nAngles += 2 * j;
    } else {
      bool angle = forme == "angle";
      int q = angle ? 4 : 2;
      // Half-axis along the width: the full width for the quarter ellipse, half of it for the half
      // ellipse. The tread area is then π × rho × p divided by 4 or by 2.
      double rho = angle ? w : w / 2;
      double dessus = kPi * rho * p / q;
      double cm = 0;
      for (int s = 1; s <= k; ++s) {
        double x = rho * s / k, y = p * s / k;
        // Ramanujan's approximation of an ellipse's perimeter; with x = y = 1 it gives 2π exactly.
        // Step s is the full outline scaled by s / k, and the quarter or half of its perimeter is
        // multiplied by the riser height.
        double ram = kPi * (3 * (x + y) - std::sqrt((3 * x + y) * (x + 3 * y)));
        cm += ram / q * e;
      }
      std::string fDessus = "π × " + rel.f(rho) + " × " + rel.f(p) + " / " + rel.n(q);
      ligne(rel, pre + " : dessus de marches", fDessus, dessus, giron(adGiron(), false));
      ligne(rel, pre + " : contremarches",
            std::string("Σ ") + (angle ? "¼" : "½") + " périmètre des marches × " + rel.f(e), cm, contre(false));
      if (cx.deduire) {
        ligne(rel, pre + " : fond masqué", "− " + fDessus, -dessus, masque());
        // A corner flight backs onto two walls, of lengths w and p; the half ellipse onto one, of
        // length w.
        double paroi = angle ? (w + p) * (H - e) : w * (H - e);
        std::string fParoi = angle ? "− (" + rel.f(w) + " + " + rel.f(p) + ") × (" + rel.f(H) + " − " + rel.f(e) + ")"
                                   : "− " + rel.f(w) + " × (" + rel.f(H) + " − " + rel.f(e) + ")";
        ligne(rel, pre + " : paroi masquée", fParoi, -paroi, masque());
      }
    }
    // Warns below 15 cm of height per tread, for instance 4 treads in less than 0.60 m.
    if (H < 0.15 * k)
      rel.avertir("Escalier polyester n°" + num(i) + " : " + rel.n(k) + " marches pour " + rel.f(H) +
                  " m de hauteur, vérifiez les cotes du modèle.");
  }

  // Triangular steps in a corner, cut by parallel diagonals. They may stand in a bare corner, on a
  // bench, or on the floor against a bench, and the last case changes which surfaces are hidden.
  void angle(size_t i) {
    const Element& el = items[i];
    const Placement& pl = cx.im.placements[i];
    std::string pre = "Escalier d’angle " + num(i);
    int k = nombreMarches(el, TypeElement::angle);
    double g = el.g.v, hc = el.hc.v, H = hauteur(i);
    Marches m = geometrieMarches(el, TypeElement::angle, k, H);
    std::vector<double> z(k + 2, 0), cm(k + 1, 0);
    // Tread levels are built up from the floor: with H = 1.20 and three risers of 0.20, the treads
    // lie at 0.60, 0.80 and 1.00. Clamping at 0 keeps a flight that is too tall from rising above
    // the reference; the risers computed from these levels shrink accordingly.
    for (int s = 1; s <= k; ++s) z[s] = std::max(0.0, H - (m.Dk(k) - m.Dk(s - 1)));
    z[k + 1] = H;
    double Sk = m.S(k), sCm = 0, E = 0;
    // Each riser follows the diagonal of a right isosceles triangle, hence the √2. E gathers the
    // area the flight covers on one of its two walls.
    for (int s = 1; s <= k; ++s) {
      cm[s] = z[s + 1] - z[s];
      sCm += m.S(s) * kRacine2 * cm[s];
      E += m.girons[s - 1] * (H - z[s]);
    }
    ligne(rel, pre + " : dessus de marches", "(" + rel.n(k) + " × " + rel.f(g) + ")² / 2", Sk * Sk / 2,
          giron(adGiron(), true));
    ligne(rel, pre + " : contremarches", "Σ k × " + rel.f(g) + " × √2 × hauteur, " + rel.n(k) + " marches", sCm,
          contre(true));
    // Standing on the floor against a bench: its front or its side.
    const Plage* b = pl.attache ? &cx.im.plages[pl.plage] : nullptr;
    // On top of a bench the flight still has two walls behind it; against a bench, one of its two
    // sides meets the bench instead.
    bool dessusBanc = b && el.surB == "dessus";
    bool contreBanc = b && !dessusBanc;
    bool contreFace = false;
    if (contreBanc) {
      // When both positions are known, overlapping extents mean the flight stands before the
      // bench's front, while merely touching ends (up to 1e-6) mean it stands beside it. Without
      // positions, the recorded side decides.
      if (pl.positionne && b->implantee)
        contreFace = std::min(pl.debut + pl.taille, b->be) - std::max(pl.debut, b->bs) > 1e-6;
      else
        contreFace = pl.cote != "paroi";
    }
    // In a bare corner both walls are hidden, hence 2 × E. Against a bench just one is; what is
    // covered on the bench itself is deducted separately below, in the bench's name.
    if (cx.deduire) {
      ligne(rel, pre + " : fond masqué", "− (" + rel.n(k) + " × " + rel.f(g) + ")² / 2", -Sk * Sk / 2, masque());
      if (contreBanc)
        ligne(rel, pre + " : paroi masquée", "− Σ " + rel.f(g) + " × hauteur de l’escalier sous chaque marche", -E,
              masque());
      else
        ligne(rel, pre + " : parois masquées", "− 2 × Σ " + rel.f(g) + " × hauteur de l’escalier sous chaque marche",
              -2 * E, masque());
    }
    if (contreBanc) {
      // When the height was given from the top of the bench, o shifts the levels back to depths
      // below the coping. T is then the depth of the floor on that same scale.
      double o = contreFace && el.hRef == "banq" ? b->p : 0;
      double T = o + H;
      if (contreFace && o + z[1] < b->p - 1e-9)
        rel.avertir("Escalier d’angle n°" + num(i) + " : sa marche du haut (" + rel.f(o + z[1]) +
                    " m sous la margelle) dépasse le dessus de la banquette (" + rel.f(b->p) + " m).");
      // The side of a bench can be hidden only if it was counted as visible, so a bench without
      // visible sides gives no deduction.
      int jBanc = b->element >= 0 ? joues(static_cast<size_t>(b->element)) : 0;
      if ((contreFace || jBanc > 0) && cx.deduire) {
        double longueur = contreFace ? b->la : b->lb;
        double cache = 0;
        // Tread by tread, width in contact times height covered, limited to the bench's length and
        // to its top. With the bench at 0.50 and the floor at 1.20, a tread 0.30 wide at 0.60
        // hides 0.30 × 0.60 = 0.18; one at 0.40 would count from 0.50 only, since nothing of the
        // bench lies above.
        for (int s = 1; s <= k; ++s)
          cache += std::max(0.0, std::min(m.S(s), longueur) - m.S(s - 1)) * std::max(0.0, T - std::max(o + z[s], b->p));
        if (cache > 0) {
          std::string plage = rel.n(static_cast<double>(b->element + 1));
          ligne(rel,
                "Plage " + plage + (contreFace ? " : face avant cachée par l’escalier d’angle " : " : joue cachée par l’escalier d’angle ") +
                    num(i),
                std::string("− Σ marches contre la ") + (contreFace ? "face avant" : "joue") + " (" + rel.f(T - b->p) +
                    " m de haut)",
                -cache, masque());
        }
      }
    }
    if (H - k * hc < -1e-9)
      rel.avertir("Escalier d’angle n°" + num(i) + " : " + rel.n(k) + " contremarches de " + rel.f(hc) + " m (" +
                  rel.f(k * hc) + " m) dépassent la profondeur du fond au pied (" + rel.f(H) + " m).");
    // Packing: pieces cut along the diagonal of each step.
    std::vector<Piece> murs, autres;
    // Risers flattened to zero by the clamp above need no membrane. The length is the diagonal
    // plus the overlap `rec` at both ends.
    for (int s = 1; s <= k; ++s)
      if (cm[s] > 0) murs.push_back({m.S(s) * kRacine2 + 2 * cx.rec, cm[s] + 0.10, false});
    const std::string& grp = groupeGirons();
    // The band between two diagonals is narrower than the tread measured along the wall: 0.30
    // becomes 0.30 / √2 = 0.212, cut at 0.222.
    for (int s = 1; s <= k; ++s)
      (grp == "murs" ? murs : autres).push_back({m.S(s) * kRacine2 + 0.02, m.girons[s - 1] / kRacine2 + 0.01, true});
    paquet(i, "angle", "murs", emballerAngle(murs, cx.W), cx.W);
    if (!autres.empty()) paquet(i, "angle", grp.c_str(), emballerAngle(autres, largeurGroupe(grp)), largeurGroupe(grp));
  }

  // Curved steps inside the pool, sectors of a disc: a half disc from 135° up, a quarter below,
  // with no angle in between. They produce no cut pieces.
  void roman(size_t i) {
    const Element& el = items[i];
    std::string pre = "Escalier roman inversé " + num(i);
    int k = nombreMarches(el, TypeElement::roman);
    double R = el.R.v, hc = el.hc.v, H = hauteur(i);
    bool demi = el.angle.v >= 135;
    double th = demi ? kPi : kPi / 2;
    Marches m = geometrieMarches(el, TypeElement::roman, k, H);
    double dessus = th / 2 * R * R;
    double cm = 0;
    // Each riser is an arc, the sector's angle times its radius, multiplied by its own height.
    for (int s = 1; s <= k; ++s) cm += th * m.S(s) * m.contre[s - 1];
    ligne(rel, pre + " : dessus de marches", std::string(demi ? "π/2" : "π/2/2") + " × " + rel.f(R) + "²", dessus,
          giron(adGiron(), false));
    ligne(rel, pre + " : contremarches courbes",
          std::string("Σ ") + (demi ? "π" : "π/2") + " × rₖ × hₖ, " + rel.n(k) + " marches", cm, contre(false));
    if (cx.deduire) {
      ligne(rel, pre + " : fond masqué", "− " + rel.f(dessus), -dessus, masque());
      // The flight touches the walls along two radii, in both the half and the quarter form. With
      // R = 1.20, k = 4, H = 1.20 and hc = 0.20, the heights add up to 2.80 and the hidden wall is
      // 2 × 0.30 × 2.80 = 1.68.
      double s = 0;
      for (int t = 1; t <= k; ++t) s += std::max(0.0, H - t * hc);
      ligne(rel, pre + " : paroi masquée", "− 2 × " + rel.f(R / k) + " × " + rel.f(s), -2 * (R / k) * s, masque());
    }
    if (H - k * hc < -1e-9)
      rel.avertir("Escalier roman inversé n°" + num(i) + " : " + rel.n(k) + " marches de " + rel.f(hc) +
                  " m dépassent la hauteur de paroi " + rel.f(H) + " m.");
  }

  // Straight steps built outside the basin, behind an opening in the wall. They cover no floor, so
  // there is no hidden-floor line, and their top riser is a new surface that counts like the
  // others.
  void droitExt(size_t i) {
    const Element& el = items[i];
    std::string pre = "Escalier droit extérieur " + num(i);
    int k = nombreMarches(el, TypeElement::droitExt);
    double w = el.w.v, g = el.g.v, hc = el.hc.v, H = hauteur(i);
    bool detail = el.detail;
    Marches m = geometrieMarches(el, TypeElement::droitExt, k, H);
    double Sk = m.S(k), Dk = m.Dk(k), joues2 = 0;
    // The sides rise from each tread to the coping, so the depth of the tread is used here, not
    // the height beneath it. Three treads of 0.30 with risers of 0.20 give 0.30 × (0.20 + 0.40 +
    // 0.60) = 0.36, doubled for the two sides.
    for (int s = 1; s <= k; ++s) joues2 += m.girons[s - 1] * m.Dk(s);
    joues2 *= 2;
    ligne(rel, pre + " : dessus de marches",
          detail ? rel.f(w) + " × (" + somme(rel, m.girons) + ")" : rel.n(k) + " × " + rel.f(w) + " × " + rel.f(g),
          w * Sk, giron(adGiron(), false));
    ligne(rel, pre + " : contremarches",
          detail ? rel.f(w) + " × (" + somme(rel, m.contre) + ")" : rel.n(k) + " × " + rel.f(w) + " × " + rel.f(hc),
          w * Dk, contre(false));
    ligne(rel, pre + " : joues",
          detail ? "2 × Σ dessus de marche × profondeur de la marche"
                 : "2 × " + rel.f(g) + " × " + rel.f(hc) + " × (1 + … + " + rel.n(k) + ")",
          joues2, simple());
    // The opening is deducted whatever `deduire` says: that piece of wall does not exist, it is
    // not merely hidden.
    ligne(rel, pre + " : ouverture dans la paroi", "− " + rel.f(w) + " × " + rel.f(Dk), -w * Dk, masque());
    // The far end of the recess replaces the width of the opening, so just the two side runs are
    // added.
    res.P += 2 * Sk;
    if (Dk > H + 1e-9)
      rel.avertir("Escalier droit extérieur n°" + num(i) + " : " + rel.n(k) + " marches (" + rel.f(Dk) +
                  " m) dépassent la hauteur de paroi " + rel.f(H) + " m.");
  }

  // Half-round steps built outside the basin. With `droites` the risers are straight chords inside
  // a round wall; otherwise they are concentric half circles, the first of which is the outer
  // wall.
  void romanExt(size_t i) {
    const Element& el = items[i];
    std::string pre = "Escalier roman extérieur " + num(i);
    int k = nombreMarches(el, TypeElement::romanExt);
    double R = el.R.v, hc = el.hc.v, H = hauteur(i);
    Marches m = geometrieMarches(el, TypeElement::romanExt, k, H);
    // Outer radius of tread s, R for the first one.
    auto rho = [&](int s) { return R - m.S(s - 1); };
    // The argument is brought back into [−1, 1] because rounding could push a ratio just past 1,
    // where an arcsine is undefined.
    auto asinBorne = [](double v) { return qv::arcsinus(borner(v, -1, 1)); };
    ligne(rel, pre + " : dessus de marches", "π/2 × " + rel.f(R) + "²", kPi / 2 * R * R, giron(adGiron(), false));
    if (el.droites) {
      double cd = 0, courbe = 0;
      // Length of the chord at distance rho(s) from the centre. It starts at 2 because at s = 1
      // the chord has no length.
      for (int s = 2; s <= k; ++s) cd += 2 * std::sqrt(std::max(0.0, R * R - rho(s) * rho(s))) * m.contre[s - 1];
      // Portion of round wall along each tread, on both sides, times the tread's depth. With R = 1
      // and a first tread of 0.50 the arc is 2 × (π/2 − π/6) = 2.09 m. The test on R avoids
      // dividing by zero.
      for (int s = 1; s <= k; ++s)
        if (R > 0)
          courbe += 2 * m.Dk(s) * R *
                    (asinBorne(rho(s) / R) - asinBorne(std::max(0.0, R - m.S(s)) / R));
      // Dividing by hc only serves to print a length; a zero riser height prints 0 there.
      ligne(rel, pre + " : contremarches droites", rel.f(hc != 0 ? cd / hc : 0) + " × " + rel.f(hc), cd,
            contre(false));
      ligne(rel, pre + " : paroi courbe", "Σ arcₖ × k × " + rel.f(hc) + ", " + rel.n(k) + " marches", courbe,
            simple());
    } else {
      double cc = 0, sr = 0;
      for (int s = 1; s <= k; ++s) {
        cc += kPi * rho(s) * m.contre[s - 1];
        sr += rho(s);
      }
      ligne(rel, pre + " : contremarches courbes", "π × " + rel.f(sr) + " × " + rel.f(hc), cc, contre(false));
    }
    double Dk = m.Dk(k);
    ligne(rel, pre + " : ouverture dans la paroi", "− 2 × " + rel.f(R) + " × " + rel.f(Dk), -2 * R * Dk, masque());
    // The half circle πR replaces an opening of 2R: a radius of 1.50 adds 1.71 m.
    res.P += (kPi - 2) * R;
    if (k * hc > H + 1e-9)
      rel.avertir("Escalier roman extérieur n°" + num(i) + " : " + rel.n(k) + " marches de " + rel.f(hc) +
                  " m dépassent la hauteur de paroi " + rel.f(H) + " m.");
  }

  // A bench: top, front and visible sides, less the steps built into it, plus the ends left
  // visible by steps in line with it.
  void plage(size_t i) {
    const Element& el = items[i];
    std::string pre = "Plage " + num(i);
    double la = el.la.v, lb = el.lb.v, p = el.p.v, H = hauteur(i);
    double f = std::max(0.0, H - p);
    int j = joues(i);
    // Looks up the placed bench belonging to this element. It can stay null, in which case no step
    // is attached and the length is not checked against the basin.
    const Plage* b = nullptr;
    for (const Plage& pb : cx.im.plages)
      if (pb.element == static_cast<int>(i)) b = &pb;
    double s = 0;
    if (b)
      for (int e : b->elements)
        if (items[e].est(TypeElement::droit) && items[e].pos == "dans") s += items[e].w.v;
    // Built-in straight steps take their width out of the bench, at most its whole length. A 5 m
    // bench with a 1 m step is counted as 4 m for its top, front and masks.
    s = std::min(s, la);
    double m = la - s;
    // An explanatory line with zero area: it shows where the reduced length comes from without
    // changing the total.
    if (s > 0)
      ligne(rel, pre + " : escalier intégré",
            rel.f(la) + " m de banquette − " + rel.f(s) + " m d’escalier = " + rel.f(m) + " m comptés ci-dessous", 0,
            simple());
    Drapeaux dd = fond();
    dd.ad = el.ad && !cx.fondAD;
    ligne(rel, pre + " : dessus", rel.f(m) + " × " + rel.f(lb), m * lb, dd);
    ligne(rel, pre + " : face avant", rel.f(m) + " × (" + rel.f(H) + " − " + rel.f(p) + ")", m * f, simple());
    if (j > 0)
      ligne(rel, pre + " : joues ×" + rel.n(j), rel.n(j) + " × " + rel.f(lb) + " × " + rel.f(f), j * lb * f, simple());
    if (b)
      for (int e : b->elements) {
        // Steps that are not in line, or did not fit, leave no bench end to add.
        if (!cx.im.placements[e].enLigne || !enLigne[e].tient) continue;
        const EnLigne& el2 = enLigne[e];
        if (el2.bout1w > 0 && el2.bout1h > 0)
          ligne(rel, pre + " : bout de banquette apparent", rel.f(el2.bout1w) + " × " + rel.f(el2.bout1h),
                el2.bout1w * el2.bout1h, simple());
        if (el2.bout2w > 0 && el2.bout2h > 0)
          ligne(rel, pre + " : bout de banquette apparent", rel.f(el2.bout2w) + " × " + rel.f(el2.bout2h),
                el2.bout2w * el2.bout2h, simple());
      }
    if (cx.deduire) {
      ligne(rel, pre + " : fond masqué", "− " + rel.f(m) + " × " + rel.f(lb), -m * lb, masque());
      ligne(rel, pre + " : paroi masquée", "− " + rel.f(m) + " × (" + rel.f(H) + " − " + rel.f(p) + ")", -m * f,
            masque());
    }
    res.nAngles += 2 * j;
    // The length is compared with the limit for rectangular basins alone, with 5 mm of tolerance.
    if (cx.pr.forme == "rect" && b) {
      if (la > b->lim + 0.005)
        rel.avertir("Plage n°" + num(i) + " : " + rel.f(la) + " m de long dépasse " +
                    (b->larg ? "la largeur" : "la longueur") + " du bassin.");
    }
    if (p > H + 1e-9) rel.avertir("Plage n°" + num(i) + " : profondeur supérieure à la hauteur de paroi.");
  }

  // A low wall standing on the floor: two faces count as wall and the top as floor. What it hides
  // is its footprint, lm × e.
  void coffre(size_t i) {
    const Element& el = items[i];
    std::string pre = "Mur de coffre " + num(i);
    double lm = el.lm.v, hm = el.hm.v, e = el.e.v;
    ligne(rel, pre + " : deux faces", "2 × " + rel.f(lm) + " × " + rel.f(hm), 2 * lm * hm, simple());
    ligne(rel, pre + " : arase", rel.f(lm) + " × " + rel.f(e), lm * e, fond());
    if (cx.deduire) ligne(rel, pre + " : fond masqué", "− " + rel.f(lm) + " × " + rel.f(e), -lm * e, masque());
  }

  // A surface typed directly, under the user's own label. A name made of blanks counts as absent:
  // it gets the default label and is not flagged as typed.
  void libre(size_t i) {
    const Element& el = items[i];
    std::string nom = el.nom;
    Drapeaux d;
    d.saisi = nom.find_first_not_of(" \t\r\n") != std::string::npos;
    if (!d.saisi) nom = "Surface libre";
    d.forf = false;
    d.ad = el.ad && !cx.fondAD;
    ligne(rel, nom, "saisie", el.m2.v, d);
  }

  // An overflow tank, described by its dimensions, by a typed area, or by both, in which case the
  // two add up.
  void bac(size_t i) {
    const Element& el = items[i];
    std::string pre = "Bac de débordement " + num(i);
    double lbac = el.lbac.v, lb = el.lb.v;
    double es = el.epaisseurBac();
    double hB = el.hB.v, hE = el.hE.v, m2 = el.m2.v;
    if (lb > 0 && lbac > 0) {
      ligne(rel, pre + " : fond", rel.f(lbac) + " × " + rel.f(lb), lbac * lb, fond());
      if (es > 0)
        ligne(rel, pre + " : dessus du mur de séparation", rel.f(lbac) + " × " + rel.f(es), lbac * es, fond());
      if (lbac * hB > 0) ligne(rel, pre + " : mur côté bassin", rel.f(lbac) + " × " + rel.f(hB), lbac * hB, simple());
      if (lbac * hE > 0) ligne(rel, pre + " : mur côté bac", rel.f(lbac) + " × " + rel.f(hE), lbac * hE, simple());
      // Each end is a trapezoid between the two wall heights, so the two together come to lb × (hB
      // + hE): 0.40 × (0.30 + 0.20) = 0.20.
      if (hB + hE > 0)
        ligne(rel, pre + " : extrémités ×2",
              "2 × " + rel.f(lb) + " × (" + rel.f(hB) + " + " + rel.f(hE) + ") / 2", lb * (hB + hE), simple());
    }
    if (m2 > 0) ligne(rel, pre, rel.f(lbac) + " m, surface saisie", m2, simple());
  }
};

}  // namespace

// Looks at the first nb elements only, as surfacesElements() does; nb must not exceed the size of
// the list.
int compterEscaliers(const std::vector<Element>& items, size_t nb) {
  int n = 0;
  for (size_t i = 0; i < nb; ++i)
    if (items[i].traits().escalier) ++n;
  return n;
}

// Measures the first nb elements in two passes: steps in line with a bench, then the lines of each
// element in list order. `cx` must hold a placement, and an automatic height and side count,
// possibly empty, for each of them.
ResultatElements surfacesElements(const std::vector<Element>& items, size_t nb, const ContexteElements& cx, Releve& rel) {
  Calcul c{items, nb, cx, rel, {}, {}};
  // Sized for all the elements so that it shares their index; entries that are not measured keep
  // `tient` false.
  c.enLigne.resize(nb);
  // In-line steps first: the bench they leave from shows the end they leave visible.
  for (size_t i = 0; i < nb; ++i) {
    const Placement& pl = cx.im.placements[i];
    if (pl.enLigne && pl.positionne) c.enLigne[i] = mesurerEnLigne(items[i], cx.pr, pl, cx.im.plages[pl.plage]);
  }
  for (size_t i = 0; i < nb; ++i) {
    if (items[i].traits().escalier) c.messageMarches(i);
    switch (items[i].type) {
      case TypeElement::droit: c.droit(i); break;
      case TypeElement::poly: c.poly(i); break;
      case TypeElement::angle: c.angle(i); break;
      case TypeElement::roman: c.roman(i); break;
      case TypeElement::droitExt: c.droitExt(i); break;
      case TypeElement::romanExt: c.romanExt(i); break;
      case TypeElement::plage: c.plage(i); break;
      case TypeElement::coffre: c.coffre(i); break;
      case TypeElement::libre: c.libre(i); break;
      case TypeElement::bac: c.bac(i); break;
      // An element of unknown type adds neither line nor warning.
      case TypeElement::inconnu: break;
    }
  }
  // The move is explicit because a member of a local object is not moved implicitly on return;
  // without it the cut list would be copied.
  return std::move(c.res);
}

// Writes the cut list as JSON. Both containers are filled through direct references with their
// size reserved, which avoids reallocation; the 10 matches the number of keys set below and should
// follow it.
Json decoupesJson(const std::vector<DecoupeMarches>& decoupes) {
  Json a = Json::array();
  auto& v = a.get_ref<Json::array_t&>();
  v.reserve(decoupes.size());
  for (const auto& d : decoupes) {
    Json& o = v.emplace_back(sortie::objet());
    o.get_ref<Json::object_t&>().reserve(10);
    sortie::poser(o, "esc", d.esc);
    sortie::poser(o, "angle", d.angle);
    sortie::poser(o, "groupe", d.groupe);
    sortie::poser(o, "nl", d.nl);
    sortie::poser(o, "cap", d.cap);
    sortie::poser(o, "lg", d.lg);
    sortie::poser(o, "lgMin", d.lgMin);
    sortie::poser(o, "m2", d.m2);
    sortie::poser(o, "nCm", d.nCm);
    sortie::poser(o, "nGi", d.nGi);
  }
  return a;
}

}  // namespace qv
