/*
 * Turns the `opts` object of a record into a typed OptionsProjet and produces the fresh-record
 * form of the same options. Two tables pair a JSON key with a member pointer, so reading and
 * writing defaults walk the same rows and a new switch or quantity needs one row. The default
 * values themselves come from the member initialisers of OptionsProjet.
 */
#include "options.hpp"

#include <string>

#include "champs.hpp"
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

ChoixPose lireChoixPose(const Json& v) {
  ChoixPose c;
  if (!v.is_object()) return c;
  c.manuel = texte(v, "mode") == "manuel";
  c.qte = nombre(v, "qte", 0);
  c.zone = texte(v, "zone");
  c.json = v;
  return c;
}

OptionsProjet lireOptions(const Json& projet) {
  OptionsProjet o;
  const Json* opts = saisie::champ(projet, "opts");
  if (!opts || !opts->is_object()) return o;
  for (const auto& i : kInterrupteurs) {
    const Json* v = saisie::champ(*opts, i.cle);
    // A missing or null switch keeps its initialiser, so an absent "rails" stays on while a stored
    // false turns it off.
    if (v && !v->is_null()) o.*i.champ = saisie::vrai(*v);
  }
  for (const auto& q : kQuantites) o.*q.champ = saisie::nombre(*opts, q.cle);
  if (const Json* f = saisie::champ(*opts, "fourn")) o.fourn = *f;
  o.memb = saisie::texte(*opts, "memb");
  const Json& chantier = champ(*opts, "m2PoseChantier");
  // A `cle` that is not text leaves the optional empty, which stays distinct from a stored "".
  if (const Json& cle = champ(chantier, "cle"); cle.is_string()) o.m2PoseChantier.cle = cle.get<std::string>();
  const Json& zones = champ(chantier, "zones");
  o.m2PoseChantier.murs = lireChoixPose(champ(zones, "murs"));
  o.m2PoseChantier.fond = lireChoixPose(champ(zones, "fond"));
  o.m2PoseChantier.ad = lireChoixPose(champ(zones, "ad"));
  return o;
}

Json optsDefaut() {
  const OptionsProjet d;
  Json o = Json::object();
  for (const auto& i : kInterrupteurs) o[i.cle] = d.*i.champ;
  // In the order a record has always stored them: the price sits before "km".
  for (const auto& q : kQuantites) {
    // The price has no row of its own and is added when the loop meets "km"; without that row it
    // would be lost.
    if (std::string(q.cle) == "km") o["fourn"] = d.fourn;
    // The cast makes a fresh record hold 0 rather than 0.0; a fractional default would be
    // truncated here.
    o[q.cle] = static_cast<int>(d.*q.champ);
  }
  return o;
}

}  // namespace qv
