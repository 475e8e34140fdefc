// Rules of the application frame: the home page's shortcut arrangement, the
// checks of the company record and the installer preferences (their
// normalisation and what they hide on the calculator).
#pragma once
#include "json.hpp"

namespace qv {

// Entry "cadre": {"op": ...}
//  "raccourcis"  {texte | arrangement} → {ordre, caches}: the stored arrangement
//                normalised (unknown ids dropped, every known id once, "abo" never hidden).
//  "deplacer"    {ordre, id, cible} → {ordre}: id taken out and put at the index
//                the target had before the move.
//  "entreprise"  {ent} → {requis, manques, erreurs: {champ: message}}.
//  "preferences" {texte | record, fabs: {fab: [gammes]}} → {profil} (null: complete display,
//                absent when the record is missing or not of version 1: {"absent": true}).
//  "poseur"      {profil, projet, fabs, listes, negocies, prixPro, champPro} → what to hide.
// `fabs` is the catalogue's ranges by manufacturer; a call without it takes `fabsCatalogue`.
Json entreeCadre(const Json& args, const Json& fabsCatalogue);
Json entreeCadre(const Json& args);

}  // namespace qv
