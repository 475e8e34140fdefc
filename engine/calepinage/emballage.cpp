#include "emballage.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace qv {

namespace {

double longueurSure(double x) { return std::isfinite(x) && x > 0 ? x : 0; }

// Strip indices by decreasing length; equal lengths keep their order.
std::vector<int> ordreDecroissant(const std::vector<double>& lg) {
  std::vector<int> o(lg.size());
  std::iota(o.begin(), o.end(), 0);
  std::stable_sort(o.begin(), o.end(), [&](int x, int y) { return longueurSure(lg[x]) > longueurSure(lg[y]); });
  return o;
}

bool tientPas(double x, double RL) { return RL > 0 && x > RL + kTolEmballage; }

int plafond(double q) {
  if (!(q > 0)) return 0;
  return static_cast<int>(std::ceil(q - 1e-9));
}

}  // namespace

int Emballage::rouleauxNeufs() const {
  int n = 0;
  for (const auto& b : bacs)
    if (b.candidat < 0 && !b.surMesure) ++n;
  return n;
}

int Emballage::rouleauxAcheter() const {
  int n = 0;
  for (const auto& b : bacs)
    if (b.candidat < 0) ++n;
  return n;
}

Emballage meilleurAjustement(const std::vector<double>& lg, double RL, const std::vector<double>& candidats) {
  if (!std::isfinite(RL)) RL = 0;
  std::vector<Bac> bacs;
  bacs.reserve(candidats.size() + lg.size());
  for (size_t c = 0; c < candidats.size(); ++c) {
    Bac b;
    b.capacite = longueurSure(candidats[c]);
    b.candidat = static_cast<int>(c);
    b.reste = b.capacite;
    bacs.push_back(b);
  }
  for (int i : ordreDecroissant(lg)) {
    double x = longueurSure(lg[i]);
    int choix = -1;
    for (size_t j = 0; j < bacs.size(); ++j) {
      if (bacs[j].reste + kTolEmballage < x) continue;
      if (choix < 0 || bacs[j].reste < bacs[choix].reste) choix = static_cast<int>(j);
    }
    if (choix < 0) {
      Bac b;
      b.surMesure = tientPas(x, RL);
      b.capacite = RL > 0 && !b.surMesure ? RL : x;
      b.reste = b.capacite;
      bacs.push_back(b);
      choix = static_cast<int>(bacs.size()) - 1;
    }
    Bac& b = bacs[choix];
    b.articles.push_back(i);
    b.reste = std::max(0.0, b.reste - x);
  }
  Emballage e;
  for (auto& b : bacs)
    if (b.candidat < 0 || !b.articles.empty()) e.bacs.push_back(std::move(b));
  return e;
}

int minorantRouleaux(const std::vector<double>& lg, double RL) {
  if (!(std::isfinite(RL) && RL > 0)) {
    int n = 0;
    for (double x : lg)
      if (longueurSure(x) > 0) ++n;
    return n;
  }
  int horsRouleau = 0;
  double total = 0;
  for (double x0 : lg) {
    double x = longueurSure(x0);
    if (tientPas(x, RL))
      ++horsRouleau;
    else
      total += x;
  }
  return horsRouleau + plafond(total / RL);
}

namespace {

// Thresholds at which the bounds below are evaluated: the distinct strip
// lengths up to half a roll, thinned to a few dozen so that a long list stays
// cheap (any subset still gives a valid bound).
std::vector<double> seuilsBornes(const std::vector<double>& x, double moitie) {
  std::vector<double> s{0.0};
  for (double v : x)
    if (v <= moitie) s.push_back(v);
  std::sort(s.begin(), s.end());
  s.erase(std::unique(s.begin(), s.end()), s.end());
  const size_t kMax = 48;
  if (s.size() <= kMax) return s;
  std::vector<double> r;
  for (size_t i = 0; i < kMax; ++i) r.push_back(s[i * (s.size() - 1) / (kMax - 1)]);
  return r;
}

// Martello and Toth's second bound, on strips that each fit a roll. Pairs
// are only counted apart when they exceed the roll beyond the tolerance, so
// the bound never overstates.
int borneL2(const std::vector<double>& a, double C) {
  double Ct = C + kTolEmballage;
  double total = 0;
  for (double x : a) total += x;
  int meilleure = plafond(total / Ct);
  for (double K : seuilsBornes(a, Ct / 2)) {
    int n1 = 0, n2 = 0;
    double s2 = 0, s3 = 0;
    for (double x : a) {
      if (x > Ct - K)
        ++n1;
      else if (x > Ct / 2)
        ++n2, s2 += x;
      else if (x >= K)
        s3 += x;
    }
    double libre = n2 * Ct - s2;
    int b = n1 + n2 + plafond((s3 - libre) / Ct);
    meilleure = std::max(meilleure, b);
  }
  return meilleure;
}

// Bounds from dual feasible functions (Fekete and Schepers): any function f
// with f(x1) + ... ≤ 1 whenever x1 + ... ≤ 1 gives ⌈Σ f(strip / roll)⌉ rolls.
// f_k(x) = ⌊(k + 1)x − δ⌋ / k stays under their u^(k), so it is one; composed
// with the threshold of the second bound (1 above 1 − ε, 0 under ε) it still
// is. They count how many strips above a fraction of the roll share a roll,
// which the total length alone misses when three strips fill a roll and a
// fourth never fits.
int borneFonctionsDuales(const std::vector<double>& a, double C) {
  double Ct = C + kTolEmballage;
  std::vector<double> x;
  for (double v : a) x.push_back(std::min(1.0, v / Ct));
  int meilleure = 0;
  for (double eps : seuilsBornes(x, 0.5)) {
    for (int k = 1; k <= 12; ++k) {
      double somme = 0;
      for (double v : x) {
        double g = v > 1 - eps ? 1.0 : (v < eps ? 0.0 : v);
        somme += std::floor((k + 1) * g - 1e-12) / k;
      }
      meilleure = std::max(meilleure, plafond(somme));
    }
  }
  return meilleure;
}

struct Recherche {
  std::vector<double> a;       // lengths, decreasing
  std::vector<double> suffixe; // a[i] + ... + a[n-1]
  double C = 0;
  std::vector<double> r;       // length left per open roll
  std::vector<int> bac;        // roll of each strip on the current path
  std::vector<int> debut;      // first roll allowed for each strip
  std::vector<std::vector<int>> essais;
  int meilleur = 0;
  int borne = 0;
  std::vector<int> meilleurBac;
  std::int64_t noeuds = 0, budget = 0;
  bool coupe = false;

  int n() const { return static_cast<int>(a.size()); }

  void noter(int m) {
    meilleur = m;
    meilleurBac = bac;
  }

  // `suite`: first roll allowed for the next strip when it is equal to this one.
  void placer(int i, int j, int m, int suite) {
    double avant = r[j];
    r[j] = avant - a[i];
    bac[i] = j;
    if (i + 1 < n()) debut[i + 1] = suite;
    explorer(i + 1, m);
    r[j] = avant;
  }

  void explorer(int i, int m) {
    if (coupe || meilleur <= borne) return;
    if (++noeuds > budget) {
      coupe = true;
      return;
    }
    if (i == n()) {
      if (m < meilleur) noter(m);
      return;
    }
    double plusPetit = a[n() - 1];
    double libre = 0;
    for (int j = 0; j < m; ++j)
      if (r[j] + kTolEmballage >= plusPetit) libre += std::max(0.0, r[j]);
    if (m + plafond((suffixe[i] - libre) / (C + kTolEmballage)) >= meilleur) return;
    int d = (i > 0 && a[i] == a[i - 1]) ? debut[i] : 0;
    for (int j = d; j < m; ++j) {
      if (std::fabs(r[j] - a[i]) <= kTolEmballage) {
        // An exact fit says nothing about the order of equal strips.
        placer(i, j, m, d);
        return;
      }
    }
    auto& ordre = essais[i];
    ordre.clear();
    for (int j = d; j < m; ++j)
      if (r[j] + kTolEmballage >= a[i]) ordre.push_back(j);
    std::stable_sort(ordre.begin(), ordre.end(), [&](int x, int y) { return r[x] < r[y]; });
    double dernier = -1;
    for (int j : ordre) {
      if (dernier >= 0 && std::fabs(r[j] - dernier) <= kTolEmballage) continue;
      dernier = r[j];
      placer(i, j, m, j);
      if (coupe || meilleur <= borne) return;
    }
    if (m + 1 < meilleur) {
      r[m] = C;
      placer(i, m, m + 1, m);
    }
  }
};

}  // namespace

ResultatExact rechercheExacte(const std::vector<double>& lg, double RL, std::int64_t budget) {
  ResultatExact res;
  res.minorant = minorantRouleaux(lg, RL);
  Emballage depart = meilleurAjustement(lg, RL);
  if (!(std::isfinite(RL) && RL > 0)) {
    res.minimum = depart.rouleauxAcheter();
    res.prouve = true;
    res.meilleur = std::move(depart);
    return res;
  }
  // Strips no roll can hold take a roll of their own whatever is done.
  std::vector<int> ordre = ordreDecroissant(lg), dedans;
  Emballage sortie;
  for (int i : ordre) {
    double x = longueurSure(lg[i]);
    if (tientPas(x, RL)) {
      Bac b;
      b.surMesure = true;
      b.capacite = x;
      b.articles.push_back(i);
      sortie.bacs.push_back(b);
    } else {
      dedans.push_back(i);
    }
  }
  Recherche s;
  s.C = RL;
  for (int i : dedans) s.a.push_back(longueurSure(lg[i]));
  int n = s.n();
  int horsRouleau = static_cast<int>(sortie.bacs.size());
  int departNeufs = depart.rouleauxNeufs();
  s.borne = std::max(borneL2(s.a, RL), borneFonctionsDuales(s.a, RL));
  s.meilleur = departNeufs;
  if (n > 0 && n <= kMaxExact && s.borne < departNeufs) {
    s.suffixe.assign(n + 1, 0);
    for (int i = n - 1; i >= 0; --i) s.suffixe[i] = s.suffixe[i + 1] + s.a[i];
    s.r.assign(n, 0);
    s.bac.assign(n, -1);
    s.debut.assign(n, 0);
    s.essais.resize(n);
    s.budget = std::max<std::int64_t>(1, budget);
    s.explorer(0, 0);
  }
  res.noeuds = std::min(s.noeuds, s.budget);
  res.budgetAtteint = s.coupe || (n > kMaxExact && s.borne < departNeufs);
  res.prouve = !res.budgetAtteint || s.meilleur <= s.borne;
  if (!s.meilleurBac.empty() && s.meilleur < departNeufs) {
    std::vector<Bac> neufs(s.meilleur);
    for (auto& b : neufs) b.capacite = RL, b.reste = RL;
    for (int k = 0; k < n; ++k) {
      Bac& b = neufs[s.meilleurBac[k]];
      b.articles.push_back(dedans[k]);
      b.reste = std::max(0.0, b.reste - s.a[k]);
    }
    for (auto& b : neufs) sortie.bacs.push_back(std::move(b));
    res.meilleur = std::move(sortie);
    res.minimum = s.meilleur + horsRouleau;
  } else {
    res.meilleur = std::move(depart);
    res.minimum = departNeufs + horsRouleau;
  }
  return res;
}

}  // namespace qv
