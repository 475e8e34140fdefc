// The SQL driver under the account store: one small interface, two engines
// (SQLite embedded, PostgreSQL for several server processes on one database).
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace serveur {

// A statement parameter: a text or a whole number.
struct Param {
  Param(std::string t) : texte(std::move(t)) {}
  Param(const char* t) : texte(t) {}
  Param(long long n) : entier(true), nombre(n) {}
  Param(int n) : entier(true), nombre(n) {}
  bool entier = false;
  long long nombre = 0;
  std::string texte;
};

using Valeur = std::optional<std::string>;  // nullopt: SQL NULL
using Ligne = std::vector<Valeur>;
using Lignes = std::vector<Ligne>;

// A database failure. `passagere` marks those worth answering "try again"
// (connection lost, lock wait over); `etat` is the SQLSTATE or the SQLite code,
// the only part of it that goes to the log (messages may quote stored values).
class ErreurBase : public std::runtime_error {
 public:
  ErreurBase(std::string etatBase, bool estPassagere, const std::string& message)
      : std::runtime_error(message), etat(std::move(etatBase)), passagere(estPassagere) {}
  std::string etat;
  bool passagere;
};

class Connexion {
 public:
  virtual ~Connexion() = default;
  // Statements use $1, $2... for their parameters on both engines.
  virtual Lignes executer(const std::string& sql, const std::vector<Param>& params = {}) = 0;
  // A read transaction sees one snapshot of the database from start to end.
  virtual void debutLecture() = 0;
  // A write transaction: on SQLite it holds the database's write lock at once.
  virtual void debutEcriture() = 0;
  virtual bool enTransaction() = 0;
  virtual void valider() = 0;
  virtual void annuler() = 0;
  // Inside a write transaction: waits until no other transaction of any
  // process holds the same (domaine, cle), and holds it until the end. SQLite's
  // write transaction is exclusive already.
  virtual void verrouiller(int domaine, long long cle) = 0;
  // False when the connection is broken and must not go back to the pool.
  virtual bool saine() = 0;
};

class Base {
 public:
  virtual ~Base() = default;
  virtual std::unique_ptr<Connexion> ouvrir() = 0;
  // Creates the tables when missing; safe when several processes start at once.
  virtual void preparerSchema(Connexion& c) = 0;
  virtual std::string description() const = 0;
  // True when one process owns the store and its writes are best made by one
  // connection (see Ecrivain); false when writers run side by side.
  virtual bool ecrivainUnique() const { return false; }
};

std::unique_ptr<Base> baseSqlite(const std::string& fichier);
std::unique_ptr<Base> basePostgres(const std::string& url);

// Connections lent to one request at a time; at most `maximum` open at once.
// When all are lent, requests wait in arrival order and each connection given
// back goes to the oldest of them: a request that arrives later never takes
// it first, so no request waits behind an unbounded number of others.
class Reserve {
 public:
  Reserve(Base& base, std::size_t maximum) : base_(base), maximum_(maximum) {}

  class Pret {
   public:
    Pret(Reserve& r, std::unique_ptr<Connexion> c) : r_(r), c_(std::move(c)) {}
    Pret(const Pret&) = delete;
    ~Pret() { r_.rendre(std::move(c_)); }
    Connexion* operator->() { return c_.get(); }
    Connexion& operator*() { return *c_; }

   private:
    Reserve& r_;
    std::unique_ptr<Connexion> c_;
  };

  Pret prendre();

 private:
  struct Attente {
    std::condition_variable cv;
    bool servie = false;
    std::unique_ptr<Connexion> c;  // null: a place to open a new connection in
  };
  void rendre(std::unique_ptr<Connexion> c);
  Pret ouvrir();  // the place is already counted in ouvertes_

  Base& base_;
  std::size_t maximum_;
  std::mutex m_;
  std::vector<std::unique_ptr<Connexion>> libres_;
  std::deque<Attente*> attente_;
  std::size_t ouvertes_ = 0;
};

}  // namespace serveur
