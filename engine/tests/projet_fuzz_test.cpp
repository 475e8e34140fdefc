// Fuzz target of the record's repair. The same checks run in two ways: a short
// mutation loop over the corpus in the test suite (QV_FUZZ_N rounds, 2000 by
// default), and under libFuzzer when built with QV_LIBFUZZER (bench/fuzz-projet.sh).
#include <string>
#include <vector>

#include "fuzz_outils.hpp"
#include "projet.hpp"
#include "projet_api.hpp"
#include "projet_interne.hpp"

namespace {

using qv::Json;

// What must hold for any stored text. Returns the first broken rule, or "".
std::string verifier(const std::string& texte) {
  std::vector<std::string> warns;
  Json p = qv::reparerProjet(Json(texte), "de", &warns);
  if (!p.is_object()) return "le projet réparé n'est pas un objet";
  for (const char* k : {"opts", "tarifs", "acc", "client", "ent", "codes", "libs", "cunits"})
    if (!p[k].is_object()) return std::string("« ") + k + " » n'est pas un objet";
  if (!p["items"].is_array() || !p["extras"].is_array()) return "listes abîmées";
  for (const auto& e : p["items"])
    if (!e.is_object()) return "élément qui n'est pas un objet";
  for (const auto& l : qv::lignesTarifs())
    if (!p["tarifs"].contains(l.code)) return std::string("tarif absent ") + l.code;
  if (p["v16"] != true || p["refPose"] != "de") return "migrations non faites";
  for (const char* k : {"shape", "fond", "pose", "accroche", "fab", "gamme", "fGamme"})
    if (!p[k].is_string()) return std::string("« ") + k + " » n'est pas un texte";
  std::string une = p.dump(-1, ' ', false, Json::error_handler_t::replace);
  std::vector<std::string> encore;
  Json q = qv::reparerProjet(p, "de", &encore);
  if (q.dump(-1, ' ', false, Json::error_handler_t::replace) != une) return "la réparation n'est pas stable";
  if (!encore.empty()) return "avis sur un projet déjà réparé : " + encore[0];
  // The resets and a few edits on what came back.
  for (const Json& r : {qv::revenirExemple(p, "fr"), qv::toutRemettreAZero(p, "it")})
    if (!r.is_object() || !r["items"].is_array()) return "remise abîmée";
  Json ch = qv::lireTexteProjet(texte);
  if (ch.is_discarded()) ch = Json{{"champ", "L"}, {"valeur", texte.substr(0, 16)}};
  if (!qv::effetProjet(p, ch).is_object() || !qv::effetProjet(ch, Json{{"ajouter", "droit"}}).is_object())
    return "effet abîmé";
  // Through the entry as the page calls it.
  Json r = qv::entreeRecord(Json{{"projet", texte}, {"lang", "de"}});
  if (r.dump(-1, ' ', false, Json::error_handler_t::replace) != une) return "l'entrée ne rend pas la même réparation";
  return "";
}

}  // namespace

#ifdef QV_LIBFUZZER

QV_ENTREE_LIBFUZZER(verifier)

#else

#include <gtest/gtest.h>

namespace {

using qv::fuzz::Alea;

const char* const kMorceaux[] = {
    "{", "}", "[", "]", ",", ":", "\"", "\\", "\\ud800", "\\udc00", "\\u0000", "1e400", "-1e999", "1e308", "-0",
    "null", "true", "false", "\"\"", "\"items\":", "\"tarifs\":", "\"opts\":", "\"client\":", "\"recouv\":",
    "\"refPose\":", "\"accroche\":\"rivet\"", "\"pose\":\"tendue\"", "\"pied\":5", "\"v16\":", "\"gamme\":",
    "\"fab\":", "\"shape\":", "\"8,5\"", "\xff", "\xed\xa0\x80", "\xc3\xa9", "[[[[[[[[", "]]]]]]]]",
};

std::string muter(std::string t, Alea& a) {
  int n = 1 + static_cast<int>(a.sous(4));
  for (int k = 0; k < n; ++k) {
    size_t i = a.sous(t.size() + 1);
    switch (a.sous(4)) {
      case 0:  // a piece of JSON, or of broken JSON, inserted
        t.insert(i, kMorceaux[a.sous(sizeof kMorceaux / sizeof *kMorceaux)]);
        break;
      case 1:  // a run removed
        if (!t.empty()) t.erase(std::min(i, t.size() - 1), 1 + a.sous(12));
        break;
      case 2:  // one byte changed
        if (!t.empty()) t[std::min(i, t.size() - 1)] = static_cast<char>(a.sous(256));
        break;
      default:  // a run repeated
        if (!t.empty()) {
          size_t d = std::min(i, t.size() - 1);
          t.insert(d, t.substr(d, 1 + a.sous(24)));
        }
    }
  }
  return t.size() > 200000 ? t.substr(0, 200000) : t;
}

}  // namespace

TEST(ProjetFuzz, MutationsDuCorpus) {
  std::vector<std::string> graines = qv::fuzz::graines("projet");
  ASSERT_FALSE(graines.empty());
  long tours = qv::fuzz::tours(2000);
  Alea a{0x9E3779B97F4A7C15ull};
  for (const auto& g : graines) ASSERT_EQ(verifier(g), "") << g.substr(0, 200);
  for (long i = 0; i < tours; ++i) {
    std::string t = muter(graines[a.sous(graines.size())], a);
    std::string e = verifier(t);
    ASSERT_EQ(e, "") << "tour " << i << " : " << t.substr(0, 300);
  }
}

#endif
