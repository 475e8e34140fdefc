/*
 * Turns the command line and environment into one checked Reglages value, or into no value plus a
 * reason. Options are applied left to right over the struct's defaults, each value being checked
 * as it is read. Rules that span several settings wait until the loop ends, since options may come
 * in any order. The first fault stops the reading, so a returned value has passed every check.
 */
#include "reglages.hpp"

#include <cstdlib>
#include <filesystem>
#include <regex>

namespace serveur {

// The defaults quoted here are plain text, separate from the initialisers in Reglages: change both
// together.
const char* kAide =
    "tovelisk-serveur --data DOSSIER | --postgres URL  [options]\n"
    "  --data DOSSIER      base SQLite dans ce dossier (créé au besoin)\n"
    "  --postgres URL      base PostgreSQL (ou la variable TOVELISK_PG)\n"
    "  --listen ADR:PORT   adresse d'écoute (127.0.0.1:47380 ; port 0 : choisi par le système)\n"
    "  --origins A,B,...   origines des pages autorisées (ex. http://127.0.0.1:47321)\n"
    "  --cert FICHIER --key FICHIER   TLS ; sans eux, écoute sur la boucle locale seulement\n"
    "  --cgv FICHIER       page servie en /cgv.html\n"
    "  --max-body OCTETS   taille maximale d'une requête (16 Mio)\n"
    "  --threads N         connexions servies à la fois (256)\n"
    "  --db-connections N  connexions à la base (16 ; SQLite : en lecture, plus une qui écrit)\n"
    "  --time-zone ZONE    fuseau horaire de l'année des numéros de pièces (Europe/Paris)\n";

bool estBoucle(const std::string& hote) {
  return hote == "localhost" || hote == "::1" || hote.rfind("127.", 0) == 0;
}

bool fuseauConnu(const std::string& nom) {
  // The pattern allows no dot and no leading slash, so a name cannot climb out of the zone folder
  // or replace it when joined to the path.
  static const std::regex forme(R"(^[A-Za-z][A-Za-z0-9_+\-]*(/[A-Za-z0-9_+\-]+)*$)");
  if (nom.size() > 64 || !std::regex_match(nom, forme)) return false;
  const char* dossier = std::getenv("TZDIR");
  // An empty TZDIR counts as unset. By default Europe/Paris is looked up as
  // /usr/share/zoneinfo/Europe/Paris.
  const std::filesystem::path p = std::filesystem::path(dossier && *dossier ? dossier : "/usr/share/zoneinfo") / nom;
  std::error_code e;
  // A folder such as Europe is refused, and the error_code overload turns a failed lookup into
  // false instead of an exception.
  return std::filesystem::is_regular_file(p, e);
}

namespace {

bool entier(const std::string& t, long long min, long long max, long long& n) {
  // Digits only rules out signs and spaces; twelve at most keeps stoll from overflowing and
  // throwing.
  if (t.empty() || t.size() > 12 || t.find_first_not_of("0123456789") != std::string::npos) return false;
  n = std::stoll(t);
  return n >= min && n <= max;
}

}  // namespace

std::optional<Reglages> lireReglages(int argc, char** argv, std::string& erreur) {
  Reglages r;
  // Read before the options so that --postgres replaces it.
  if (const char* pg = std::getenv("TOVELISK_PG")) r.postgres = pg;
  static const std::regex origine(R"(^https?://[A-Za-z0-9.\-]+(:[0-9]{1,5})?$|^https?://\[[0-9a-fA-F:]+\](:[0-9]{1,5})?$)");
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Moves the loop's own index forward, so the value is not read again as an option. It is taken
    // as it stands, even if it begins with dashes.
    auto suivant = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) {
        erreur = a + " attend une valeur";
        return std::nullopt;
      }
      return std::string(argv[++i]);
    };
    long long n = 0;
    if (a == "--help" || a == "-h") {
      // An empty reason tells a request for help from a fault.
      erreur = "";
      return std::nullopt;
    } else if (a == "--data") {
      auto v = suivant();
      if (!v) return std::nullopt;
      r.dossier = *v;
    } else if (a == "--postgres") {
      auto v = suivant();
      if (!v) return std::nullopt;
      r.postgres = *v;
    } else if (a == "--listen") {
      auto v = suivant();
      if (!v) return std::nullopt;
      // The last colon separates the port, as IPv6 addresses hold colons too: [::1]:8443 gives
      // port 8443 and, once the brackets are removed, host ::1.
      const auto p = v->rfind(':');
      if (p == std::string::npos || !entier(v->substr(p + 1), 0, 65535, n)) {
        erreur = "--listen attend ADRESSE:PORT";
        return std::nullopt;
      }
      r.hote = v->substr(0, p);
      if (r.hote.size() > 2 && r.hote.front() == '[' && r.hote.back() == ']') r.hote = r.hote.substr(1, r.hote.size() - 2);
      r.port = static_cast<int>(n);
    } else if (a == "--origins") {
      auto v = suivant();
      if (!v) return std::nullopt;
      std::size_t debut = 0;
      // Empty entries are skipped, and a repeated --origins adds to the list. The last piece ends
      // at size(), which puts debut at size() + 1 and stops the loop.
      while (debut <= v->size()) {
        auto fin = v->find(',', debut);
        if (fin == std::string::npos) fin = v->size();
        std::string o = v->substr(debut, fin - debut);
        if (!o.empty()) {
          if (!std::regex_match(o, origine)) {
            erreur = "origine invalide : " + o + " (forme attendue : https://hote[:port])";
            return std::nullopt;
          }
          r.origines.push_back(o);
        }
        debut = fin + 1;
      }
    } else if (a == "--cert" || a == "--key" || a == "--cgv") {
      auto v = suivant();
      if (!v) return std::nullopt;
      (a == "--cert" ? r.certificat : a == "--key" ? r.cle : r.cgv) = *v;
    } else if (a == "--max-body") {
      auto v = suivant();
      // A missing value gets this message too, in place of the one set by suivant.
      if (!v || !entier(*v, 1024, 1LL << 30, n)) {
        erreur = "--max-body attend un nombre d'octets (1024 à 1 Gio)";
        return std::nullopt;
      }
      r.corpsMax = static_cast<std::size_t>(n);
    } else if (a == "--time-zone") {
      auto v = suivant();
      if (!v) return std::nullopt;
      if (!fuseauConnu(*v)) {
        erreur = "fuseau horaire inconnu : " + *v + " (forme attendue : Europe/Paris)";
        return std::nullopt;
      }
      r.fuseau = *v;
    } else if (a == "--threads" || a == "--db-connections") {
      auto v = suivant();
      if (!v || !entier(*v, 1, 4096, n)) {
        erreur = a + " attend un nombre de 1 à 4096";
        return std::nullopt;
      }
      (a == "--threads" ? r.fils : r.connexions) = static_cast<int>(n);
    } else {
      erreur = "option inconnue : " + a;
      return std::nullopt;
    }
  }
  // Equal means both empty or both set. A non-empty TOVELISK_PG counts as set, so it conflicts
  // with --data.
  if (r.dossier.empty() == r.postgres.empty()) {
    erreur = "indiquez soit --data DOSSIER (SQLite), soit --postgres URL";
    return std::nullopt;
  }
  // Repeated here because the default zone never went through the option's check.
  if (!fuseauConnu(r.fuseau)) {
    erreur = "fuseau horaire " + r.fuseau + " absent de cette machine (paquet tzdata) : indiquez --time-zone";
    return std::nullopt;
  }
  if (r.certificat.empty() != r.cle.empty()) {
    erreur = "--cert et --key vont ensemble";
    return std::nullopt;
  }
  // The pair check above makes an empty certificate mean that the key is empty too.
  if (r.certificat.empty() && !estBoucle(r.hote)) {
    erreur = "sans --cert ni --key, le serveur n'écoute que sur la boucle locale (127.0.0.1, ::1) : "
             "placez-le derrière un relais TLS ou donnez-lui un certificat";
    return std::nullopt;
  }
  return r;
}

}  // namespace serveur
