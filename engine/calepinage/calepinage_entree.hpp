// What the cutting plan reads from the record and a run of the calculation,
// and the engine entry "plan".
#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calepinage.hpp"
#include "element.hpp"
#include "elements.hpp"
#include "json.hpp"
#include "projet_lu.hpp"
#include "releve.hpp"

namespace qv {

// The elements as the calculation measured them: the record's first
// kElementsMax, each with the automatic height and free sides of the run in
// place of what was typed.
std::vector<Element> elementsMesures(const Projet& projet, const std::vector<std::optional<double>>& hAuto,
                                     const std::vector<std::optional<double>>& jAuto);

// What the element pieces read of the measured part of the run.
struct MesureElements {
  double h1 = 0;                                     // the shallow end's height
  const std::vector<Plage>* plages = nullptr;        // the benches as laid out
  const std::vector<LigneReleve>* lignes = nullptr;  // the measurement lines
};

// A run of the calculation on the record the plan cuts, as the plan takes it:
// its measured part (null when the run failed) and what its second half
// decided (null when it stopped before its strips and rolls).
struct ResultatMesure;
struct ResultatBandes;
struct CalculPlan {
  const ResultatMesure* mesure = nullptr;
  const ResultatBandes* bandes = nullptr;
};

// Inputs of the plan from the record read from its repaired form and a run
// of the calculation on that record: groups, floor strips, wall panels, rules
// and element pieces.
EntreeCalep entreeCalep(const Projet& projet, const CalculPlan& calcul, const std::string& lang,
                        const std::string& loc);

// The pieces to cut for each element of `elements` (as elementsMesures gives
// them: rectangles with their allowances, long side as length), and the notes
// of what is not laid out.
void piecesElements(const Projet& projet, const std::vector<Element>& elements, const MesureElements& m,
                    EntreeCalep& e);

// Membrane identity of a group: range "|" colour "|" width, the free colour
// trimmed and lower-cased; "ad|" manufacturer "|" colour "|1.65" for anti-slip.
std::string identiteMembrane(const std::string& gamme, const std::string& coloris, const std::string& colorisLibre,
                             const std::string& laize);

// Rolls the cutting plan proves it needs, by roll zone ("Murs et fond",
// "Murs", "Fond"; the anti-slip group has no roll zone): the exact search's
// minimum when it proved it, else the lower bound every packing reaches.
std::map<std::string, int> rouleauxCalepinage(const Projet& projet, const CalculPlan& calcul, const std::string& lang,
                                              const std::string& loc);

// The entry "plan" around the calculation that the entry table runs between
// the two: `planSeul` answers a request that packs given strips alone
// ("emballer") and is null otherwise; `planProjet` plans a record read from
// its repaired form, from a run of the calculation on that record.
Json planSeul(const Json& args);
Json planProjet(const Json& args, const Projet& projet, const CalculPlan& calcul);

}  // namespace qv
