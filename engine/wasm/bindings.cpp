// WebAssembly entry: forwards to the engine's dispatcher.
#include <emscripten/emscripten.h>

#include <string>
#include <string_view>
#include <unistd.h>

#include "api.hpp"

extern "C" {
namespace {
std::string sortie;
}

EMSCRIPTEN_KEEPALIVE const char* qv_appeler(const char* nom, const char* entree) {
  sortie = qv::appeler(nom ? nom : "", entree ? entree : "");
  return sortie.c_str();
}

// A file's bytes, placed in the module's memory by the page, read by an entry
// that takes bytes (qv::appelerOctets). The answer is read like any other.
EMSCRIPTEN_KEEPALIVE const char* qv_appeler_octets(const char* nom, const char* entree, const unsigned char* octets, unsigned n) {
  sortie = qv::appelerOctets(nom ? nom : "", entree ? entree : "", std::string_view(reinterpret_cast<const char*>(octets), octets ? n : 0));
  return sortie.c_str();
}

// Top of the module's heap: the memory benchmark reads it before and after a call.
EMSCRIPTEN_KEEPALIVE unsigned qv_tas() { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(sbrk(0))); }

// Length in bytes of the last answer, so that the page decodes it at once
// instead of looking for its end byte by byte.
EMSCRIPTEN_KEEPALIVE unsigned qv_longueur() { return static_cast<unsigned>(sortie.size()); }
}
