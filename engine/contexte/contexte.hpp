// The engine context: the reference data that calls read without carrying it.
// It holds the membrane catalogue and the reference sets that
// modules keep in it (the article list and the supplier record, the register
// of numbered quotes, later the stock): each module's own type, made empty
// the first time it is asked for, loaded by that module's entries ("...-
// charger") and read by the later calls, so that a keystroke never resends a
// reference set.
//
// The bindings (WebAssembly, command line) build a context once and name it in
// every call; the engine itself keeps none. What a context holds comes from
// the calls only: no file, clock or chance reaches it.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "catalogue.hpp"

namespace qv {

class Contexte {
 public:
  Contexte() = default;
  Contexte(const Contexte&) = delete;
  Contexte& operator=(const Contexte&) = delete;

  // The compiled-in catalogue (built on its first use, by whichever context).
  const Catalogue& catalogue() const { return qv::catalogue(); }

  // The reference set of type `T` (default-constructible), made empty on first use.
  template <class T>
  T& ensemble() {
    if (Ensemble* e = chercher(cle<T>())) return static_cast<Tenu<T>*>(e)->valeur;
    auto tenu = std::make_unique<Tenu<T>>();
    T& v = tenu->valeur;
    ensembles_.emplace_back(cle<T>(), std::move(tenu));
    return v;
  }
  // The reference set of type `T` when one was made, else null.
  template <class T>
  const T* trouver() const {
    const Ensemble* e = const_cast<Contexte*>(this)->chercher(cle<T>());
    return e ? &static_cast<const Tenu<T>*>(e)->valeur : nullptr;
  }

 private:
  struct Ensemble {
    virtual ~Ensemble() = default;
  };
  template <class T>
  struct Tenu final : Ensemble {
    T valeur{};
  };
  // One address per type names its set.
  template <class T>
  static const void* cle() {
    static const char c = 0;
    return &c;
  }
  Ensemble* chercher(const void* cle);

  std::vector<std::pair<const void*, std::unique_ptr<Ensemble>>> ensembles_;
};

// The context of the entry call in progress, for the modules whose entries do
// not take it as an argument (the article entries). The entry table sets it
// for the length of each call; outside a call it is the context of
// `contexteProcessus`.
Contexte& contexteDeLAppel();
class AppelDansContexte {
 public:
  explicit AppelDansContexte(Contexte& c);
  ~AppelDansContexte();
  AppelDansContexte(const AppelDansContexte&) = delete;
  AppelDansContexte& operator=(const AppelDansContexte&) = delete;

 private:
  Contexte* avant_;
};

// One context that lives as long as the process, for the callers that do not
// name one (the command line's subcommands, the engine's tests).
Contexte& contexteProcessus();

}  // namespace qv
