// The project record read once into its parts, for every step that computes
// from it. The reading is the calculation's: nothing is refused, a missing or
// null field takes its default, outline and depth figures beyond any real
// pool are bounded with a message; the record itself, with the fields the
// engine does not know, stays beside it for the entries that answer with it.
#pragma once
#include <string>
#include <vector>

#include "element.hpp"
#include "json.hpp"
#include "options.hpp"
#include "projet_parties.hpp"

namespace qv {

struct Projet;
// Reads `projet`: a record object, its JSON text, or anything else (null,
// malformed text, another shape), which reads as an empty record. `loc` writes
// the figures of the messages. The record must outlive the result.
Projet lireProjet(const Json& projet, const std::string& loc = "fr-FR");

struct Projet {
  Bassin bassin;
  FondSaisi fondSaisi;
  Membranes membranes;
  PoseSaisie pose;
  Fournitures fournitures;
  OptionsProjet options;
  Prix prix;
  Elements elements;
  const Json* client = nullptr;
  const Json* ent = nullptr;
  // What the reading changed or could not read, in French, in order.
  std::vector<std::string> avis;

  // The record as read, with the bounded figures written back and the example
  // element when it had no `items`: what the steps that still read the record
  // itself are given. Lives as long as this object and the record read.
  const Json& json() const { return copie_ ? copieJson_ : *source_; }

  Projet() = default;
  Projet(Projet&&) = default;
  Projet& operator=(Projet&&) = default;
  Projet(const Projet&) = delete;
  Projet& operator=(const Projet&) = delete;

 private:
  friend Projet lireProjet(const Json& projet, const std::string& loc);
  const Json* source_ = nullptr;
  bool copie_ = false;
  Json copieJson_;
};

}  // namespace qv
