// Roll packing: the best-fit packing the plan prints, the lower bound and the
// exact search, on instances where best fit is not optimal and on odd input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>

#include "emballage.hpp"

using qv::Emballage;

namespace {

// Every strip exactly once, no roll over its length, remainders as stated.
void verifier(const Emballage& e, const std::vector<double>& lg, double RL, const std::string& cas) {
  std::vector<int> vus(lg.size(), 0);
  for (const auto& b : e.bacs) {
    double somme = 0;
    for (int i : b.articles) {
      ASSERT_GE(i, 0) << cas;
      ASSERT_LT(i, static_cast<int>(lg.size())) << cas;
      ++vus[i];
      somme += std::max(0.0, std::isfinite(lg[i]) ? lg[i] : 0.0);
    }
    EXPECT_GE(b.reste, 0) << cas;
    EXPECT_LE(somme, b.capacite + 1e-6) << cas;
    EXPECT_NEAR(b.reste, std::max(0.0, b.capacite - somme), 1e-6) << cas;
    if (RL > 0 && !b.surMesure && b.candidat < 0) {
      EXPECT_EQ(b.capacite, RL) << cas;
    }
  }
  for (size_t i = 0; i < lg.size(); ++i) EXPECT_EQ(vus[i], 1) << cas << " bande " << i;
}

// Plain exhaustive search, no bound beyond the best found, for small cases.
int exhaustif(std::vector<double> a, double C) {
  std::sort(a.rbegin(), a.rend());
  int meilleur = static_cast<int>(a.size());
  std::vector<double> r;
  std::function<void(size_t)> f = [&](size_t i) {
    if (static_cast<int>(r.size()) >= meilleur) return;
    if (i == a.size()) {
      meilleur = static_cast<int>(r.size());
      return;
    }
    for (size_t j = 0; j < r.size(); ++j) {
      if (r[j] + 1e-9 < a[i]) continue;
      r[j] -= a[i];
      f(i + 1);
      r[j] += a[i];
    }
    r.push_back(C - a[i]);
    f(i + 1);
    r.pop_back();
  };
  f(0);
  return meilleur;
}

}  // namespace

TEST(Emballage, PiscineHuitSurQuatre) {
  // Four wall bands and five floor strips of an 8 × 4 pool in 25 m rolls.
  std::vector<double> lg{4.05, 4.05, 4.05, 4.05, 4.05, 8.05, 8.05, 4.10, 4.10};
  Emballage e = qv::meilleurAjustement(lg, 25);
  verifier(e, lg, 25, "8x4");
  ASSERT_EQ(e.bacs.size(), 2u);
  EXPECT_NEAR(25 - e.bacs[0].reste, 24.30, 1e-9);
  EXPECT_NEAR(25 - e.bacs[1].reste, 20.25, 1e-9);
  EXPECT_EQ(e.bacs[0].articles, (std::vector<int>{5, 6, 7, 8}));
  EXPECT_EQ(e.bacs[1].articles, (std::vector<int>{0, 1, 2, 3, 4}));
  auto x = qv::rechercheExacte(lg, 25);
  EXPECT_EQ(x.minorant, 2);
  EXPECT_EQ(x.minimum, 2);
  EXPECT_TRUE(x.prouve);
}

TEST(Emballage, MeilleurAjustementPrendLeRouleauLePlusJuste) {
  // 10 opens A, 9 joins it (6 left), 7 opens B (18 left), and 5 goes to A,
  // the tighter of the two rolls that hold it.
  std::vector<double> lg{7, 10, 5, 9};
  Emballage e = qv::meilleurAjustement(lg, 25);
  ASSERT_EQ(e.bacs.size(), 2u);
  EXPECT_EQ(e.bacs[0].articles, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(e.bacs[1].articles, (std::vector<int>{0}));
  EXPECT_NEAR(e.bacs[0].reste, 1, 1e-12);
}

// Instances where best fit decreasing opens one roll too many; the exact
// search must find the smaller packing and prove it.
TEST(Emballage, TableOuLeMeilleurAjustementNEstPasOptimal) {
  struct Cas {
    double RL;
    std::vector<double> lg;
    int bfd, minimum;
  } table[] = {
      {25, {13.8, 11.95, 11.9, 11.75, 10.1, 7.85, 7.7, 6.9, 6.4, 5.8}, 5, 4},
      {25, {11.5, 10.35, 9.8, 7.15, 3.5, 3.3, 2.3, 1.7}, 3, 2},
      {25, {10.9, 9.95, 8.2, 7.9, 6.55, 3.05, 2.65}, 3, 2},
      {25, {11.05, 10.7, 10.5, 10.4, 3.3, 1.85, 1.7}, 3, 2},
      {25, {13.6, 13.45, 10.15, 8.1, 7.95, 7.1, 6.0, 4.35}, 4, 3},
      {25, {12.65, 8.85, 8.7, 7.35, 6.0, 3.6, 2.05}, 3, 2},
      {25, {12.55, 12.4, 12.15, 11.3, 10.45, 10.3, 9.9, 6.05, 5.7, 4.55}, 5, 4},
      {25, {13.2, 12.25, 9.55, 8.75, 7.05, 6.7, 6.4, 4.05, 2.5, 2.3}, 4, 3},
      {25, {12.0, 9.95, 9.9, 7.75, 5.2, 4.15}, 3, 2},
      {25, {10.3, 10.3, 9.15, 9.05, 4.95, 3.15, 2.35}, 3, 2},
      {25, {13.5, 8.75, 8.05, 4.5, 3.35, 3.2, 3.2, 3.0}, 3, 2},
      {25, {13.3, 12.9, 11.1, 10.95, 9.95, 8.6, 5.05, 1.65}, 4, 3},
      // Wall bands and floor strips of a long pool: 2 × 12.05 bands, two
      // 6.10 width bands, seven 6.05 floor strips and three step strips.
      {25, {12.05, 12.05, 6.10, 6.10, 6.05, 6.05, 6.05, 6.05, 6.05, 6.05, 6.05, 1.70, 1.62, 0.46}, 4, 4},
  };
  int i = 0;
  for (const auto& c : table) {
    std::string nom = "cas " + std::to_string(i++);
    Emballage e = qv::meilleurAjustement(c.lg, c.RL);
    verifier(e, c.lg, c.RL, nom);
    EXPECT_EQ(e.rouleauxNeufs(), c.bfd) << nom;
    auto x = qv::rechercheExacte(c.lg, c.RL);
    EXPECT_EQ(x.minimum, c.minimum) << nom;
    EXPECT_EQ(x.minimum, exhaustif(c.lg, c.RL)) << nom;
    EXPECT_TRUE(x.prouve) << nom;
    EXPECT_LE(x.minorant, x.minimum) << nom;
    EXPECT_EQ(x.meilleur.rouleauxNeufs(), x.minimum) << nom;
    verifier(x.meilleur, c.lg, c.RL, nom + " exact");
  }
}

TEST(Emballage, RechercheExacteContreRechercheExhaustive) {
  // Lengths on a 5 cm grid, as cut lengths are, with many equal strips so
  // that the ordering of equal strips is exercised.
  std::uint32_t s = 2024;
  auto alea = [&] { return (s = s * 1664525u + 1013904223u) >> 8; };
  for (int k = 0; k < 400; ++k) {
    int n = 3 + static_cast<int>(alea() % 8);
    double RL = (k % 3 == 0) ? 20 : 25;
    std::vector<double> lg;
    for (int i = 0; i < n; ++i) {
      double x = (30 + alea() % 260) * 0.05;
      lg.push_back(x);
      if (alea() % 3 == 0 && static_cast<int>(lg.size()) < n) lg.push_back(x), ++i;
    }
    auto x = qv::rechercheExacte(lg, RL);
    std::string nom = "tirage " + std::to_string(k);
    ASSERT_TRUE(x.prouve) << nom;
    EXPECT_EQ(x.minimum, exhaustif(lg, RL)) << nom;
    verifier(x.meilleur, lg, RL, nom);
    EXPECT_LE(x.minimum, qv::meilleurAjustement(lg, RL).rouleauxNeufs()) << nom;
  }
}

TEST(Emballage, BudgetEpuiseRendLeMeilleurTrouveSansPreuve) {
  // Forty strips of 5 to 9 m whose total leaves 1.70 m of waste over eleven
  // rolls: eleven is the bound, twelve what anyone finds, and telling the two
  // apart takes far more than a thousand nodes.
  std::vector<double> lg{8.90, 8.75, 8.35, 8.35, 8.25, 8.10, 7.90, 7.80, 7.60, 7.55, 7.50, 7.45, 7.40, 7.35,
                         7.30, 7.20, 7.20, 7.10, 7.05, 7.05, 7.00, 7.00, 6.95, 6.80, 6.75, 6.45, 6.20, 6.20,
                         6.00, 5.70, 5.65, 5.55, 5.55, 5.50, 5.50, 5.35, 5.35, 5.30, 5.30, 5.05};
  auto x = qv::rechercheExacte(lg, 25, 1000);
  verifier(x.meilleur, lg, 25, "budget");
  EXPECT_FALSE(x.prouve);
  EXPECT_TRUE(x.budgetAtteint);
  EXPECT_EQ(x.noeuds, 1000);
  EXPECT_EQ(x.minorant, 11);
  EXPECT_EQ(x.minimum, qv::meilleurAjustement(lg, 25).rouleauxNeufs());
}

// Odd roll lengths and strips: nothing loops, nothing goes negative.
TEST(Emballage, Gardes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Cas {
    const char* nom;
    std::vector<double> lg;
    double RL;
    int rouleaux, surMesure, minorant;
  } table[] = {
      {"rouleau de longueur nulle : un rouleau par bande", {3, 2, 2}, 0, 3, 0, 3},
      {"rouleau de longueur négative", {3, 2}, -5, 2, 0, 2},
      {"rouleau de longueur infinie", {3, 2}, inf, 2, 0, 2},
      {"bande plus longue que le rouleau", {30, 4, 2}, 25, 2, 1, 2},
      {"deux bandes trop longues", {30, 26, 1}, 25, 3, 2, 3},
      {"longueurs illisibles ou négatives", {nan, -3, 5}, 25, 1, 0, 1},
      {"aucune bande", {}, 25, 0, 0, 0},
  };
  for (const auto& c : table) {
    Emballage e = qv::meilleurAjustement(c.lg, c.RL);
    verifier(e, c.lg, std::isfinite(c.RL) ? c.RL : 0, c.nom);
    EXPECT_EQ(e.rouleauxAcheter(), c.rouleaux) << c.nom;
    int sm = 0;
    for (const auto& b : e.bacs) sm += b.surMesure;
    EXPECT_EQ(sm, c.surMesure) << c.nom;
    EXPECT_EQ(qv::minorantRouleaux(c.lg, c.RL), c.minorant) << c.nom;
    auto x = qv::rechercheExacte(c.lg, c.RL);
    EXPECT_TRUE(x.prouve) << c.nom;
    EXPECT_EQ(x.minimum, c.rouleaux) << c.nom;
  }
}

TEST(Emballage, PiecesProposeesDeLExterieur) {
  // Two offered pieces of 9 m and 5 m: the 8 m strip takes the 9 m piece,
  // the 4.5 m strip the 5 m piece, the 12 m strip a new roll; an offered piece
  // too short for anything is left out.
  std::vector<double> lg{8, 12, 4.5};
  Emballage e = qv::meilleurAjustement(lg, 25, {9, 5, 1});
  ASSERT_EQ(e.bacs.size(), 3u);
  EXPECT_EQ(e.bacs[0].candidat, 0);
  EXPECT_EQ(e.bacs[0].articles, std::vector<int>{0});
  EXPECT_EQ(e.bacs[1].candidat, 1);
  EXPECT_EQ(e.bacs[1].articles, std::vector<int>{2});
  EXPECT_EQ(e.bacs[2].candidat, -1);
  EXPECT_EQ(e.rouleauxNeufs(), 1);
  verifier(e, lg, 25, "candidats");
}
