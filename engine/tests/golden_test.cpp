// Runs every golden fixture of tests/golden through the native engine.
// A fixture file: {"entree": NAME, "cas": [{"nom", "args", "attendu"}]}; the
// answer must contain what `attendu` holds (objects by their listed keys,
// arrays element by element, numbers within 1e-9 relative).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api.hpp"

namespace fs = std::filesystem;
using qv::Json;

namespace {

void comparer(const Json& obtenu, const Json& attendu, const std::string& chemin, std::vector<std::string>& ecarts) {
  if (attendu.is_object()) {
    if (!obtenu.is_object()) {
      ecarts.push_back(chemin + ": attendu un objet, obtenu " + obtenu.dump());
      return;
    }
    for (auto it = attendu.begin(); it != attendu.end(); ++it) {
      if (!obtenu.contains(it.key())) {
        ecarts.push_back(chemin + "." + it.key() + ": absent");
        continue;
      }
      comparer(obtenu[it.key()], it.value(), chemin + "." + it.key(), ecarts);
    }
  } else if (attendu.is_array()) {
    if (!obtenu.is_array() || obtenu.size() != attendu.size()) {
      ecarts.push_back(chemin + ": attendu " + attendu.dump() + ", obtenu " + obtenu.dump());
      return;
    }
    for (size_t i = 0; i < attendu.size(); ++i)
      comparer(obtenu[i], attendu[i], chemin + "[" + std::to_string(i) + "]", ecarts);
  } else if (attendu.is_number() && obtenu.is_number()) {
    double a = attendu.get<double>(), o = obtenu.get<double>();
    if (std::fabs(a - o) > 1e-9 * std::max(1.0, std::fabs(a)))
      ecarts.push_back(chemin + ": attendu " + attendu.dump() + ", obtenu " + obtenu.dump());
  } else if (attendu != obtenu) {
    ecarts.push_back(chemin + ": attendu " + attendu.dump() + ", obtenu " + obtenu.dump());
  }
}

struct CasGolden {
  std::string fichier;  // path under tests/golden
  std::string entree;
  std::string nom;
  Json args;
  Json attendu;
};

fs::path racineGolden() { return fs::path(QV_SOURCE_DIR) / "tests" / "golden"; }

// Every case of every fixture, in path order; an unreadable fixture gives one
// case that fails with its path.
std::vector<CasGolden> tousLesCas() {
  std::vector<fs::path> fichiers;
  for (const auto& f : fs::recursive_directory_iterator(racineGolden()))
    if (f.is_regular_file() && f.path().extension() == ".json") fichiers.push_back(f.path());
  std::sort(fichiers.begin(), fichiers.end());
  std::vector<CasGolden> tous;
  for (const auto& f : fichiers) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    Json fixture = qv::parseJson(ss.str());
    std::string rel = fs::relative(f, racineGolden()).generic_string();
    if (fixture.is_discarded() || !fixture.contains("cas") || !fixture["cas"].is_array()) {
      tous.push_back({rel, "", "illisible", Json(), Json()});
      continue;
    }
    std::string entree = fixture.value("entree", "");
    for (const auto& cas : fixture["cas"])
      tous.push_back({rel, cas.value("entree", entree), cas.value("nom", "?"), cas.value("args", Json::object()),
                      cas.contains("attendu") ? cas["attendu"] : Json()});
  }
  return tous;
}

// A test name from the file and the case: letters and digits kept, the rest
// as underscores, a number added when two cases would share a name.
std::string nomDeTest(const CasGolden& c, std::set<std::string>& pris) {
  std::string n;
  for (char ch : c.fichier.substr(0, c.fichier.size() - 5) + "__" + c.nom)
    n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  std::string u = n;
  for (int k = 2; !pris.insert(u).second; ++k) u = n + "_" + std::to_string(k);
  return u;
}

const std::vector<CasGolden>& cas() {
  static const std::vector<CasGolden> tous = tousLesCas();
  return tous;
}

std::vector<std::string> nomsDesCas() {
  std::set<std::string> pris;
  std::vector<std::string> noms;
  for (const auto& c : cas()) noms.push_back(nomDeTest(c, pris));
  return noms;
}

class Golden : public ::testing::TestWithParam<size_t> {};

}  // namespace

TEST_P(Golden, Cas) {
  const CasGolden& c = cas()[GetParam()];
  ASSERT_FALSE(c.entree.empty()) << c.fichier << ": fixture illisible ou sans entrée";
  Json r = qv::parseJson(qv::appeler(c.entree, qv::ecrireJson(c.args)));
  std::vector<std::string> ecarts;
  comparer(r, c.attendu, "", ecarts);
  for (const auto& e : ecarts) ADD_FAILURE() << c.fichier << " / " << c.nom << e;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Golden, ::testing::Range<size_t>(0, cas().size()),
                         [](const ::testing::TestParamInfo<size_t>& i) {
                           static const std::vector<std::string> noms = nomsDesCas();
                           return noms[i.param];
                         });

TEST(GoldenFixtures, Presentes) { EXPECT_GT(cas().size(), 100u); }
