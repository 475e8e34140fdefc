#include "calcul.hpp"
#include "calepinage_entree.hpp"
#include "projet.hpp"
#include "projet_lu.hpp"

namespace qv {

Json calculerAvecCalepinage(const Json& projet, const OptionsCalcul& o) {
  // The plan reads the record once, from its repaired form, as the entry "plan" does.
  const Json repare = reparerProjet(projet, langueNormalisee(o.lang));
  const Projet lu = lireProjet(repare, o.loc);
  OptionsCalcul avec = o;
  avec.calepinage = rouleauxCalepinage(lu, calculer(repare, o), o.lang, o.loc);
  return calculer(projet, avec);
}

}  // namespace qv
