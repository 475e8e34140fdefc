// WebAssembly entry: forwards to the engine's dispatcher. The page makes an
// engine context once (qv_contexte_nouveau) and names it in every call, so
// that the reference data loaded into it stays for the later calls.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#include "api.hpp"

namespace {
std::string sortie;
// Contexts by handle, from 1; a freed one leaves its slot empty.
std::vector<std::unique_ptr<qv::Contexte>> contextes;

qv::Contexte& contexteDe(unsigned h) {
  if (h >= 1 && h <= contextes.size() && contextes[h - 1]) return *contextes[h - 1];
  return qv::contexteProcessus();
}
}  // namespace

extern "C" {

// A new engine context; its handle, never 0.
EMSCRIPTEN_KEEPALIVE unsigned qv_contexte_nouveau() {
  contextes.push_back(std::make_unique<qv::Contexte>());
  return static_cast<unsigned>(contextes.size());
}

EMSCRIPTEN_KEEPALIVE void qv_contexte_liberer(unsigned h) {
  if (h >= 1 && h <= contextes.size()) contextes[h - 1].reset();
}

// A call in context `h` (an unknown handle names the module's own context).
EMSCRIPTEN_KEEPALIVE const char* qv_appeler_dans(unsigned h, const char* nom, const char* entree) {
  sortie = qv::appeler(contexteDe(h), nom ? nom : "", entree ? entree : "");
  return sortie.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* qv_appeler(const char* nom, const char* entree) {
  return qv_appeler_dans(0, nom, entree);
}

// A file's bytes, placed in the module's memory by the page, read by an entry
// that takes bytes (qv::appelerOctets). The answer is read like any other.
EMSCRIPTEN_KEEPALIVE const char* qv_appeler_octets_dans(unsigned h, const char* nom, const char* entree,
                                                        const unsigned char* octets, unsigned n) {
  sortie = qv::appelerOctets(contexteDe(h), nom ? nom : "", entree ? entree : "",
                             std::string_view(reinterpret_cast<const char*>(octets), octets ? n : 0));
  return sortie.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* qv_appeler_octets(const char* nom, const char* entree, const unsigned char* octets, unsigned n) {
  return qv_appeler_octets_dans(0, nom, entree, octets, n);
}

// Top of the module's heap: the memory benchmark reads it before and after a call.
EMSCRIPTEN_KEEPALIVE unsigned qv_tas() { return static_cast<unsigned>(reinterpret_cast<uintptr_t>(sbrk(0))); }

// Length in bytes of the last answer, so that the page decodes it at once
// instead of looking for its end byte by byte.
EMSCRIPTEN_KEEPALIVE unsigned qv_longueur() { return static_cast<unsigned>(sortie.size()); }
}
