// The record's options (`opts`), read in one place: every step that prices,
// counts or lays by them reads them here, with the defaults a fresh record has.
#pragma once
#include <optional>
#include <string>

#include "json.hpp"

namespace qv {

// A quantity of the laid-area mode as the user left it: {"mode": "manuel",
// "qte"} is a figure typed by hand, anything else stands for the automatic one.
// Stored on the whole pool (`opts.m2PoseChantier`), on a free surface
// (`m2Pose`, with the zone it was typed for) and on a tank (`m2PoseParZone`).
struct ChoixPose {
  bool manuel = false;  // `mode` is the text "manuel"
  double qte = 0;       // `qte` as read (0 when missing)
  std::string zone;     // `zone` as a text ("" when missing)
  Json json;            // the choice as stored when it is an object, null otherwise
};
// Any value: what is not an object is an automatic choice.
ChoixPose lireChoixPose(const Json& v);

// The whole pool's figures of the laid-area mode (`opts.m2PoseChantier`).
// They count only while `cle` is the pool's key, so that any change of the
// pool voids them.
struct ChantierPose {
  std::optional<std::string> cle;  // when stored as a text
  ChoixPose murs, fond, ad;        // `zones.murs`, `zones.fond`, `zones.ad`
};

struct OptionsProjet {
  bool fournir = true;  // the membrane is supplied, not only laid
  bool feutre = true;   // felt under the membrane
  bool rails = true;    // hanging rails
  bool depose = false;  // removal of the old lining
  bool bridage = false;
  bool escspe = false;  // one special stair to cover
  // Counts and amounts typed by the user, as the page reads them (0 when absent).
  double posebride = 0, accspe = 0, goul = 0, draper = 0, repar = 0, km = 0;
  // Supply price of a membrane outside the catalogue, as typed: the quote reads
  // it with its price reader, which reports a unit or a slip in `warns`.
  Json fourn = 0;
  std::string memb;     // how the membrane is quoted: "", "rouleau", "posee"...
  ChantierPose m2PoseChantier;
};

// The options of a record. A missing or null option takes its default; any
// other value is read as JavaScript truthiness (switches) or as a figure.
OptionsProjet lireOptions(const Json& projet);

// The options of a fresh record, in the order a record stores them.
Json optsDefaut();

}  // namespace qv
