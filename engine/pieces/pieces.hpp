// Numbered quotes on the device's side: what the engine entry "pieces" answers.
#pragma once
#include "json.hpp"

namespace qv {

// The operations that need nothing but their arguments:
//   {"op": "canon", "v"}           → {"r": canonical JSON text of v}
//   {"op": "empreinte", "donnees"} → {"emp", "fnv", "canon"} of a snapshot
// Anything else gives {"erreur"}.
Json entreePiecesSimple(const Json& args);

}  // namespace qv
