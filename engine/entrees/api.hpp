// The engine's entry points: JSON text in, JSON text out. The WebAssembly
// bindings and the command-line tool only forward to `appeler`.
#pragma once
#include <string>
#include <vector>
#include "json.hpp"

namespace qv {

inline constexpr const char* kVersionMoteur = "0.1.0";

// Runs the entry `nom` on the JSON text `entree`. Never throws: unknown entries,
// malformed text and internal failures give {"erreur": "..."}.
std::string appeler(const std::string& nom, const std::string& entree);

// Names of the entries, in table order.
std::vector<std::string> entrees();

// Writes a value as the engine's output text (UTF-8, invalid bytes replaced).
std::string ecrireJson(const Json& v, int indent = -1);

}  // namespace qv
