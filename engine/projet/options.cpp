/*
 * Reads a record's opts object into an OptionsProjet and builds the default opts object from a
 * default-constructed one. Both directions walk the same two tables pairing a key with a member
 * pointer, so a new row is read and written alike.
 */
#include "options.hpp"

#include <string>

#include "devis_saisie.hpp"

namespace qv {

namespace {

struct Interrupteur {
  const char* cle;
  bool OptionsProjet::*champ;
};
const Interrupteur kInterrupteurs[] = {
    {"fournir", &OptionsProjet::fournir}, {"feutre", &OptionsProjet::feutre},   {"rails", &OptionsProjet::rails},
    {"depose", &OptionsProjet::depose},   {"bridage", &OptionsProjet::bridage}, {"escspe", &OptionsProjet::escspe},
};

struct Quantite {
  const char* cle;
  double OptionsProjet::*champ;
};
const Quantite kQuantites[] = {
    {"posebride", &OptionsProjet::posebride}, {"accspe", &OptionsProjet::accspe}, {"goul", &OptionsProjet::goul},
    {"draper", &OptionsProjet::draper}, {"repar", &OptionsProjet::repar}, {"km", &OptionsProjet::km},
};

}  // namespace

OptionsProjet lireOptions(const Json& projet) {
  OptionsProjet o;
  const Json* opts = saisie::champ(projet, "opts");
  if (!opts || !opts->is_object()) return o;
  for (const auto& i : kInterrupteurs) {
    const Json* v = saisie::champ(*opts, i.cle);
    // A missing or null switch keeps its default, so an explicit false stays distinct from no
    // answer.
    if (v && !v->is_null()) o.*i.champ = saisie::vrai(*v);
  }
  for (const auto& q : kQuantites) o.*q.champ = saisie::nombre(*opts, q.cle);
  if (const Json* f = saisie::champ(*opts, "fourn")) o.fourn = *f;
  o.memb = saisie::texte(*opts, "memb");
  return o;
}

Json optsDefaut() {
  const OptionsProjet d;
  Json o = Json::object();
  for (const auto& i : kInterrupteurs) o[i.cle] = d.*i.champ;
  // In the order a record has always stored them: the price sits before "km".
  for (const auto& q : kQuantites) {
    if (std::string(q.cle) == "km") o["fourn"] = d.fourn;
    // The cast stores whole numbers, 0 rather than 0.0, and would drop the decimals of a
    // fractional default.
    o[q.cle] = static_cast<int>(d.*q.champ);
  }
  return o;
}

}  // namespace qv
