// The engine's one JSON type. Ordered, so fields the engine does not know keep
// their place when a record is repaired and written back.
#pragma once
#include <nlohmann/json.hpp>

namespace qv {
using Json = nlohmann::ordered_json;

// Parses without throwing: malformed text gives a discarded value.
inline Json parseJson(const std::string& text) {
  return Json::parse(text, nullptr, /*allow_exceptions=*/false);
}
}  // namespace qv
