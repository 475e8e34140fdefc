// Everything the server keeps, in SQL that both engines understand. Every
// query names the account it works for: no statement reaches another's rows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base.hpp"

namespace serveur {

struct NouveauCompte {
  std::string email, hache, raison_sociale, contact, pays, siret, telephone;
};

struct Session {
  long long client = 0;
  std::string appareil;
};

struct ChampEcrit {
  std::string doc, champ, valeur;  // valeur: JSON text
  std::optional<long long> revLue;
};

struct ChampLu {
  std::string doc, champ, valeur;
  long long rev = 0;
};

struct Lecture {
  long long rev = 0;
  std::vector<ChampLu> champs;
};

// An idempotency id: the same id with the same content replays the first
// answer; with another content it is refused.
struct Idem {
  std::string portee, cle, empreinte;
};

enum class Issue { ok, rejeu, conflit, future, idemAutre, emailPris };

struct Ecriture {
  Issue issue = Issue::ok;
  long long rev = 0;
  std::map<std::string, long long> revs;  // "doc.champ" -> revision
};

struct Inscription {
  Issue issue = Issue::ok;
  long long client = 0;
};

struct Fiche {
  Issue issue = Issue::ok;
  std::string fiche = "{}";  // JSON text
  long long revision = 0;
};

class Depot {
 public:
  Depot(std::unique_ptr<Base> base, std::size_t connexions);
  std::string description() const { return base_->description(); }

  Inscription creerCompte(const NouveauCompte& c, long long maintenant, const std::optional<Idem>& idem);
  // client and password hash of an e-mail (already folded), if the account exists
  std::optional<std::pair<long long, std::string>> identifiants(const std::string& email);
  // A new token for the device replaces the one it had: one token per device.
  void ouvrirSession(const std::string& hacheJeton, long long client, const std::string& appareil,
                     const std::string& nom, const std::string& plateforme, long long maintenant);
  std::optional<Session> session(const std::string& hacheJeton);
  void fermerSession(const std::string& hacheJeton);

  // Failed sign-ins under a key: count and time of the last one (seconds).
  std::pair<long long, long long> echecs(const std::string& cle);
  void noterEchec(const std::string& cle, long long maintenant);
  void oublierEchecs(const std::string& cle);

  // Fields written after revision `depuis`, and the account's revision, from
  // one snapshot. Issue::future when `depuis` is beyond the account's revision.
  Issue lire(long long client, long long depuis, Lecture& sortie);
  Ecriture ecrire(long long client, long long base, const std::vector<ChampEcrit>& champs,
                  const std::optional<Idem>& idem, long long maintenant);
  long long effacer(long long client);

  Fiche lireFiche(long long client);
  Fiche ecrireFiche(long long client, long long revisionLue, const std::string& fiche);

  void purgerIdempotence(long long avant);

 private:
  template <class F>
  auto transaction(bool ecriture, F&& f);

  std::unique_ptr<Base> base_;
  Reserve reserve_;
};

}  // namespace serveur
