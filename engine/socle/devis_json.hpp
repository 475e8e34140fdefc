// Writing the second half's result records. Their keys are fixed and distinct,
// so they are appended without the key search that `o[key] = v` makes in an
// ordered object: with sixty supply rows and their eight fields, that search
// and the initializer lists were a good part of the time of the whole step.
#pragma once
#include <utility>

#include "json.hpp"

namespace qv::sortie {

inline Json objet() { return Json::object(); }

// Appends `cle` to an object that does not hold it yet.
template <class V>
inline void poser(Json& o, const char* cle, V&& v) {
  auto& liste = static_cast<Json::object_t::Container&>(o.get_ref<Json::object_t&>());
  liste.emplace_back(cle, Json(std::forward<V>(v)));
}

}  // namespace qv::sortie
