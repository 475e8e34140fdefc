// WebAssembly entry: forwards to the engine's dispatcher.
#include <emscripten/emscripten.h>

#include <string>

#include "api.hpp"

extern "C" {
namespace {
std::string sortie;
}

EMSCRIPTEN_KEEPALIVE const char* qv_appeler(const char* nom, const char* entree) {
  sortie = qv::appeler(nom ? nom : "", entree ? entree : "");
  return sortie.c_str();
}

// Length in bytes of the last answer, so that the page decodes it at once
// instead of looking for its end byte by byte.
EMSCRIPTEN_KEEPALIVE unsigned qv_longueur() { return static_cast<unsigned>(sortie.size()); }
}
