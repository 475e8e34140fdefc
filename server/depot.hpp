// Everything the server keeps, in SQL that both engines understand. Every
// query names the account it works for: no statement reaches another's rows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base.hpp"
#include "ecrivain.hpp"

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

enum class Issue { ok, rejeu, conflit, future, idemAutre, emailPris, inconnue, signee, remplacee, transition };

// A numbered document (a quote version). `resume` and `donnees` are JSON text;
// `donnees` is empty when only the list was read.
struct Piece {
  std::string numero, racine, indice, type, etat, etat_le, le, resume, donnees;
};

struct NouvellePiece {
  std::string type, uid, parent;  // parent: empty for a first version
  std::string contenu;            // hash of what the request asks for (type, parent, donnees)
  std::string emp, resume, donnees;
  long long annee = 0;            // the year of the number, in the server's time zone
  std::string le;                 // creation time, ISO
};

struct PieceIssue {
  Issue issue = Issue::ok;
  Piece piece;
  std::string autre;  // Issue::signee: the signed number of the same quote
};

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

  // Numbered documents (depot_pieces.cpp). Issue::rejeu: the uid was seen with
  // the same content (the piece as it stands now); idemAutre: with another.
  PieceIssue creerPiece(long long client, const NouvellePiece& n);
  std::vector<Piece> pieces(long long client);
  std::optional<Piece> piece(long long client, const std::string& numero);
  // etat "signe" | "refuse" | "emis"; `le`: the date recorded with it.
  PieceIssue changerEtat(long long client, const std::string& numero, const std::string& etat, const std::string& le);

 private:
  // Runs f(connexion, defaire) in one transaction; `defaire` set by f rolls it
  // back. On a store with one writer, writes go to it (and may share a
  // database transaction with others, each under its own savepoint).
  template <class F>
  auto transaction(bool ecriture, F&& f) {
    if (ecriture && ecrivain_) {
      std::optional<decltype(f(std::declval<Connexion&>(), std::declval<bool&>()))> r;
      ecrivain_->ecrire([&](Connexion& c) {
        bool defaire = false;
        r.emplace(f(c, defaire));
        return defaire;
      });
      return std::move(*r);
    }
    auto c = reserve_.prendre();
    if (ecriture) {
      c->debutEcriture();
    } else {
      c->debutLecture();
    }
    try {
      bool defaire = false;
      auto r = f(*c, defaire);
      if (defaire) {
        c->annuler();
      } else {
        c->valider();
      }
      return r;
    } catch (...) {
      c->annuler();
      throw;
    }
  }

  std::unique_ptr<Base> base_;
  Reserve reserve_;
  std::unique_ptr<Ecrivain> ecrivain_;
};

}  // namespace serveur
