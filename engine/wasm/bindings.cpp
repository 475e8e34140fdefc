// WebAssembly entry: forwards to the engine's dispatcher.
#include <emscripten/emscripten.h>

#include <string>

#include "api.hpp"

extern "C" {
EMSCRIPTEN_KEEPALIVE const char* qv_appeler(const char* nom, const char* entree) {
  static std::string sortie;
  sortie = qv::appeler(nom ? nom : "", entree ? entree : "");
  return sortie.c_str();
}
}
