/*
 * Turns a working project into a numbered quote, reopens stored quotes and lists them.
 * preparerNumerotation prices a copy of the project, freezes it in a snapshot and builds the
 * request to send; appliquerNumero writes the number received into the project; ouvrirDevis
 * rebuilds a project from a stored piece. They share two client members: `devisAttente`, the
 * request waiting for its number, and `devis`, the link to the numbered quote. appliquerNumero
 * must get a project that still holds `devisAttente`, since it reads the snapshot there.
 * registreDevis works apart, from the list of pieces and the billing states. Refusals come back as
 * an `erreur` member.
 */
#include "pieces.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "champs.hpp"
#include "empreinte.hpp"
#include "nombres.hpp"
#include "projet_parties.hpp"
#include "texte.hpp"

namespace qv {

namespace {

// ---- Texts -------------------------------------------------------------------

const char* const kAutoliqChoix = "Dans Devis, choisissez explicitement Autoliquidation (0 %) si ce régime s’applique.";
const char* const kAutoliqIdentifiants =
    "Pour l’autoliquidation, complétez le SIRET et la TVA du client dans Devis, et votre TVA dans Mon entreprise.";
const char* const kSansLigne = "Le devis ne contient aucune ligne.";
const char* const kProjetIllisible = "Le projet à numéroter est illisible.";
const char* const kDemandeManquante = "Aucune demande de numérotation n’est en attente dans ce projet.";
const char* const kReponseIllisible = "Réponse du serveur illisible : le numéro du devis manque.";
const char* const kDevisIllisible = "Ce devis ne peut pas être ouvert : son contenu est illisible.";
const char* const kVideFiltre = "Aucun devis ne correspond à ce filtre.";
const char* const kVide = "Aucun devis numéroté pour l’instant.";

// `numero` is the signed version's number, which may differ from the one the project is linked to:
// one signed version locks its whole root.
std::string messageSigne(const std::string& numero) {
  return "Le devis " + numero +
         " est signé : son contenu ne peut plus changer. Annulez la modification, ou faites un nouveau devis (bouton "
         "« Nouveau client »).";
}

// States of a quote and of its billing, with their labels.
const std::pair<const char*, const char*> kEtats[] = {
    {"emis", "Émis"},
    {"signe", "Signé"},
    {"refuse", "Refusé"},
    {"partiel_attente", "Acompte / facture intermédiaire en attente de paiement"},
    {"partiel_paye", "Acompte / facture intermédiaire payé"},
    {"facture_emise", "Facture émise"},
    {"facture_payee", "Facture payée"},
};

// Null for a code outside kEtats; registreDevis then shows the code itself.
const char* libelleEtat(const std::string& code) {
  for (const auto& [c, l] : kEtats)
    if (code == c) return l;
  return nullptr;
}

// ---- Text helpers ------------------------------------------------------------

// White space as String.prototype.trim and /\s/ know it.
bool blanc(char16_t c) {
  return c == 0x9 || c == 0xA || c == 0xB || c == 0xC || c == 0xD || c == 0x20 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 ||
         c == 0xFEFF;
}

std::string rogner(const std::string& s) {
  // Trimmed in UTF-16 because several blanks, such as U+00A0, take more than one byte in UTF-8. A
  // text made of blanks alone ends with a == b and gives an empty text.
  std::u16string u = versUtf16(s);
  size_t a = 0, b = u.size();
  while (a < b && blanc(u[a])) ++a;
  while (b > a && blanc(u[b - 1])) --b;
  return versUtf8(u.substr(a, b - a));
}

// Lower case for comparing names: the Latin, Greek and Cyrillic capitals a
// client's name may hold (what toLowerCase does for them).
char16_t minuscule(char16_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c < 0xC0) return c;
  // U+00D7, the multiplication sign, sits among the accented capitals and has no lower case.
  if (c <= 0xDE) return c == 0xD7 ? c : c + 32;
  // From here to U+017E capital and small letters alternate, but the parity of the capitals
  // changes from one block to the next: even here, odd from U+0139, even again from U+014A, odd
  // from U+0179. Merging the ranges would turn small letters into their neighbours.
  if (c >= 0x100 && c <= 0x137) return c == 0x130 ? 'i' : (c % 2 == 0 ? c + 1 : c);
  if (c >= 0x139 && c <= 0x148) return c % 2 == 1 ? c + 1 : c;
  if (c >= 0x14A && c <= 0x177) return c % 2 == 0 ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  if (c >= 0x179 && c <= 0x17E) return c % 2 == 1 ? c + 1 : c;
  if (c == 0x386) return 0x3AC;
  // The accented Greek capitals lie at irregular distances from their small letters, hence one
  // offset per group: U+0388 + 37 is U+03AD, U+038E + 63 is U+03CD.
  if (c >= 0x388 && c <= 0x38A) return c + 37;
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return c + 63;
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
  if (c >= 0x400 && c <= 0x40F) return c + 80;
  if (c >= 0x410 && c <= 0x42F) return c + 32;
  if (c >= 0x1E00 && c <= 0x1EFF && !(c >= 0x1E96 && c <= 0x1E9F)) return c % 2 == 0 ? c + 1 : c;
  return c;
}

// A client name as two names are compared: trimmed, in lower case.
std::u16string cleNom(const std::string& nom) {
  std::u16string u = versUtf16(rogner(nom));
  for (auto& c : u) c = minuscule(c);
  return u;
}

// Spaces, dots and hyphens removed, upper case (ASCII: the identifiers are).
std::string identifiant(const std::string& s) {
  std::u16string u = versUtf16(s), r;
  for (char16_t c : u) {
    if (blanc(c) || c == '.' || c == '-') continue;
    // "fr 32.123-456 789" gives "FR32123456789". Other punctuation is kept, so the length and
    // digit checks of the callers reject it.
    r.push_back(c >= 'a' && c <= 'z' ? c - 32 : c);
  }
  return versUtf8(r);
}

bool chiffres(const std::string& s, size_t debut, size_t n) {
  // The length is tested first, so a text that is too short gives false instead of a read past its
  // end. What follows the n characters is not looked at: callers needing an exact length test it
  // themselves.
  if (s.size() < debut + n) return false;
  for (size_t i = debut; i < debut + n; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// A French VAT number, normalised: "FR", two digits or capitals, the nine
// digits of the SIREN; two digits must be the SIREN's key.
bool tvaValide(const std::string& brut) {
  const std::string t = identifiant(brut);
  if (t.size() != 13 || t.compare(0, 2, "FR") != 0 || !chiffres(t, 4, 9)) return false;
  auto alnum = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'); };
  if (!alnum(t[2]) || !alnum(t[3])) return false;
  // A key holding a letter is accepted on its form alone; the sum below applies to two digits.
  if (!chiffres(t, 2, 2)) return true;
  const long long siren = std::stoll(t.substr(4, 9));
  // For SIREN 123456789: the remainder by 97 is 39, 12 + 3 × 39 = 129, and 129 modulo 97 is 32, so
  // "FR32123456789" passes and another numeric key fails.
  return std::stoi(t.substr(2, 2)) == (12 + 3 * (siren % 97)) % 97;
}

// The VAT rate as the totals read it.
double tauxTva(const Json& projet) { return lireTva(projet).taux; }

// Gives a copy that is an object in every case, so callers can erase or set members without
// testing the type again.
Json objetOuVide(const Json& v) { return v.is_object() ? v : Json::object(); }

// ---- The snapshot ------------------------------------------------------------

// Fields of the record that belong to the device, not to the quote.
const char* const kReglagesAppareil[] = {"ent",   "tarifs",  "codes",          "libs",
                                          "cunits", "catLib", "setupMasque",    "tva",
                                          "accueil", "tarifsVentePro", "tarifsVenteClients"};

// Client members that follow the working project rather than the quote's content. What the quote
// needs of them is stored at the top of the snapshot instead: `regime` when reverse charge
// applies, and the prices of this calculation in `prixVenteFiges`.
const char* const kClientHorsInstantane[] = {"devis",           "devisAttente",
                                              "regimeTva",       "prixVenteChoix",
                                              "prixVenteLignes", "prixVenteFiges",
                                              "prixVenteArchiveAncienne", "delifolDevisHistorique"};

// Builds the self-contained copy sent with a request. The fingerprint covers just part of it
// (client, lines, totals, rate, regime): a change confined to `metre`, `ent` or `prixVenteFiges`
// does not make a different quote for preparerNumerotation.
Json instantane(const Json& projet, const Json& calcul, const Json& total) {
  const Json& client = champ(projet, "client");
  const bool pro = texte(projet, "ctype") == "pro";
  const double taux = tauxTva(projet);
  // Three conditions together: a zero rate alone does not mean reverse charge. When one fails the
  // snapshot has no `regime`, and preparerNumerotation refuses the zero rate.
  const bool autoliq = taux == 0 && texte(client, "regimeTva") == "autoliquidation" && pro;

  // Section of each line, by its place in the quote.
  std::map<long long, std::string> sectionDe;
  const Json& sections = champ(calcul, "devisSections");
  if (sections.is_array())
    for (const auto& s : sections) {
      const Json& idx = champ(s, "lignes");
      if (!idx.is_array()) continue;
      // Indexes count from 0 in `calcul.devis`. `emplace` keeps the first section when a line is
      // listed in two; a line in no section gets an empty name below.
      for (const auto& k : idx)
        if (k.is_number_integer()) sectionDe.emplace(k.get<long long>(), texte(s, "nom"));
    }
  const Json& codes = champ(projet, "codes");
  Json lignes = Json::array();
  Json figes = Json::object();
  const Json& devis = champ(calcul, "devis");
  if (devis.is_array())
    for (size_t k = 0; k < devis.size(); ++k) {
      const Json& l = devis[k];
      auto s = sectionDe.find(static_cast<long long>(k));
      // The code shown: the user's article code linked to the line's key, or a free line's own.
      const std::string code = vrai(l, "extra") ? texte(l, "code") : texte(codes, texte(l, "code").c_str());
      Json o = Json::object();
      o["section"] = s == sectionDe.end() ? std::string() : s->second;
      o["code"] = code;
      o["lib"] = texte(l, "lib");
      o["qte"] = champ(l, "qte");
      o["unite"] = texte(l, "unite");
      o["pu"] = champ(l, "pu");
      o["tot"] = champ(l, "tot");
      lignes.push_back(std::move(o));
      const std::string cle = texte(l, "prixVenteCle");
      // Unit price frozen under the line's price key, put back into the client by appliquerNumero
      // and ouvrirDevis. Lines without a key are left out; if two lines share one, the later price
      // stays.
      if (!cle.empty()) figes[cle] = champ(l, "pu");
    }

  Json c = objetOuVide(client);
  for (const char* k : kClientHorsInstantane) c.erase(k);
  if (autoliq) {
    c["professionnel"] = true;
    // Stored without separators and in capitals, so another way of typing the same VAT number
    // leaves the fingerprint unchanged.
    c["tvaintra"] = identifiant(texte(client, "tvaintra"));
  }
  if (pro && c.contains("chantier") && c["chantier"].is_string()) c["chantier"] = rogner(c["chantier"].get<std::string>());

  // The whole record is kept so that ouvrirDevis can restore the measurements, minus the device's
  // settings, which that function takes from the current project.
  Json metre = projet;
  for (const char* k : kReglagesAppareil) metre.erase(k);
  for (const char* k : {"chantierId", "terrain"}) metre.erase(k);
  // The pending request holds a snapshot of its own: kept here, each new
  // request would carry all the earlier ones.
  if (metre.contains("client") && metre["client"].is_object()) metre["client"].erase("devisAttente");

  Json d = Json::object();
  d["v"] = 1;
  if (autoliq) d["regime"] = "autoliquidation";
  d["prixVenteFiges"] = std::move(figes);
  // `chantierId` has just been removed from `metre`; it is kept here, and only when the client
  // also has a `carnetId`. Otherwise the member is present and null.
  d["chantierCarnetId"] = donne(client, "carnetId") && donne(projet, "chantierId") ? projet["chantierId"] : Json(nullptr);
  d["client"] = std::move(c);
  d["lignes"] = std::move(lignes);
  // A total that is missing or not a number becomes 0, so these three members are numeric in every
  // snapshot.
  d["ht"] = champ(total, "ht").is_number() ? total["ht"] : Json(0);
  d["tva"] = champ(total, "tva").is_number() ? total["tva"] : Json(0);
  d["ttc"] = champ(total, "ttc").is_number() ? total["ttc"] : Json(0);
  d["taux"] = nombreJs(taux);
  d["ent"] = objetOuVide(champ(projet, "ent"));
  const std::string cat = texte(client, "categorie_operation");
  d["categorie_operation"] = cat.empty() ? std::string("services") : cat;
  d["metre"] = std::move(metre);
  return d;
}

// Reverse charge needs the client's SIRET, the client's VAT number matching
// it, and the company's VAT number.
bool identifiantsAutoliq(const Json& projet) {
  const Json& client = champ(projet, "client");
  const std::string siret = identifiant(texte(client, "siret"));
  if (siret.size() != 14 || !chiffres(siret, 0, 14)) return false;
  const std::string tvaClient = identifiant(texte(client, "tvaintra"));
  // tvaValide comes first: it guarantees 13 characters, without which `size() - 9` could wrap
  // around. The last nine digits of the VAT number must be the first nine of the SIRET:
  // "FR32123456789" goes with a SIRET starting with 123456789.
  if (!tvaValide(tvaClient) || tvaClient.compare(tvaClient.size() - 9, 9, siret, 0, 9) != 0) return false;
  return tvaValide(texte(champ(projet, "ent"), "tvaintra"));
}

}  // namespace

// ---- Numbering ---------------------------------------------------------------

Json preparerNumerotation(const Json& args, const CalculDevis& calculer, const std::string& incomplet) {
  // Steps in order: settle the link, price, take the snapshot, stop if nothing changed, check the
  // VAT regime and the signature, then reuse or create the request. The result is `erreur`,
  // `inchange`, or `envoyer` with the project to keep, which then holds the pending request.
  const Json& source = champ(args, "projet");
  if (!source.is_object()) return Json{{"erreur", kProjetIllisible}};
  Json projet = source;
  if (!projet["client"].is_object()) projet["client"] = Json::object();
  // A member added to the record may move its other members: the client is
  // reached again after each addition.
  Json* client = &projet["client"];

  // The link to the numbered quote, when it has a number. Another client's
  // name means the user started another quote: the link and the reference go.
  bool lie = champ(*client, "devis").is_object() && !texte((*client)["devis"], "num").empty();
  // Tells the caller that the link was cut here. It goes out with refusals as well as with the
  // request, because the returned project differs from the one received.
  bool sansLien = false;
  // Compared through cleNom, so a change of capitals or of outer blanks in the name does not cut
  // the link.
  if (lie && cleNom(texte((*client)["devis"], "nom")) != cleNom(texte(*client, "nom"))) {
    client->erase("devis");
    (*client)["ref"] = "";
    lie = false;
    sansLien = true;
  }
  // Captures `projet` by reference: the project returned is the one at the moment of the refusal,
  // with the link already removed. When no link was cut, the message goes alone and the caller's
  // project still stands.
  auto refus = [&](const std::string& message) {
    Json r = Json{{"erreur", message}};
    if (sansLien) {
      r["projet"] = projet;
      r["sansLien"] = true;
    }
    return r;
  };
  // A quote never numbered, and not priced under the historic rule, is priced
  // under the current rule from now on. (Done once the link is settled, so a
  // quote started over for another client gets the current rule at once.)
  if (!vrai(*client, "devis") && !vrai(*client, "delifolDevisHistorique")) {
    projet["delifolAdV2"] = true;
    // Adding `delifolAdV2` may have moved the members, which would leave the earlier pointer
    // dangling.
    client = &projet["client"];
  }

  // Runs after the link and the pricing rule are settled, since both belong to the project being
  // priced.
  const Json r = calculer(projet);
  const Json& calcul = champ(r, "calcul");
  if (vrai(calcul, "devisPoseIncomplet")) return refus(incomplet);
  const Json& devis = champ(calcul, "devis");
  if (!devis.is_array() || devis.empty()) return refus(kSansLigne);

  Json donnees = instantane(projet, calcul, champ(r, "total"));
  // Kept as text because it serves three times: for the new fingerprint, against the linked quote
  // and against the pending request.
  const std::string canon = canonJson(objetEmpreinte(donnees));
  const std::string emp = sha256Hex(canon);
  // A copy: the link's values are still needed while the client is being modified.
  const Json lien = lie ? (*client)["devis"] : Json(nullptr);
  const std::string num = lie ? texte(lien, "num") : std::string();

  // Placed before the VAT and signature checks, so a signed quote left as it was gives `inchange`
  // with its number, not a refusal. Either form of fingerprint is accepted in the link.
  if (lie && memeEmpreinte(texte(lien, "emp"), canon)) {
    (*client)["ref"] = num;
    return Json{{"inchange", true}, {"numero", num}, {"projet", projet}};
  }

  if (tauxTva(projet) == 0) {
    if (texte(donnees, "regime") != "autoliquidation") return refus(kAutoliqChoix);
    if (!identifiantsAutoliq(projet)) return refus(kAutoliqIdentifiants);
  }

  if (lie) {
    // The root comes from the link, else from the listed piece with the same number, else the
    // number stands as its own root. It is needed in full before the second loop, which looks for
    // a signed version anywhere under that root.
    std::string racine = texte(lien, "racine");
    const Json& pieces = champ(args, "pieces");
    if (racine.empty() && pieces.is_array())
      for (const auto& p : pieces)
        if (texte(p, "numero") == num) racine = texte(p, "racine");
    if (racine.empty()) racine = num;
    if (pieces.is_array())
      for (const auto& p : pieces)
        if (texte(p, "racine") == racine && texte(p, "etat") == "signe") return refus(messageSigne(texte(p, "numero")));
  }

  // The pending request is sent again as it stands (same id, same snapshot:
  // the server answers it with the number it may already have given).
  const std::string parent = num;
  // A copy, because `devisAttente` is assigned again below.
  const Json attente = champ(*client, "devisAttente");
  // Reuse needs an id, the same parent and the same fingerprinted content. A changed quantity
  // fails the last test and starts a new request with the caller's `uid`; a change outside the
  // fingerprint resends the earlier snapshot.
  const bool reprise = attente.is_object() && !texte(attente, "uid").empty() && texte(attente, "parent") == parent &&
                       champ(attente, "donnees").is_object() &&
                       canonJson(objetEmpreinte(attente["donnees"])) == canon;
  Json demande;
  if (reprise) {
    demande = attente;
    // Written again from the current text, so the request carries the SHA-256 form whatever the
    // pending one held.
    demande["emp"] = emp;
  } else {
    const std::string uid = texte(args, "uid");
    if (uid.empty()) return refus("Identifiant de demande manquant : le devis n’a pas été envoyé.");
    demande = Json{{"uid", uid}, {"emp", emp}, {"parent", parent}, {"donnees", std::move(donnees)}};
  }
  (*client)["devisAttente"] = demande;

  // Read from the request and not from `donnees`, which was moved away for a new request and is
  // not the snapshot sent when one is reused.
  const Json& d = demande["donnees"];
  const Json& dc = champ(d, "client");
  Json envoyer = Json{{"type", "DEV"}, {"uid", demande["uid"]}};
  // Present when a numbered quote gets a further version; a first numbering has no `parent` in the
  // request, although the pending copy stores an empty one.
  if (!parent.empty()) envoyer["parent"] = parent;
  envoyer["donnees"] = d;
  // Short form for the list: registreDevis reads the client, the site and the total from `resume`
  // without opening `donnees`.
  envoyer["resume"] = Json{{"client", texte(dc, "nom")},
                           {"chantier", texte(dc, "chantier")},
                           {"ht", champ(d, "ht")},
                           {"ttc", champ(d, "ttc")}};
  envoyer["emp"] = emp;
  // `projet` is moved here, so `client`, which points into it, must not be used after this line.
  Json out = Json{{"envoyer", std::move(envoyer)}, {"projet", std::move(projet)}};
  if (sansLien) out["sansLien"] = true;
  return out;
}

// Ties the project to the number just given. Without a pending request holding a snapshot it
// refuses, so a second call on the project it returned gives `erreur` instead of numbering twice.
Json appliquerNumero(const Json& args) {
  const Json& source = champ(args, "projet");
  if (!source.is_object()) return Json{{"erreur", kProjetIllisible}};
  const Json& piece = champ(args, "piece");
  const std::string numero = texte(piece, "numero");
  if (numero.empty()) return Json{{"erreur", kReponseIllisible}};
  Json projet = source;
  Json& client = projet["client"];
  // Copied before `devisAttente` is erased; `d` refers into this copy until the end.
  const Json attente = champ(client, "devisAttente");
  if (!attente.is_object() || !champ(attente, "donnees").is_object()) return Json{{"erreur", kDemandeManquante}};
  const Json& d = attente["donnees"];
  std::string racine = texte(piece, "racine");
  if (racine.empty()) racine = numero;
  // Fingerprint and name come from the snapshot sent, not from the current project. An edit made
  // while waiting for the answer therefore shows as a change at the next preparerNumerotation.
  client["devis"] = Json{{"num", numero},
                         {"racine", racine},
                         {"emp", empreinteDevis(d)},
                         {"nom", texte(champ(d, "client"), "nom")}};
  client["ref"] = numero;
  client["prixVenteFiges"] = objetOuVide(champ(d, "prixVenteFiges"));
  client.erase("devisAttente");
  const std::string indice = texte(piece, "indice");
  // `version` is true when the piece has an `indice`, meaning a further version rather than a
  // first quote.
  return Json{{"projet", std::move(projet)}, {"numero", numero}, {"nouveau", true}, {"version", !indice.empty()}};
}

// Rebuilds the project in layers, each replacing the one before: the defaults, the snapshot's
// `metre`, then the device settings of the current project. The order matters: an archive must not
// bring back old settings.
Json ouvrirDevis(const Json& args, const Json& defaut) {
  const Json& piece = champ(args, "piece");
  const Json& d = champ(piece, "donnees");
  const std::string numero = texte(piece, "numero");
  if (numero.empty() || !d.is_object()) return Json{{"erreur", kDevisIllisible}};
  const Json& courant = champ(args, "projet");

  Json projet = objetOuVide(defaut);
  const Json& metre = champ(d, "metre");
  if (metre.is_object())
    for (auto it = metre.begin(); it != metre.end(); ++it) projet[it.key()] = it.value();
  for (const char* k : kReglagesAppareil)
    if (courant.is_object() && courant.contains(k)) projet[k] = courant[k];
  projet.erase("chantierId");

  // The client is built apart from the defaults and the snapshot's client, then replaces the whole
  // client that came with `metre`.
  Json client = objetOuVide(champ(defaut, "client"));
  const Json& dc = champ(d, "client");
  if (dc.is_object())
    for (auto it = dc.begin(); it != dc.end(); ++it) client[it.key()] = it.value();
  client["ref"] = numero;
  // The rate tested is the rebuilt project's, whose `tva` setting may come from the current
  // device. If that rate is no longer zero the reverse charge is not restored.
  if (texte(d, "regime") == "autoliquidation" && tauxTva(projet) == 0) client["regimeTva"] = "autoliquidation";
  else client.erase("regimeTva");
  std::string racine = texte(piece, "racine");
  if (racine.empty()) racine = numero;
  // The link is computed again from the archive, so numbering a reopened quote whose content comes
  // out the same gives `inchange`.
  client["devis"] = Json{{"num", numero}, {"racine", racine}, {"emp", empreinteDevis(d)}, {"nom", texte(dc, "nom")}};
  client.erase("devisAttente");
  if (champ(d, "prixVenteFiges").is_object()) {
    client["prixVenteFiges"] = d["prixVenteFiges"];
    client.erase("prixVenteArchiveAncienne");
  } else {
    client.erase("prixVenteFiges");
    // An archive without frozen prices is marked as such; the two members exclude each other.
    client["prixVenteArchiveAncienne"] = true;
  }
  projet["client"] = std::move(client);
  return Json{{"projet", std::move(projet)}};
}

// ---- The register ------------------------------------------------------------

namespace {

// Days from 1970-01-01 to a Gregorian date, negative before it. Years are counted from March, so
// the leap day falls last, and grouped in eras of 400 years, or 146097 days. For 1970-01-01: a
// becomes 1969, ere 4, ae 369, jda 306, jde 135080, and 4 × 146097 + 135080 − 719468 = 0.
long long joursCivils(long long a, unsigned m, unsigned j) {
  a -= m <= 2;
  // The −399 rounds down for negative years, where plain division would round towards zero:
  // January of year 0 gives a = −1 and must fall in era −1.
  const long long ere = (a >= 0 ? a : a - 399) / 400;
  const unsigned ae = static_cast<unsigned>(a - ere * 400);
  // Day of the year counted from 1 March, which gives 0. The −3 is added to an unsigned value: it
  // wraps around and leaves m − 3, which is why m must be above 2 on that side.
  const unsigned jda = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + j - 1;
  const unsigned jde = ae * 365 + ae / 4 - ae / 100 + jda;
  return ere * 146097 + static_cast<long long>(jde) - 719468;
}

// Milliseconds of an ISO date or date and time ("2026-03-01", "2026-03-01T10:20:30.123Z",
// "2026-03-01 10:20:30+01:00"); a time without offset counts as UTC. NaN when unreadable.
double instant(const std::string& s) {
  // Checks the digits and the bounds before converting, so `stoi` cannot throw here and a short
  // text is simply unreadable.
  auto nb = [&](size_t i, size_t n, int& v) {
    if (!chiffres(s, i, n)) return false;
    v = std::stoi(s.substr(i, n));
    return true;
  };
  int a, m, j, h = 0, mi = 0, se = 0;
  // The order of the tests matters: the length is known to reach 10 before the separators at 4 and
  // 7 are read.
  if (!nb(0, 4, a) || s.size() < 10 || s[4] != '-' || !nb(5, 2, m) || s[7] != '-' || !nb(8, 2, j) || m < 1 || m > 12 ||
      j < 1 || j > 31)
    return std::nan("");
  double ms = 0;
  int decalage = 0;  // minutes
  size_t i = 10;
  if (i < s.size() && (s[i] == 'T' || s[i] == ' ')) {
    if (!nb(i + 1, 2, h) || s.size() < i + 6 || s[i + 3] != ':' || !nb(i + 4, 2, mi)) return std::nan("");
    i += 6;
    if (i < s.size() && s[i] == ':') {
      if (!nb(i + 1, 2, se)) return std::nan("");
      i += 3;
      if (i < s.size() && s[i] == '.') {
        // The fraction can have any number of digits; the sum is cut to whole milliseconds at the
        // end.
        size_t k = i + 1;
        double f = 0.1;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') {
          ms += (s[k] - '0') * f * 1000;
          f /= 10;
          ++k;
        }
        i = k;
      }
    }
    if (i < s.size() && (s[i] == 'Z' || s[i] == 'z')) {
      ++i;
    } else if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
      // Reads "+01:00", "+0100" and "+01", the minutes being 0 in the last.
      int dh = 0, dm = 0;
      if (!nb(i + 1, 2, dh)) return std::nan("");
      size_t k = i + 3;
      if (k < s.size() && s[k] == ':') ++k;
      if (k < s.size() && !nb(k, 2, dm)) return std::nan("");
      if (k < s.size()) k += 2;
      decalage = (s[i] == '+' ? 1 : -1) * (dh * 60 + dm);
      i = k;
    }
  }
  // Anything left after the parts recognised makes the whole text unreadable.
  if (i != s.size()) return std::nan("");
  // The offset is subtracted to come back to UTC: "1970-01-02T00:00:00+01:00" gives 86400 − 3600 =
  // 82800 seconds, or 82800000 ms.
  return (static_cast<double>(joursCivils(a, static_cast<unsigned>(m), static_cast<unsigned>(j))) * 86400 +
          h * 3600 + mi * 60 + se - decalage * 60) *
             1000 +
         std::floor(ms);
}

}  // namespace

// Goes from pieces to display lines in four passes: one piece per number, grouping by root,
// sorting of versions then of groups, and filtering with the states and buttons. The groups hold
// pointers into `args`, which must stay unchanged during the call.
Json registreDevis(const Json& args) {
  const Json& pieces = champ(args, "pieces");
  const Json& facturation = champ(args, "etatsFacturation");
  const std::string filtre = texte(args, "filtre");
  const bool masquer = vrai(args, "masquer");
  const std::string seule = texte(args, "racine");

  auto racineDe = [](const Json& p) {
    std::string r = texte(p, "racine");
    return r.empty() ? texte(p, "numero") : r;
  };
  // The quotes, the last copy of each number winning (the cache adds the
  // pieces the server returned since the list), grouped by root in the order
  // first met.
  std::vector<const Json*> devis;
  // From a number to its place in `devis`: a later copy replaces the earlier one there, so the
  // order of first meeting is kept.
  std::map<std::string, size_t> parNumero;
  if (pieces.is_array())
    for (const auto& p : pieces) {
      const std::string numero = texte(p, "numero");
      if (texte(p, "type") != "DEV" || numero.empty()) continue;
      if (!seule.empty() && racineDe(p) != seule) continue;
      auto [it, neuf] = parNumero.emplace(numero, devis.size());
      if (neuf) devis.push_back(&p);
      else devis[it->second] = &p;
    }
  struct Groupe {
    std::string racine;
    std::vector<const Json*> versions;
    // Creation of the first version in milliseconds, set once the versions are sorted.
    double cree = 0;
  };
  std::vector<Groupe> groupes;
  std::map<std::string, size_t> parRacine;
  for (const Json* p : devis) {
    const std::string r = racineDe(*p);
    auto [it, neuf] = parRacine.emplace(r, groupes.size());
    if (neuf) groupes.push_back({r, {}, 0});
    groupes[it->second].versions.push_back(p);
  }
  for (auto& g : groupes) {
    // The keys are converted once before sorting, and compared as text by UTF-16 code units. An
    // empty `indice` comes first, so `front()` is the original quote and `back()` the latest
    // version.
    std::vector<std::pair<std::u16string, const Json*>> v;
    for (const Json* p : g.versions) v.emplace_back(versUtf16(texte(*p, "indice")), p);
    std::stable_sort(v.begin(), v.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < v.size(); ++i) g.versions[i] = v[i].second;
    const double t = instant(texte(*g.versions.front(), "le"));
    // NaN compares false with everything and would break the ordering the sort requires; minus
    // infinity puts the group last.
    g.cree = std::isnan(t) ? -std::numeric_limits<double>::infinity() : t;
  }
  // Newest first by the creation of the first version; unreadable dates last.
  std::stable_sort(groupes.begin(), groupes.end(), [](const Groupe& a, const Groupe& b) { return a.cree > b.cree; });

  // A signed quote shows its billing state when the server gives one.
  auto etatFacturation = [&](const Json& p) -> std::string {
    if (texte(p, "etat") != "signe") return "";
    // The state filed under the version's own number wins over the one filed under the root.
    std::string e = texte(facturation, texte(p, "numero").c_str());
    if (e.empty()) e = texte(facturation, racineDe(p).c_str());
    return e;
  };
  auto etatAffiche = [&](const Json& p) {
    const std::string f = etatFacturation(p);
    return f.empty() ? texte(p, "etat") : f;
  };

  Json lignes = Json::array();
  int nGroupes = 0;
  for (const auto& g : groupes) {
    const std::string& racine = g.racine;
    const std::vector<const Json*>& v = g.versions;
    const Json& derniere = *v.back();
    // The filter looks at the latest version alone, by its billing state when it has one: a signed
    // quote whose invoice is paid answers to "facture_payee" and no longer to "signe". The whole
    // group is kept or dropped.
    if (!filtre.empty() && etatAffiche(derniere) != filtre) continue;
    ++nGroupes;
    // True if any version is signed, old ones included: the latest can then be neither signed nor
    // refused from the list.
    const bool signe = std::any_of(v.begin(), v.end(), [](const Json* p) { return texte(*p, "etat") == "signe"; });
    // Latest version first, then the older ones going back, unless `masquer` hides them.
    std::vector<const Json*> ordre{v.back()};
    if (!masquer)
      for (auto it = v.rbegin() + 1; it != v.rend(); ++it) ordre.push_back(*it);
    for (const Json* p : ordre) {
      const bool estDerniere = p == v.back();
      const std::string etat = texte(*p, "etat");
      const Json& resume = champ(*p, "resume");
      Json l = Json::object();
      l["numero"] = texte(*p, "numero");
      l["racine"] = racine;
      l["indice"] = texte(*p, "indice");
      l["derniere"] = estDerniere;
      l["ancienne"] = !estDerniere;
      l["client"] = texte(resume, "client");
      l["chantier"] = texte(resume, "chantier");
      l["le"] = texte(*p, "le");
      l["ttc"] = champ(resume, "ttc").is_number() ? resume["ttc"] : Json(nullptr);
      l["etat"] = etat;
      l["etat_le"] = texte(*p, "etat_le");
      // Older versions carry no billing state, even when signed, so the state appears once per
      // quote.
      const std::string f = estDerniere ? etatFacturation(*p) : "";
      if (!f.empty() && f != etat) {
        l["facturation"] = f;
        const char* lib = libelleEtat(f);
        l["facturationTexte"] = lib ? Json(lib) : Json(f);
      } else {
        l["facturation"] = nullptr;
        l["facturationTexte"] = nullptr;
      }
      // An older version neither signed nor refused reads as replaced, whatever its stored state.
      l["etatTexte"] = etat == "signe" ? "Signé le" : etat == "refuse" ? "Refusé le" : estDerniere ? "Émis" : "Remplacé";
      Json b = Json::array({"ouvrir"});
      if (estDerniere && etat == "signe") b.push_back("dossier");
      if (estDerniere && etat == "emis" && !signe) {
        b.push_back("signe");
        b.push_back("refuse");
      }
      if (etat != "emis") b.push_back("annuler");
      l["boutons"] = std::move(b);
      lignes.push_back(std::move(l));
    }
  }
  Json etats = Json::array();
  for (const auto& [c, lib] : kEtats) etats.push_back(Json{{"code", c}, {"texte", lib}});
  // Tells an empty register from a filter that matches nothing; null as soon as one group is
  // shown.
  Json vide = nGroupes > 0 ? Json(nullptr) : Json(filtre.empty() ? kVide : kVideFiltre);
  return Json{{"lignes", std::move(lignes)}, {"vide", std::move(vide)}, {"etats", std::move(etats)}};
}

// Entry for the operations that need nothing but `args`. preparerNumerotation and ouvrirDevis also
// take a calculation function or a default project, so they are not reached from here. "empreinte"
// returns both forms computed on one canonical text, with that text, so they can be compared.
Json entreePiecesSimple(const Json& args) {
  const std::string op = texte(args, "op");
  if (op == "canon") return Json{{"r", canonJson(champ(args, "v"))}};
  if (op == "empreinte") {
    const std::string canon = canonJson(objetEmpreinte(champ(args, "donnees")));
    return Json{{"emp", sha256Hex(canon)}, {"fnv", fnvEmpreinte(canon)}, {"canon", canon}};
  }
  if (op == "appliquer") return appliquerNumero(args);
  if (op == "registre") return registreDevis(args);
  return Json{{"erreur", "opération inconnue"}};
}

}  // namespace qv
