/*
 * Runs the calculation twice: the first result feeds `rouleauxCalepinage`, whose counts then enter
 * the second run through the options.
 */
#include "calcul.hpp"
#include "calepinage_entree.hpp"
#include "projet.hpp"

namespace qv {

Json calculerAvecCalepinage(const Json& projet, const OptionsCalcul& o) {
  Json repare = reparerProjet(projet, langueNormalisee(o.lang));
  OptionsCalcul avec = o;
  avec.calepinage = rouleauxCalepinage(repare, calculer(repare, o), o.lang, o.loc);
  return calculer(projet, avec);
}

}  // namespace qv
