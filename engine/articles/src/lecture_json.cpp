// Reading a stored record in time proportional to its length. The engine's
// JSON objects keep their members in order in a vector, and the library's
// parser finds each key it reads by looking at every member already there: a
// supplier record whose "art" holds one key per article (tens of thousands)
// took the square of that. This reader builds the same value through the
// parser's event interface, with an index of the keys of each large object.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "articles_interne.hpp"

namespace qv::articles {

namespace {

class Constructeur {
 public:
  using Membres = Json::object_t::Container;

  Json racine;

  bool null() { return placer(Json()); }
  bool boolean(bool v) { return placer(Json(v)); }
  bool number_integer(Json::number_integer_t v) { return placer(Json(v)); }
  bool number_unsigned(Json::number_unsigned_t v) { return placer(Json(v)); }
  bool number_float(Json::number_float_t v, const Json::string_t&) { return placer(Json(v)); }
  bool string(Json::string_t& v) { return placer(Json(std::move(v))); }
  bool binary(Json::binary_t&) { return false; }  // never in a text
  bool start_object(std::size_t) {
    placer(Json::object());
    pile_.push_back({dernier_, {}});
    return true;
  }
  bool end_object() {
    pile_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    placer(Json::array());
    pile_.push_back({dernier_, {}});
    return true;
  }
  bool end_array() {
    pile_.pop_back();
    return true;
  }
  // A key read twice keeps its first place and takes the last value, as the
  // library's parser does.
  bool key(Json::string_t& k) {
    Niveau& n = pile_.back();
    Membres& m = static_cast<Membres&>(n.v->get_ref<Json::object_t&>());
    if (m.size() >= kIndexe && n.index.empty())
      for (std::size_t i = 0; i < m.size(); ++i) n.index.emplace(m[i].first, i);
    if (!n.index.empty()) {
      auto it = n.index.find(k);
      if (it != n.index.end()) {
        cible_ = &m[it->second].second;
        return true;
      }
    } else {
      for (auto& e : m)
        if (e.first == k) {
          cible_ = &e.second;
          return true;
        }
    }
    if (m.size() == m.capacity()) {
      // The keys are const in their pairs: the values are moved across.
      Membres neuf;
      neuf.reserve(std::max<std::size_t>(4, 2 * m.capacity()));
      for (auto& e : m) neuf.emplace_back(e.first, std::move(e.second));
      m.swap(neuf);
    }
    m.emplace_back(std::move(k), Json());
    if (!n.index.empty()) n.index.emplace(m.back().first, m.size() - 1);
    cible_ = &m.back().second;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

 private:
  static constexpr std::size_t kIndexe = 16;
  struct Niveau {
    Json* v;
    std::unordered_map<std::string, std::size_t> index;
  };
  std::vector<Niveau> pile_;
  Json* cible_ = nullptr;
  Json* dernier_ = nullptr;

  bool placer(Json&& v) {
    if (pile_.empty()) {
      racine = std::move(v);
      dernier_ = &racine;
    } else if (pile_.back().v->is_array()) {
      auto& a = pile_.back().v->get_ref<Json::array_t&>();
      a.push_back(std::move(v));
      dernier_ = &a.back();
    } else {
      *cible_ = std::move(v);
      dernier_ = cible_;
    }
    return true;
  }
};

}  // namespace

Json lireJson(std::string_view texte) {
  Constructeur c;
  if (!Json::sax_parse(texte.begin(), texte.end(), &c)) return Json(Json::value_t::discarded);
  return std::move(c.racine);
}

}  // namespace qv::articles
