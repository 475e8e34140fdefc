/*
 * Turns an incoming request into checked values, or ends it with a refusal. A failed check throws
 * ErreurApi through refuser; proteger catches it and answers with repondreErreur, so the code
 * after a refusal does not run. The Session returned by authentifier is what the verifierClient
 * functions compare the sent account number with, so authentication has to come first.
 */
#include "requete.hpp"

#include <algorithm>
#include <chrono>

#include "securite.hpp"

namespace serveur {

using nlohmann::json;

void refuser(int statut, const std::string& code, const std::string& message) {
  throw ErreurApi{statut, code, message};
}

long long maintenant() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void repondreJson(httplib::Response& res, int statut, const std::string& corps) {
  res.status = statut;
  res.set_content(corps, "application/json; charset=utf-8");
}

void repondreErreur(httplib::Response& res, int statut, const std::string& code, const std::string& message) {
  repondreJson(res, statut, json{{"erreur", code}, {"message", message}}.dump());
}

namespace {

// Deepest nesting of arrays and objects in a JSON text (strings skipped).
// Writing or walking a value goes down recursively: a body nested a hundred
// thousand levels deep would overflow the stack of the thread serving it.
std::size_t profondeur(const std::string& t) {
  std::size_t p = 0, max = 0;
  bool chaine = false;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (chaine) {
      // Skips the character after a backslash, so the escaped quote in "a\"[" does not end the
      // string and its bracket is not counted.
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        chaine = false;
      }
    } else if (c == '"') {
      chaine = true;
    } else if (c == '[' || c == '{') {
      // Raised before the comparison: [{"a":[]}] gives 3, while [][] gives 1.
      max = std::max(max, ++p);
    } else if ((c == ']' || c == '}') && p > 0) {
      --p;
    }
  }
  return max;
}

constexpr std::size_t kProfondeurMax = 256;

}  // namespace

json lireCorps(const httplib::Request& req, bool videPermis) {
  if (videPermis && req.body.find_first_not_of(" \t\r\n") == std::string::npos) return json::object();
  // Measured on the raw text, before a json value is built from it; 256 levels pass, 257 are
  // refused.
  if (profondeur(req.body) > kProfondeurMax) {
    refuser(400, "json_trop_profond", "Requête refusée : données imbriquées sur trop de niveaux.");
  }
  // With exceptions off, a syntax error gives a discarded value instead of throwing.
  json j = json::parse(req.body, nullptr, false);
  if (j.is_discarded()) refuser(400, "json_invalide", "Requête illisible : le corps n’est pas un JSON valide.");
  if (!j.is_object()) refuser(400, "corps_invalide", "Requête illisible : un objet JSON est attendu.");
  return j;
}

std::optional<long long> revision(const json& v) {
  // Must come before the is_number_integer test, which is also true for unsigned values.
  if (v.is_number_unsigned()) {
    const auto n = v.get<unsigned long long>();
    if (n > 1'000'000'000'000'000ULL) return std::nullopt;
    return static_cast<long long>(n);
  }
  if (v.is_number_integer()) {
    const auto n = v.get<long long>();
    return n >= 0 ? std::optional<long long>(n) : std::nullopt;
  }
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // The range is tested before the cast, since converting a double that long long cannot hold is
    // undefined. 3.0 gives 3; 3.5 changes when cast and is refused.
    if (d >= 0 && d <= 1e15 && d == static_cast<double>(static_cast<long long>(d))) return static_cast<long long>(d);
    return std::nullopt;
  }
  if (v.is_string()) {
    const auto& t = v.get_ref<const std::string&>();
    // Fifteen digits at most, so stoll cannot overflow; signs and spaces are refused, leading
    // zeros accepted.
    if (t.empty() || t.size() > 15 || t.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(t);
  }
  return std::nullopt;
}

Session authentifier(Depot& depot, const httplib::Request& req) {
  const std::string a = req.get_header_value("Authorization");
  if (a.empty()) refuser(401, "non_connecte", "Connectez-vous pour utiliser cette fonction.");
  static const std::string prefixe = "Bearer ";
  const std::string jeton = a.rfind(prefixe, 0) == 0 ? a.substr(prefixe.size()) : "";
  std::optional<Session> s;
  // A token from nouveauJeton has 43 characters; another length, or a header without the prefix,
  // gets the 401 without a database lookup.
  if (jeton.size() == 43) s = depot.session(empreinte(jeton));
  if (!s) refuser(401, "jeton_invalide", "Session terminée : reconnectez cet appareil.");
  return *s;
}

void verifierClient(const Session& s, const json* valeur) {
  if (!valeur || valeur->is_null() || (valeur->is_string() && valeur->get_ref<const std::string&>().empty())) {
    refuser(400, "client_manquant", "Numéro de compte manquant.");
  }
  // A malformed number gets the same 403 as another account's number; only an absent, null or
  // empty one gets the 400.
  const auto n = revision(*valeur);
  if (!n || *n != s.client) refuser(403, "client_refuse", "Ce numéro de compte n’est pas celui de la session.");
}

void verifierClientQuery(const Session& s, const httplib::Request& req) {
  if (!req.has_param("client")) refuser(400, "client_manquant", "Numéro de compte manquant.");
  // Query values arrive as text, so revision reads them through its string branch: "42" matches
  // client 42.
  const json v = req.get_param_value("client");
  verifierClient(s, &v);
}

void verifierClientCorps(const Session& s, const json& corps) {
  auto it = corps.find("client");
  verifierClient(s, it == corps.end() ? nullptr : &*it);
}

}  // namespace serveur
