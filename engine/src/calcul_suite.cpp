/*
 * Defines calculSuite with an empty body, so calling it changes nothing.
 */
#include "calcul_suite.hpp"

namespace qv {
void calculSuite(const Json&, Json&, const OptionsCalcul&) {}
}  // namespace qv
