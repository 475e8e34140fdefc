// The engine's entry points: JSON text in, JSON text out. The WebAssembly
// bindings and the command-line tool build a context once and forward each
// call to `appeler` with it.
#pragma once
#include <string>
#include <string_view>
#include <vector>
#include "contexte.hpp"
#include "json.hpp"

namespace qv {

inline constexpr const char* kVersionMoteur = "0.1.0";

// Runs the entry `nom` on the JSON text `entree` in the context `contexte`
// (the reference data the entries read and load). Never throws: unknown
// entries, malformed text and internal failures give {"erreur": "..."}.
std::string appeler(Contexte& contexte, const std::string& nom, const std::string& entree);

// The entries that read a file ("classeur-lire", "texte-lire",
// "articles-importer") with its bytes given as they are: the page passes them
// through the module's memory rather than as base64 inside the JSON argument.
std::string appelerOctets(Contexte& contexte, const std::string& nom, const std::string& entree, std::string_view octets);

// The same in the context that lives as long as the process (contexteProcessus).
std::string appeler(const std::string& nom, const std::string& entree);
std::string appelerOctets(const std::string& nom, const std::string& entree, std::string_view octets);

// Names of the entries, in table order.
std::vector<std::string> entrees();

// Writes a value as the engine's output text (UTF-8, invalid bytes replaced).
std::string ecrireJson(const Json& v, int indent = -1);

}  // namespace qv
