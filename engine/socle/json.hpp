// The engine's one JSON type. Ordered, so fields the engine does not know keep
// their place when a record is repaired and written back; its objects find a
// key without reading them all once they are large (carte_ordonnee.hpp).
#pragma once
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "carte_ordonnee.hpp"

namespace qv {

using Json = nlohmann::basic_json<CarteOrdonnee>;

// Parses without throwing: malformed text gives a discarded value.
inline Json parseJson(std::string_view text) {
  return Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}
}  // namespace qv
