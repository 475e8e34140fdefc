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

// Parses without throwing: malformed text gives a discarded value. The same
// value as the library's parser, read faster (json_texte.cpp).
Json parseJson(std::string_view text);

// The text of `v` as dump() writes it without indent, invalid UTF-8 replaced:
// the same bytes, written faster.
std::string texteJson(const Json& v);
}  // namespace qv
