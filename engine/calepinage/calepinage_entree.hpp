// What the cutting plan reads from the record and the finished calculation,
// and the engine entry "plan".
#pragma once
#include <map>
#include <string>

#include "calepinage.hpp"
#include "json.hpp"

namespace qv {

// Inputs of the plan from `projet` (repaired) and `calcul` (a whole run of the
// calculation): groups, floor strips, wall panels, rules and element pieces.
EntreeCalep entreeCalep(const Json& projet, const Json& calcul, const std::string& lang, const std::string& loc);

// The pieces to cut for each element (rectangles with their allowances, long
// side as length), and the notes of what is not laid out.
void piecesElements(const Json& projet, const Json& calcul, EntreeCalep& e);

// Membrane identity of a group: range "|" colour "|" width, the free colour
// trimmed and lower-cased; "ad|" manufacturer "|" colour "|1.65" for anti-slip.
std::string identiteMembrane(const std::string& gamme, const std::string& coloris, const std::string& colorisLibre,
                             const std::string& laize);

// Rolls the cutting plan proves it needs, by roll zone ("Murs et fond",
// "Murs", "Fond"; the anti-slip group has no roll zone): the exact search's
// minimum when it proved it, else the lower bound every packing reaches.
std::map<std::string, int> rouleauxCalepinage(const Json& projet, const Json& calcul, const std::string& lang,
                                              const std::string& loc);

// The entry "plan" around the calculation that the entry table runs between
// the two: `planSeul` answers a request that packs given strips alone
// ("emballer") and is null otherwise; `planProjet` plans a repaired record
// from its calculation.
Json planSeul(const Json& args);
Json planProjet(const Json& args, const Json& projet, const Json& calcul);

}  // namespace qv
