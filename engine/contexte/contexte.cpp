/*
 * Keeps one current context per thread, which AppelDansContexte sets and restores on leaving its
 * scope, so nested calls work; outside them the process-wide context serves.
 */
#include "contexte.hpp"

namespace qv {

namespace {
thread_local Contexte* enCours = nullptr;
}  // namespace

Contexte::Ensemble* Contexte::chercher(const void* c) {
  for (auto& [k, e] : ensembles_)
    if (k == c) return e.get();
  return nullptr;
}

Contexte& contexteDeLAppel() { return enCours ? *enCours : contexteProcessus(); }

AppelDansContexte::AppelDansContexte(Contexte& c) : avant_(enCours) { enCours = &c; }
AppelDansContexte::~AppelDansContexte() { enCours = avant_; }

Contexte& contexteProcessus() {
  static Contexte c;
  return c;
}

}  // namespace qv
