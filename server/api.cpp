/*
 * Answers the HTTP and JSON calls for accounts, sign-in, synchronised fields and the company
 * record. A request first meets the pre-routing handler, which checks origin, path and method
 * against tables; a Routes method then validates the input, calls Depot and writes the answer, and
 * the logger ends with one line. Bad input leaves through refuser, which does not return, so the
 * code after a check may rely on it. Handlers of client data authenticate first and work on the
 * session's client number. Routes holds only references; what lasts between requests lives in
 * Depot.
 */
#include "api.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <tuple>

#include <nlohmann/json.hpp>

#include "requete.hpp"
#include "securite.hpp"

namespace serveur {

using nlohmann::json;

namespace {

// Code points of a UTF-8 text (the parser has already refused broken UTF-8).
std::size_t longueur(const std::string& t) {
  std::size_t n = 0;
  // Continuation bytes have the form 10xxxxxx and are skipped, so "é", two bytes in UTF-8, counts
  // as one.
  for (unsigned char c : t) n += (c & 0xC0) != 0x80;
  return n;
}

std::string rogner(const std::string& t) {
  const auto a = t.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  const auto b = t.find_last_not_of(" \t\r\n");
  return t.substr(a, b - a + 1);
}

// Reads one text field of the body, or refuses the request with a message that names `libelle`. An
// absent or null field becomes empty text, which only a required field refuses. Trimming comes
// before that test, so a field of blanks alone counts as missing unless `garderBlancs` keeps it as
// typed. `max` counts code points, not bytes.
std::string texte(const json& corps, const char* cle, const char* libelle, std::size_t max, bool requis,
                  bool garderBlancs = false) {
  std::string v;
  auto it = corps.find(cle);
  if (it != corps.end() && !it->is_null()) {
    if (!it->is_string()) refuser(400, "champ_invalide", std::string("« ") + libelle + " » doit être un texte.");
    v = garderBlancs ? it->get<std::string>() : rogner(it->get<std::string>());
  }
  if (requis && v.empty()) refuser(400, "champ_requis", std::string("« ") + libelle + " » est obligatoire.");
  if (longueur(v) > max) {
    refuser(400, "champ_trop_long", std::string("« ") + libelle + " » dépasse " + std::to_string(max) + " caractères.");
  }
  return v;
}

std::string replierEmail(std::string e) {
  for (auto& c : e) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return e;
}

bool emailPlausible(const std::string& e) {
  const auto at = e.find('@');
  if (at == std::string::npos || at == 0 || at + 1 >= e.size() || e.find('@', at + 1) != std::string::npos) return false;
  for (unsigned char c : e) {
    if (c <= ' ' || c == 0x7f) return false;
  }
  return e.find('.', at) != std::string::npos;
}

// The answers of donneesLire and donneesEcrire paste names into JSON without escaping them.
// Allowing a quote or a backslash here would break those answers. As only ASCII passes, the limit
// of 60 bytes is also 60 characters.
bool nomChampValide(const std::string& n) {
  if (n.empty() || n.size() > 60) return false;
  for (char c : n) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// The documents a synchronised field may belong to; another name is refused. They too are written
// into JSON unescaped, so a new one must keep to letters, digits and underscore.
const std::set<std::string> kDocuments = {"metre", "fournisseurs", "catalogue", "stock"};
constexpr std::size_t kChampsMax = 2000;
constexpr std::size_t kFicheChampsMax = 300;

// A query value is always text; wrapped as a JSON string, it goes through the same revision() as
// the values of a body. An empty result means invalid.
std::optional<long long> revisionTexte(const std::string& t) { return revision(json(t)); }

// One instance serves all worker threads. It has no state of its own beyond two references, so the
// depot and the settings must outlive the server.
class Routes {
 public:
  Routes(Depot& d, const Reglages& r) : depot_(d), reglages_(r) {}

  Session authentifier(const httplib::Request& req) { return serveur::authentifier(depot_, req); }

  // The idempotency id of a creation: header Idempotency-Key or body field
  // `idempotence`. The fingerprint leaves out the password, so that nothing
  // derived from it is stored besides its argon2id hash.
  static std::optional<Idem> idempotence(const httplib::Request& req, const json& corps, const std::string& portee) {
    // The header wins; the body field is looked at only when the header is absent or empty.
    std::string cle = req.get_header_value("Idempotency-Key");
    if (cle.empty() && corps.contains("idempotence") && corps["idempotence"].is_string()) {
      cle = corps["idempotence"].get<std::string>();
    }
    if (cle.empty()) return std::nullopt;
    if (cle.size() > 100 || cle.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.:") !=
                                std::string::npos) {
      refuser(400, "idempotence_invalide", "Identifiant de requête invalide.");
    }
    // The id itself is left out of the fingerprint, so a retry matches whether it sends the id in
    // the header or in the body. Object keys are kept sorted by the JSON library, so their order
    // in the request does not matter either.
    json c = corps;
    c.erase("idempotence");
    c.erase("mot_de_passe");
    return Idem{portee, cle, empreinte(c.dump())};
  }

  // Creates an account. Every field is checked before the password is hashed, as hashing is the
  // costly step, and the depot is called last. The outcome is 201 for a new account, 200 for a
  // replay of the same request, 409 when the e-mail is taken and 422 when the id was used with
  // other content.
  void inscription(const httplib::Request& req, httplib::Response& res) {
    const json corps = lireCorps(req);
    NouveauCompte n;
    n.raison_sociale = texte(corps, "raison_sociale", "Raison sociale", 200, true);
    n.contact = texte(corps, "contact", "Votre nom", 100, false);
    const std::string email = texte(corps, "email", "E-mail", 200, true);
    if (!emailPlausible(email)) refuser(400, "email_invalide", "Adresse e-mail invalide.");
    n.email = replierEmail(email);
    n.pays = texte(corps, "pays", "Pays", 2, true);
    for (auto& c : n.pays) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    // The limit above is two characters, so this catches what is shorter or not a letter: "fr" has
    // become "FR" and passes, "F" and "F1" do not.
    if (n.pays.size() != 2 || n.pays.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != std::string::npos) {
      refuser(400, "pays_invalide", "Le pays doit être un code à deux lettres.");
    }
    // Required for France only. The limit of 20 leaves room for grouping spaces: "123 456 789
    // 00012" has 17 characters and becomes 14 digits once they are removed. For another country
    // the number may be empty or of another length, but still digits only.
    std::string siret = texte(corps, "siret", "SIRET", 20, n.pays == "FR");
    if (siret.find_first_not_of("0123456789 ") != std::string::npos) {
      refuser(400, "siret_invalide", "Le SIRET ne peut contenir que des chiffres.");
    }
    siret.erase(std::remove(siret.begin(), siret.end(), ' '), siret.end());
    if (n.pays == "FR" && siret.size() != 14) refuser(400, "siret_invalide", "Le SIRET doit comporter 14 chiffres.");
    n.siret = siret;
    n.telephone = texte(corps, "telephone", "Téléphone", 30, false);
    // Kept exactly as typed, blanks included, here and at sign-in; trimming in one place only
    // would lock out a password that ends in a space.
    const std::string mdp = texte(corps, "mot_de_passe", "Mot de passe", 200, true, true);
    if (longueur(mdp) < 10) {
      refuser(400, "mot_de_passe_court", "Le mot de passe doit comporter au moins 10 caractères.");
    }
    auto cgv = corps.find("accepte_cgv");
    // Only the JSON value true is consent: the text "true" and the number 1 are refused, as is a
    // missing field.
    if (cgv == corps.end() || *cgv != true) {
      refuser(400, "cgv_non_acceptees", "Les conditions générales de vente doivent être acceptées.");
    }
    const auto idem = idempotence(req, corps, "inscription");
    n.hache = hacherMotDePasse(mdp);
    const auto r = depot_.creerCompte(n, maintenant(), idem);
    if (r.issue == Issue::emailPris) refuser(409, "email_pris", "Un compte existe déjà avec cet e-mail.");
    if (r.issue == Issue::idemAutre) {
      refuser(422, "idempotence_conflit", "Cet identifiant de requête a déjà servi pour un autre contenu.");
    }
    // No token here: creating an account does not sign the device in.
    repondreJson(res, r.issue == Issue::rejeu ? 200 : 201, json{{"ok", true}, {"client", std::to_string(r.client)}}.dump());
  }

  // Signs a device in and returns a new token. The order matters: the wait for earlier failures is
  // checked before the password, so a request refused for coming too soon costs no verification
  // and adds no failure.
  void connexion(const httplib::Request& req, httplib::Response& res) {
    const json corps = lireCorps(req);
    const std::string email = replierEmail(texte(corps, "email", "E-mail", 200, true));
    const std::string mdp = texte(corps, "mot_de_passe", "Mot de passe", 200, true, true);
    auto app = corps.find("appareil");
    if (app == corps.end() || !app->is_object()) refuser(400, "appareil_invalide", "Description de l’appareil invalide.");
    const std::string appareil = texte(*app, "identifiant", "Identifiant de l’appareil", 64, true);
    if (appareil.size() < 8 || appareil.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") !=
                                   std::string::npos) {
      refuser(400, "appareil_invalide", "Description de l’appareil invalide.");
    }
    const std::string nom = texte(*app, "nom", "Nom de l’appareil", 100, false);
    const std::string plateforme = texte(*app, "plateforme", "Plateforme", 40, false);

    // Repeated failures on one e-mail slow its sign-ins down, whether the
    // account exists or not; the count lives in the database, shared by
    // every server process.
    const std::string cle = empreinte("connexion:" + email);
    const auto [echecs, dernier] = depot_.echecs(cle);
    if (echecs >= 5) {
      // From the fifth failure the wait doubles: 1 second after 5, 8 after 8, 512 after 14, then
      // 900 from 15 on, where 1024 is capped. The inner limit of 10 keeps the shift in range
      // however high the count grows.
      const long long attente = std::min<long long>(1LL << std::min<long long>(echecs - 5, 10), 900);
      // The wait runs from `dernier`, in seconds as Retry-After expects. With 8 failures and
      // `dernier` 3 seconds ago, 5 seconds remain.
      const long long reste = dernier + attente - maintenant();
      if (reste > 0) {
        res.set_header("Retry-After", std::to_string(reste));
        refuser(429, "trop_de_tentatives", "Trop de tentatives : réessayez dans quelques minutes.");
      }
    }
    const auto id = depot_.identifiants(email);
    bool bon = false;
    if (id) {
      bon = verifierMotDePasse(id->second, mdp);
    } else {
      // An unknown e-mail also goes through a call with the password, then gets the same 401 and
      // the same failure count as a wrong password, so the answer does not tell whether the
      // account exists.
      verifierEnVain(mdp);
    }
    if (!bon) {
      depot_.noterEchec(cle, maintenant());
      refuser(401, "identifiants_invalides", "E-mail ou mot de passe incorrect.");
    }
    // A success clears the count, so that old failures do not slow the next sign-in; with none
    // recorded, the call is skipped.
    if (echecs > 0) depot_.oublierEchecs(cle);
    const std::string jeton = nouveauJeton();
    // The depot receives only the token's fingerprint; the token itself goes out once, in the
    // answer below. Reading `id` needs no test here, as `bon` is true only when it was found.
    depot_.ouvrirSession(empreinte(jeton), id->first, appareil, nom, plateforme, maintenant());
    repondreJson(res, 200, json{{"jeton", jeton}, {"client", std::to_string(id->first)}, {"email", email}}.dump());
  }

  void deconnexion(const httplib::Request& req, httplib::Response& res) {
    authentifier(req);
    const std::string a = req.get_header_value("Authorization");
    // authentifier must run first: substr drops the seven characters of "Bearer " and would throw
    // on a shorter header. The rest is fingerprinted as at sign-in, which gives the key of the
    // session to close.
    depot_.fermerSession(empreinte(a.substr(7)));
    repondreJson(res, 200, R"({"ok":true})");
  }

  // Returns the fields the depot gives for revision `depuis`, together with the current revision.
  // Without the parameter `depuis` is 0; an unreadable one is refused rather than taken as 0.
  void donneesLire(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(req);
    verifierClientQuery(s, req);
    long long depuis = 0;
    if (req.has_param("depuis")) {
      const auto d = revisionTexte(req.get_param_value("depuis"));
      if (!d) refuser(400, "revision_invalide", "Révision invalide.");
      depuis = *d;
    }
    Lecture l;
    if (depot_.lire(s.client, depuis, l) == Issue::future) revisionFuture();
    std::string o;
    // Only an estimate, to avoid regrowing the text. The fixed part of one field takes 39
    // characters with its comma, so 48 leaves 9 for the digits of its revision.
    std::size_t taille = 64;
    for (const auto& c : l.champs) taille += c.valeur.size() + c.doc.size() + c.champ.size() + 48;
    o.reserve(taille);
    o += "{\"rev\":" + std::to_string(l.rev) + ",\"cas\":true,\"champs\":[";
    bool premier = true;
    for (const auto& c : l.champs) {
      if (!premier) o += ',';
      premier = false;
      // Document and field names were checked against [A-Za-z0-9_] on the way in.
      o += "{\"doc\":\"" + c.doc + "\",\"champ\":\"" + c.champ + "\",\"rev\":" + std::to_string(c.rev) + ",\"valeur\":";
      // The value is already JSON text, as donneesEcrire dumped it, so it goes in without quotes
      // or escaping; encoding it again would turn an object into a string.
      o += c.valeur;
      o += '}';
    }
    o += "]}";
    repondreJson(res, 200, o);
  }

  // The shared refusal when the client names a revision the server has not reached. Being
  // noreturn, it can end a switch case without a break.
  [[noreturn]] static void revisionFuture() {
    refuser(400, "revision_future", "Révision inconnue du serveur : les données seront relues depuis le début.");
  }

  // Writes a batch of fields. The whole list is checked before the depot is called, so one bad
  // field refuses the batch with nothing written.
  void donneesEcrire(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(req);
    const json corps = lireCorps(req);
    verifierClientCorps(s, corps);
    auto b = corps.find("base");
    // A missing base counts as 0, but one that is present and invalid is refused, null included if
    // revision() rejects it.
    const auto base = b == corps.end() ? std::optional<long long>(0) : revision(*b);
    if (!base) refuser(400, "revision_invalide", "Révision invalide.");
    auto ch = corps.find("champs");
    if (ch == corps.end() || !ch->is_array()) refuser(400, "champs_invalides", "La liste des champs est attendue.");
    if (ch->size() > kChampsMax) refuser(413, "trop_de_champs", "Trop de champs dans un seul envoi.");
    std::vector<ChampEcrit> champs;
    champs.reserve(ch->size());
    std::set<std::pair<std::string, std::string>> vus;
    for (const auto& c : *ch) {
      if (!c.is_object()) refuser(400, "champs_invalides", "La liste des champs est attendue.");
      auto d = c.find("doc");
      auto n = c.find("champ");
      if (d == c.end() || !d->is_string() || !kDocuments.count(d->get<std::string>())) {
        refuser(400, "document_inconnu", "Document de synchronisation inconnu.");
      }
      if (n == c.end() || !n->is_string() || !nomChampValide(n->get<std::string>())) {
        refuser(400, "champ_invalide", "Nom de champ invalide (1 à 60 lettres, chiffres ou _).");
      }
      auto v = c.find("valeur");
      if (v == c.end()) refuser(400, "valeur_manquante", "Un champ est envoyé sans valeur.");
      // Any JSON value is accepted, null too, and is kept as its JSON text; only a missing
      // "valeur" is refused.
      ChampEcrit e{d->get<std::string>(), n->get<std::string>(), v->dump(), std::nullopt};
      if (auto rl = c.find("rev_lue"); rl != c.end() && !rl->is_null()) {
        e.revLue = revision(*rl);
        if (!e.revLue) refuser(400, "revision_invalide", "Révision invalide.");
      }
      // The pair counts, not the name alone: the same field name may appear under "stock" and
      // "catalogue" in one batch. Two values for one pair would leave it unclear which should
      // stay. This test reads `e`, so it must come before the move.
      if (!vus.insert({e.doc, e.champ}).second) {
        refuser(400, "champ_en_double", "Un même champ figure deux fois dans l’envoi.");
      }
      champs.push_back(std::move(e));
    }
    // The scope carries the client number, as in "donnees:42", which keeps the ids of two clients
    // apart.
    const auto idem = idempotence(req, corps, "donnees:" + std::to_string(s.client));
    const auto r = depot_.ecrire(s.client, *base, champs, idem, maintenant());
    // The refusals do not return, so no case falls into the next. Whatever remains, a replay
    // included, gets the ordinary answer.
    switch (r.issue) {
      case Issue::future:
        revisionFuture();
      case Issue::conflit:
        refuser(409, "conflit_donnees", "Des données plus récentes existent sur le serveur : nouvel essai.");
      case Issue::idemAutre:
        refuser(422, "idempotence_conflit", "Cet identifiant de requête a déjà servi pour un autre contenu.");
      default:
        break;
    }
    // Written by hand: the names were checked against [A-Za-z0-9_] above.
    std::string o = "{\"ok\":true,\"rev\":" + std::to_string(r.rev) + ",\"revs\":{";
    for (const auto& [nom, rev] : r.revs) {
      // Right after the opening brace no comma is due; every later entry follows a digit and gets
      // one.
      if (o.back() != '{') o += ',';
      o += '"' + nom + "\":" + std::to_string(rev);
    }
    o += "}}";
    repondreJson(res, 200, o);
  }

  void donneesEffacer(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(req);
    const json corps = lireCorps(req, true);
    verifierClientCorps(s, corps);
    const long long rev = depot_.effacer(s.client);
    repondreJson(res, 200, json{{"ok", true}, {"rev", rev}}.dump());
  }

  void entrepriseLire(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(req);
    verifierClientQuery(s, req);
    const Fiche f = depot_.lireFiche(s.client);
    // The record is pasted in as JSON text, so the depot must give valid JSON even for a client
    // with no record yet; empty text would break the answer.
    repondreJson(res, 200, "{\"revision\":" + std::to_string(f.revision) + ",\"fiche\":" + f.fiche + "}");
  }

  // Replaces the company record, given the revision the page last read, with 0 standing for a
  // missing one. A conflict is answered here rather than through refuser because the answer must
  // also carry the current record.
  void entrepriseEcrire(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(req);
    const json corps = lireCorps(req);
    verifierClientCorps(s, corps);
    auto rv = corps.find("revision");
    const auto lue = rv == corps.end() ? std::optional<long long>(0) : revision(*rv);
    if (!lue) refuser(400, "revision_invalide", "Révision invalide.");
    auto fi = corps.find("fiche");
    if (fi == corps.end() || !fi->is_object() || fi->size() > kFicheChampsMax) {
      refuser(400, "fiche_invalide", "Fiche entreprise invalide.");
    }
    for (const auto& [k, v] : fi->items()) {
      if (!nomChampValide(k)) refuser(400, "champ_invalide", "Nom de champ invalide (1 à 60 lettres, chiffres ou _).");
    }
    const Fiche f = depot_.ecrireFiche(s.client, *lue, fi->dump());
    if (f.issue == Issue::future) revisionFuture();
    // The common end of both answers, starting with a comma and closing the brace they open:
    // {"ok":true followed by ,"revision":8,"fiche":{}} makes one object.
    const std::string suite = ",\"revision\":" + std::to_string(f.revision) + ",\"fiche\":" + f.fiche + "}";
    if (f.issue == Issue::conflit) {
      // The current record rides along with the refusal, so the page can merge at once.
      repondreJson(res, 409,
                   "{\"erreur\":\"conflit_entreprise\",\"message\":" +
                       json("La fiche entreprise a changé sur un autre appareil : nouvel essai.").dump() + suite);
      return;
    }
    repondreJson(res, 200, "{\"ok\":true" + suite);
  }

  void cgv(const httplib::Request&, httplib::Response& res) {
    std::string page;
    if (!reglages_.cgv.empty()) {
      // Read again for each request, so a changed file shows without a restart. A file that is
      // missing, unreadable or empty leaves `page` empty and the built-in text is served.
      std::ifstream f(reglages_.cgv, std::ios::binary);
      std::ostringstream o;
      o << f.rdbuf();
      page = o.str();
    }
    if (page.empty()) {
      page =
          "<!doctype html><html lang=\"fr\"><meta charset=\"utf-8\"><title>Conditions générales de vente</title>"
          "<h1>Conditions générales de vente</h1><p>Les conditions générales de vente du service sont "
          "fournies par son exploitant.</p></html>";
    }
    res.status = 200;
    res.set_content(page, "text/html; charset=utf-8");
  }

 private:
  Depot& depot_;
  const Reglages& reglages_;
};

struct Chemin {
  std::set<std::string> methodes;
};

// Set by the pre-routing handler and read by the logger. One request stays on one worker thread
// from start to end, so requests running side by side do not overwrite each other's start.
thread_local std::chrono::steady_clock::time_point t_debut;

}  // namespace

// Registers the handlers on the server. Adding a path takes two steps: listing it in the tables
// here and registering its route, since a path absent from the tables gets 404 before the routes
// are tried.
void installerApi(httplib::Server& s, Depot& depot, const Reglages& reglages) {
  auto routes = std::make_shared<Routes>(depot, reglages);
  static const std::map<std::string, std::set<std::string>> kChemins = {
      {"/api/inscription", {"POST"}},     {"/api/connexion", {"POST"}},        {"/api/deconnexion", {"POST"}},
      {"/api/donnees", {"GET", "POST"}},  {"/api/donnees/effacer", {"POST"}},  {"/api/entreprise", {"GET", "POST"}},
      {"/cgv.html", {"GET", "HEAD"}},        {"/api/pieces", {"GET", "POST"}},
  };
  // Paths that carry a document number, and the pattern the log shows for them.
  static const std::vector<std::tuple<std::regex, std::string, std::set<std::string>>> kMotifs = {
      {std::regex("^/api/pieces/[^/]+$"), "/api/pieces/{numero}", {"GET"}},
      {std::regex("^/api/pieces/[^/]+/etat$"), "/api/pieces/{numero}/etat", {"POST"}},
  };
  // The methods of a path and the name the log gives it; nullptr when unknown.
  static const auto connu = [](const std::string& chemin, std::string* journal) -> const std::set<std::string>* {
    if (auto it = kChemins.find(chemin); it != kChemins.end()) {
      if (journal) *journal = chemin;
      return &it->second;
    }
    // Tried after the exact paths. [^/]+ stands for a single segment, so "/api/pieces/12" meets
    // the first pattern and "/api/pieces/12/etat" only the second.
    for (const auto& [re, nom, methodes] : kMotifs) {
      if (std::regex_match(chemin, re)) {
        if (journal) *journal = nom;
        return &methodes;
      }
    }
    return nullptr;
  };
  // Copied into the handler below, which outlives this function. `connu` needs no capture because
  // it is static.
  const std::set<std::string> origines(reglages.origines.begin(), reglages.origines.end());

  // Runs before the routes. The common headers come first, so that refusals carry them too; then
  // origin, path and method are checked in that order.
  s.set_pre_routing_handler([origines](const httplib::Request& req, httplib::Response& res) {
    t_debut = std::chrono::steady_clock::now();
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    const std::string origine = req.get_header_value("Origin");
    // A request without an Origin header, such as one from a command-line client, skips this
    // check. Otherwise the whole origin must match an entry exactly, scheme and port included.
    if (!origine.empty()) {
      res.set_header("Vary", "Origin");
      if (!origines.count(origine)) {
        repondreErreur(res, 403, "origine_refusee", "Origine non autorisée.");
        return httplib::Server::HandlerResponse::Handled;
      }
      res.set_header("Access-Control-Allow-Origin", origine);
    }
    const auto* methodes = connu(req.path, nullptr);
    // Preflight requests are answered before the method check: OPTIONS is in no path's set and
    // would get 405 there. The method list is the same for each path; the real request is still
    // checked against its own.
    if (req.method == "OPTIONS") {
      if (!methodes) {
        repondreErreur(res, 404, "chemin_inconnu", "Adresse inconnue du serveur.");
      } else {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Idempotency-Key");
        res.set_header("Access-Control-Max-Age", "600");
      }
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!methodes) {
      repondreErreur(res, 404, "chemin_inconnu", "Adresse inconnue du serveur.");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!methodes->count(req.method)) {
      repondreErreur(res, 405, "methode_refusee", "Méthode non prise en charge à cette adresse.");
      return httplib::Server::HandlerResponse::Handled;
    }
    // Lets the library go on to the registered route.
    return httplib::Server::HandlerResponse::Unhandled;
  });

  // Answers the library makes itself (a body over the limit, a request it
  // cannot parse) get the same shape as ours.
  s.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // set_header adds a line rather than replacing one, so without the erase an answer that passed
    // the pre-routing handler would carry Cache-Control twice.
    res.headers.erase("Cache-Control");
    res.set_header("Cache-Control", "no-store");
    // A body means the refusal was already written, with its own code and message; replacing it
    // would lose them.
    if (!res.body.empty()) return;
    if (res.status == 413) {
      repondreErreur(res, 413, "corps_trop_grand", "Envoi trop volumineux pour le serveur.");
    } else if (res.status == 404) {
      repondreErreur(res, 404, "chemin_inconnu", "Adresse inconnue du serveur.");
    } else {
      repondreErreur(res, res.status, "requete_invalide", "Requête invalide.");
    }
  });

  // One line per request: method, path, status and time. Never the query, a
  // header or a body (they carry tokens, e-mails and the installer's data).
  s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    const auto us =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t_debut).count();
    // Stays as it is when `connu` does not know the path, so an arbitrary address is not copied to
    // the log.
    std::string nom = "(autre)";
    connu(req.path, &nom);
    std::fprintf(stderr, "%s %s %d %.1f ms\n", req.method.c_str(), nom.c_str(), res.status,
                 static_cast<double>(us) / 1000.0);
  });

  // Each handler below copies this pointer, which keeps the Routes object alive after this
  // function returns.
  auto r = routes;
  s.Post("/api/inscription", proteger([r](auto& q, auto& p) { r->inscription(q, p); }));
  s.Post("/api/connexion", proteger([r](auto& q, auto& p) { r->connexion(q, p); }));
  s.Post("/api/deconnexion", proteger([r](auto& q, auto& p) { r->deconnexion(q, p); }));
  s.Get("/api/donnees", proteger([r](auto& q, auto& p) { r->donneesLire(q, p); }));
  s.Post("/api/donnees", proteger([r](auto& q, auto& p) { r->donneesEcrire(q, p); }));
  s.Post("/api/donnees/effacer", proteger([r](auto& q, auto& p) { r->donneesEffacer(q, p); }));
  s.Get("/api/entreprise", proteger([r](auto& q, auto& p) { r->entrepriseLire(q, p); }));
  s.Post("/api/entreprise", proteger([r](auto& q, auto& p) { r->entrepriseEcrire(q, p); }));
  s.Get("/cgv.html", proteger([r](auto& q, auto& p) { r->cgv(q, p); }));
  // These routes pass the same pre-routing check, so their paths and methods must stay in step
  // with kChemins and kMotifs above.
  installerPieces(s, depot);
}

}  // namespace serveur
