// What every path handler shares: refusals as {erreur, message}, the JSON body,
// the bearer token and the account number the page sends.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "depot.hpp"

namespace serveur {

struct ErreurApi {
  int statut;
  std::string code, message;
};

[[noreturn]] void refuser(int statut, const std::string& code, const std::string& message);

long long maintenant();  // seconds since the epoch

void repondreJson(httplib::Response& res, int statut, const std::string& corps);
void repondreErreur(httplib::Response& res, int statut, const std::string& code, const std::string& message);

// Every handler runs through here: refusals become {erreur, message}, and no
// failure lets a stored value or a database message reach the client or the log.
template <class F>
httplib::Server::Handler proteger(F f) {
  return [f](const httplib::Request& req, httplib::Response& res) {
    try {
      f(req, res);
    } catch (const ErreurApi& e) {
      repondreErreur(res, e.statut, e.code, e.message);
    } catch (const ErreurBase& e) {
      std::fprintf(stderr, "base : %s (%s)\n", e.passagere ? "indisponible" : "erreur", e.etat.c_str());
      if (e.passagere) {
        repondreErreur(res, 503, "serveur_occupe", "Serveur momentanément occupé : réessayez dans quelques instants.");
      } else {
        repondreErreur(res, 500, "erreur_interne", "Erreur du serveur : réessayez dans quelques instants.");
      }
    } catch (const std::exception&) {
      std::fprintf(stderr, "erreur interne sur %s\n", req.matches.size() > 1 ? "(chemin à motif)" : req.path.c_str());
      repondreErreur(res, 500, "erreur_interne", "Erreur du serveur : réessayez dans quelques instants.");
    }
  };
}

nlohmann::json lireCorps(const httplib::Request& req, bool videPermis = false);

// A revision or count sent by the page: a whole number >= 0, as a number or
// as decimal text.
std::optional<long long> revision(const nlohmann::json& v);

// The session of the bearer token, or a 401 refusal.
Session authentifier(Depot& depot, const httplib::Request& req);

// The account number the page sends is checked, never used: the token says
// which account a request works for.
void verifierClient(const Session& s, const nlohmann::json* valeur);
void verifierClientQuery(const Session& s, const httplib::Request& req);
void verifierClientCorps(const Session& s, const nlohmann::json& corps);

}  // namespace serveur
