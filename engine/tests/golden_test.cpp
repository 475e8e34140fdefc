// Runs every golden fixture of tests/golden through the native engine.
// A fixture file: {"entree": NAME, "cas": [{"nom", "args", "attendu"}]}; the
// answer must contain what `attendu` holds (objects by their listed keys,
// arrays element by element, numbers within 1e-9 relative).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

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

}  // namespace

TEST(Golden, ToutesLesFixtures) {
  fs::path racine = fs::path(QV_SOURCE_DIR) / "tests" / "golden";
  int n = 0;
  for (const auto& f : fs::recursive_directory_iterator(racine)) {
    if (!f.is_regular_file() || f.path().extension() != ".json") continue;
    std::ifstream in(f.path());
    std::stringstream ss;
    ss << in.rdbuf();
    Json fixture = qv::parseJson(ss.str());
    ASSERT_FALSE(fixture.is_discarded()) << f.path();
    std::string entree = fixture.value("entree", "");
    for (const auto& cas : fixture["cas"]) {
      ++n;
      Json r = qv::parseJson(qv::appeler(cas.value("entree", entree), qv::ecrireJson(cas.value("args", Json::object()))));
      std::vector<std::string> ecarts;
      comparer(r, cas["attendu"], "", ecarts);
      for (const auto& e : ecarts) ADD_FAILURE() << f.path().filename() << " / " << cas.value("nom", "?") << e;
    }
  }
  EXPECT_GT(n, 0);
}
