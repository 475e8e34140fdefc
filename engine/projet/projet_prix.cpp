// The prices of the record: grids, free lines, VAT rate, and what the selling
// prices of the client's quote read.
#include "arrondis.hpp"
#include "devis_saisie.hpp"
#include "projet.hpp"
#include "projet_parties.hpp"

namespace qv {

namespace {

// Reads the price side of the project record into a Prix: grids, free lines, VAT rate and the
// client's selling prices. Each Grille keeps a pointer to its table inside the record and looks a
// code up only when asked, so the record must outlive the Prix. Missing or malformed tables read
// as empty, which lets lirePrix chain its lookups without testing each level.
const Json& objetVide() {
  static const Json vide = Json::object();
  return vide;
}

// The object under `cle`, or an empty one.
const Json& objet(const Json& o, const std::string& cle) {
  const Json* v = saisie::champ(o, cle);
  return v && v->is_object() ? *v : objetVide();
}

LigneLibre ligneLibre(const Json& x) {
  LigneLibre l;
  l.id = saisie::champ(x, "id");
  l.code = saisie::texte(x, "code");
  l.lib = saisie::texte(x, "lib");
  l.unite = saisie::texte(x, "u");
  // The quantity passes through fini before it is stored, as the VAT rate does, whereas the price
  // keeps its typed state.
  l.qte = fini(saisie::nombre(x, "qte"));
  if (const Json* pu = saisie::champ(x, "pu")) l.pu = saisie::lireSaisie(*pu);
  l.prixVenteManuel = saisie::pasFaux(x, "prixVenteManuel");
  return l;
}

}  // namespace

// The other lookups rest on this one, except definie; without a table it answers nullptr, so an
// absent grid and an absent code look the same.
const Json* Grille::valeur(const std::string& cle) const { return t_ ? saisie::champ(*t_, cle) : nullptr; }

bool Grille::definie(const std::string& cle) const { return t_ && saisie::defini(*t_, cle); }

saisie::Saisie Grille::figure(const std::string& cle) const {
  const Json* v = valeur(cle);
  return v ? saisie::lireSaisie(*v) : saisie::Saisie{};
}

// Unlike figure, this tells a missing code (nothing) from a code present but blank (a blank
// entry).
std::optional<saisie::Saisie> Grille::trouver(const std::string& cle) const {
  const Json* v = valeur(cle);
  if (!v) return std::nullopt;
  return saisie::lireSaisie(*v);
}

std::string Grille::texte(const std::string& cle) const {
  const Json* v = valeur(cle);
  return v ? saisie::texteDe(*v) : std::string();
}

bool Grille::vrai(const std::string& cle) const {
  const Json* v = valeur(cle);
  return v && saisie::vrai(*v);
}

TauxTva lireTva(const Json& projet) {
  TauxTva t;
  if (const Json* v = saisie::champ(projet, "tva")) t.saisie = saisie::lireSaisie(*v);
  // A blank rate gives 20. A typed -5 stays -5 in lu, while taux becomes 0.
  t.lu = t.saisie.etat == saisie::Saisie::Etat::vide ? 20 : fini(t.saisie.v);
  t.taux = t.lu < 0 ? 0 : t.lu;
  return t;
}

bool clientPro(const Json& projet) {
  const Json* ctype = saisie::champ(projet, "ctype");
  return ctype && ctype->is_string() && ctype->get_ref<const std::string&>() == "pro";
}

Prix lirePrix(const Json& p) {
  Prix px;
  px.pro = clientPro(p);
  px.baseNet = saisie::texte(p, "base") == "net";
  px.tva = lireTva(p);
  px.tarifs = Grille(saisie::champ(p, "tarifs"));
  px.codes = Grille(saisie::champ(p, "codes"));
  px.catLib = saisie::vrai(p, "catLib");
  px.libs = Grille(saisie::champ(p, "libs"));
  if (const Json* extras = saisie::champ(p, "extras"); extras && extras->is_array()) {
    px.extras.reserve(extras->size());
    // An entry that is not an object has no quantity: no line.
    for (const auto& x : *extras)
      if (x.is_object()) px.extras.push_back(ligneLibre(x));
  }
  px.ventePro = Grille(saisie::champ(p, "tarifsVentePro"));
  // Refers to the record or to the static empty object, never to a temporary, so the grids built
  // from it below stay valid.
  const Json& client = objet(p, "client");
  px.carnet = saisie::texte(client, "carnetId");
  // Two steps down: the table of all client books, then the book named by carnet, which must
  // therefore be read first.
  px.venteClient = Grille(saisie::champ(objet(p, "tarifsVenteClients"), px.carnet));
  px.choix = Grille(saisie::champ(client, "prixVenteChoix"));
  px.typees = Grille(saisie::champ(client, "prixVenteLignes"));
  px.figees = Grille(saisie::champ(client, "prixVenteFiges"));
  const Json* archive = saisie::champ(client, "prixVenteArchiveAncienne");
  // Needs figees already filled: a quote that is marked numbered but has no frozen price counts as
  // old, as does an archive flag that is exactly true.
  px.ancien = (archive && archive->is_boolean() && archive->get<bool>()) ||
              (saisie::vrai(client, "devis") && px.figees.vide());
  return px;
}

std::string codeTarif(const std::string& code, const Prix& prix) { return prix.pro ? jumeauPro(code) : code; }

}  // namespace qv
