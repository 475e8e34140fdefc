// The numbered quotes: POST/GET /api/pieces, GET /api/pieces/{numero},
// POST /api/pieces/{numero}/etat.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <regex>

#include <nlohmann/json.hpp>

#include "api.hpp"
#include "empreinte.hpp"
#include "requete.hpp"
#include "securite.hpp"

namespace serveur {

using nlohmann::json;

namespace {

// A valid uid is "d" followed by exactly 24 lowercase hex digits, 25 characters in all; uppercase
// hex does not match.
const std::regex kUid("^d[0-9a-f]{24}$");
// Three capitals, four digits, then at least four more digits, with an optional suffix of
// capitals: DEV-2025-0042 and DEV-2025-0042-B match, DEV-2025-042 does not.
const std::regex kNumero("^[A-Z]{3}-[0-9]{4}-[0-9]{4,}(-[A-Z]+)?$");

// Now as JavaScript's toISOString writes it (UTC, milliseconds).
std::string isoMaintenant() {
  const auto t = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  // Seconds and milliseconds both come from the one count `ms`, so the fraction always belongs to
  // the second printed beside it.
  const std::time_t s = static_cast<std::time_t>(ms / 1000);
  std::tm u{};
  gmtime_r(&s, &u);
  char b[80];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", u.tm_year + 1900, u.tm_mon + 1, u.tm_mday,
                u.tm_hour, u.tm_min, u.tm_sec, static_cast<int>(ms % 1000));
  return b;
}

// The year now in the service's time zone (main sets TZ from the settings).
long long anneeLocale() {
  const std::time_t s = std::time(nullptr);
  std::tm l{};
  localtime_r(&s, &l);
  return l.tm_year + 1900LL;
}

// A calendar date "AAAA-MM-JJ" that exists.
bool dateValide(const std::string& d) {
  static const std::regex forme("^[0-9]{4}-[0-9]{2}-[0-9]{2}$");
  if (!std::regex_match(d, forme)) return false;
  // The pattern above guarantees digits at these offsets, so std::stoi cannot throw here.
  const int a = std::stoi(d.substr(0, 4)), m = std::stoi(d.substr(5, 2)), j = std::stoi(d.substr(8, 2));
  if (a < 1900 || m < 1 || m > 12 || j < 1) return false;
  static const int jours[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // 2000 is a leap year and 1900 is not; 2024-02-29 passes as 29 <= 28 + 1, while 2023-02-29 fails
  // as 29 > 28.
  const bool bissextile = (a % 4 == 0 && a % 100 != 0) || a % 400 == 0;
  return j <= jours[m - 1] + (m == 2 && bissextile ? 1 : 0);
}

// The piece as the page reads it; `donnees` only when asked for one piece.
std::string pieceJson(const Piece& p) {
  json j = {{"numero", p.numero}, {"racine", p.racine}, {"indice", p.indice}, {"type", p.type},
            {"etat", p.etat},     {"etat_le", p.etat_le}, {"le", p.le}};
  std::string o = j.dump();
  // Drops the closing brace so that `resume` and `donnees` can be appended as they are. Both are
  // already JSON texts (creer fills them with dump()), so they are not parsed again, and anything
  // but valid JSON in them would break the whole answer.
  o.pop_back();
  o += ",\"resume\":" + p.resume;
  if (!p.donnees.empty()) o += ",\"donnees\":" + p.donnees;
  o += '}';
  return o;
}

// A malformed number gets the same 404 as one the store does not know, so callers go on only with
// a number that fits kNumero.
std::string numeroDuChemin(const httplib::Request& req) {
  const std::string n = req.matches.size() > 1 ? req.matches[1].str() : "";
  if (!std::regex_match(n, kNumero)) refuser(404, "piece_inconnue", "Pièce inconnue pour ce compte.");
  return n;
}

// Relies on refuser not returning; the switches below count on this too, as their refusing cases
// have no break.
[[noreturn]] void refuserSignee(const std::string& numero) {
  refuser(409, "devis_signe",
          "Le devis " + numero + " est signé : son contenu ne peut plus changer. Annulez la modification, ou faites "
                                 "un nouveau devis (bouton « Nouveau client »).");
}

// Holds nothing but the reference to the store, so one instance can serve requests running at the
// same time on several threads.
class RoutesPieces {
 public:
  explicit RoutesPieces(Depot& d) : depot_(d) {}

  // All checks come before creerPiece, so a request refused by them never asks the store for a
  // number.
  void creer(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(depot_, req);
    const json corps = lireCorps(req);
    verifierClientCorps(s, corps);
    NouvellePiece n;
    const auto type = corps.find("type");
    // Comparing the json value itself with a text is false for a number or an object, so a wrong
    // type is refused here without a conversion error.
    if (type == corps.end() || *type != "DEV") {
      refuser(400, "type_invalide", "Type de pièce inconnu : seuls les devis (« DEV ») sont numérotés.");
    }
    n.type = "DEV";
    const auto uid = corps.find("uid");
    // is_string must be tested before get_ref, which throws on a value of another type.
    if (uid == corps.end() || !uid->is_string() || !std::regex_match(uid->get_ref<const std::string&>(), kUid)) {
      refuser(400, "uid_invalide", "Identifiant de la demande (« uid ») manquant ou invalide.");
    }
    n.uid = uid->get<std::string>();
    // A missing, null or empty `parent` all leave n.parent empty. A text of the wrong shape gets
    // the same parent_inconnu answer as a number that creerPiece cannot find.
    if (auto p = corps.find("parent"); p != corps.end() && !p->is_null()) {
      if (!p->is_string()) refuser(400, "parent_invalide", "Numéro du devis remplacé (« parent ») invalide.");
      n.parent = p->get<std::string>();
      if (!n.parent.empty() && !std::regex_match(n.parent, kNumero)) {
        refuser(422, "parent_inconnu", "Le devis remplacé (« parent ») est inconnu pour ce compte.");
      }
    }
    const auto donnees = corps.find("donnees");
    if (donnees == corps.end() || !donnees->is_object()) {
      refuser(400, "donnees_invalides", "Le contenu du devis (« donnees ») est manquant ou illisible.");
    }
    const auto lignes = donnees->find("lignes");
    if (lignes == donnees->end() || !lignes->is_array() || lignes->empty()) {
      refuser(422, "devis_vide", "Le devis ne contient aucune ligne : il ne peut pas être numéroté.");
    }
    const auto resume = corps.find("resume");
    if (resume == corps.end() || !resume->is_object()) {
      refuser(400, "resume_invalide", "Le résumé du devis (« resume ») est manquant ou invalide.");
    }
    // The summary is rebuilt from four keys, so whatever else the client put in `resume` is
    // dropped. A missing or null client or chantier becomes an empty text, but ht and ttc must be
    // numbers.
    json r = json::object();
    for (const char* cle : {"client", "chantier"}) {
      const auto v = resume->find(cle);
      if (v != resume->end() && !v->is_null() && !v->is_string()) {
        refuser(400, "resume_invalide", "Le résumé du devis (« resume ») est manquant ou invalide.");
      }
      r[cle] = v == resume->end() || v->is_null() ? "" : v->get<std::string>();
    }
    for (const char* cle : {"ht", "ttc"}) {
      const auto v = resume->find(cle);
      if (v == resume->end() || !v->is_number()) {
        refuser(400, "resume_invalide", "Le résumé du devis (« resume ») est manquant ou invalide.");
      }
      r[cle] = *v;
    }
    n.resume = r.dump();
    n.donnees = donnees->dump();
    // Covers type, parent and content but not the summary. json objects keep their keys sorted, so
    // two requests that differ only in key order give the same text here.
    n.contenu = empreinte(json{{"type", n.type}, {"parent", n.parent}, {"donnees", *donnees}}.dump());
    // The engine's fingerprint, over the snapshot read again as the engine
    // reads records. A device without a digest function sends the stand-in form.
    const std::string canon = qv::canonJson(qv::objetEmpreinte(qv::Json::parse(donnees->dump())));
    // The stored fingerprint is the one computed here; the client's `emp` is optional and only
    // compared with the same canonical text.
    n.emp = qv::sha256Hex(canon);
    if (auto e = corps.find("emp"); e != corps.end() && !e->is_null()) {
      if (!e->is_string() || !qv::memeEmpreinte(e->get<std::string>(), canon)) {
        refuser(422, "empreinte_invalide",
                "L’empreinte envoyée ne correspond pas au contenu du devis : le devis n’a pas été numéroté.");
      }
    }
    n.annee = anneeLocale();
    n.le = isoMaintenant();
    const PieceIssue p = depot_.creerPiece(s.client, n);
    switch (p.issue) {
      case Issue::idemAutre:
        refuser(409, "uid_autre_contenu",
                "Cette demande de numérotation (« uid ») a déjà servi pour un autre contenu : aucun numéro attribué.");
      case Issue::inconnue:
        refuser(422, "parent_inconnu", "Le devis remplacé (« parent ») est inconnu pour ce compte.");
      case Issue::signee:
        refuserSignee(p.autre);
      default:
        break;
    }
    // 200 marks a replay reported by the store, 201 the other outcomes that get past the switch;
    // the body has the same form in both cases.
    repondreJson(res, p.issue == Issue::rejeu ? 200 : 201, pieceJson(p.piece));
  }

  void liste(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(depot_, req);
    verifierClientQuery(s, req);
    const auto pieces = depot_.pieces(s.client);
    std::string o = "{\"pieces\":[";
    // The comma goes before each piece but the first, so an account without pieces gets an empty
    // array.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i) o += ',';
      o += pieceJson(pieces[i]);
    }
    // Billing states come with the billing dossiers.
    o += "],\"etatsFacturation\":{}}";
    repondreJson(res, 200, o);
  }

  void lire(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(depot_, req);
    verifierClientQuery(s, req);
    const auto p = depot_.piece(s.client, numeroDuChemin(req));
    if (!p) refuser(404, "piece_inconnue", "Pièce inconnue pour ce compte.");
    repondreJson(res, 200, pieceJson(*p));
  }

  void etat(const httplib::Request& req, httplib::Response& res) {
    const Session s = authentifier(depot_, req);
    const json corps = lireCorps(req);
    verifierClientCorps(s, corps);
    const std::string numero = numeroDuChemin(req);
    const auto e = corps.find("etat");
    if (e == corps.end() || (*e != "signe" && *e != "refuse" && *e != "emis")) {
      refuser(400, "etat_invalide", "État inconnu : « signe », « refuse » ou « emis » attendu.");
    }
    const std::string etat = e->get<std::string>();
    std::string date;
    // A date sent with "emis" is ignored, even a malformed one, since only signing and refusing
    // read it.
    if (auto d = corps.find("date"); d != corps.end() && !d->is_null() && etat != "emis") {
      if (!d->is_string() || !dateValide(d->get<std::string>())) {
        refuser(400, "date_invalide", "Date invalide : une date complète AAAA-MM-JJ est attendue.");
      }
      date = d->get<std::string>();
    }
    // Signing needs an explicit date, whereas a refusal without one takes the current time below.
    if (etat == "signe" && date.empty()) refuser(400, "date_invalide", "Saisissez la date de signature.");
    // The last argument has two forms: a plain date such as 2025-03-14 when one was given, or a
    // full UTC timestamp from isoMaintenant.
    const PieceIssue p = depot_.changerEtat(s.client, numero, etat, date.empty() ? isoMaintenant() : date);
    switch (p.issue) {
      case Issue::inconnue:
        refuser(404, "piece_inconnue", "Pièce inconnue pour ce compte.");
      case Issue::signee:
        // The message names p.autre, the number reported by the store, rather than the one in the
        // path.
        refuserSignee(p.autre);
      case Issue::remplacee:
        refuser(409, "version_remplacee",
                "Le devis " + numero + " a été remplacé par une version plus récente : seule la dernière version "
                                       "peut être signée ou refusée.");
      case Issue::transition:
        refuser(409, "etat_non_emis",
                "Le devis " + numero + " n’est pas à l’état « émis » : remettez-le d’abord à l’état « émis ».");
      default:
        break;
    }
    repondreJson(res, 200, pieceJson(p.piece));
  }

 private:
  Depot& depot_;
};

}  // namespace

void installerPieces(httplib::Server& s, Depot& depot) {
  // Each handler holds a share of the object, which keeps it alive after this function returns.
  // The store is held by reference and must outlive the server's handlers.
  auto r = std::make_shared<RoutesPieces>(depot);
  s.Post("/api/pieces", proteger([r](auto& q, auto& p) { r->creer(q, p); }));
  s.Get("/api/pieces", proteger([r](auto& q, auto& p) { r->liste(q, p); }));
  // The path pattern takes any segment without a slash; numeroDuChemin then checks its shape.
  s.Get(R"(/api/pieces/([^/]+))", proteger([r](auto& q, auto& p) { r->lire(q, p); }));
  s.Post(R"(/api/pieces/([^/]+)/etat)", proteger([r](auto& q, auto& p) { r->etat(q, p); }));
}

}  // namespace serveur
