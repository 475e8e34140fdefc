// PostgreSQL through libpq. Several server processes may share the database:
// everything that must be serialised is serialised by row locks taken inside
// transactions, never by state kept in a process.
#include <libpq-fe.h>

#include <cstring>
#include <string>
#include <unordered_map>

#include "base.hpp"

namespace serveur {

namespace {

// Run as one text inside the transaction of preparerSchema. The advisory lock comes first and
// lasts until that transaction ends, so processes starting together create the tables one after
// the other; IF NOT EXISTS alone can still collide between concurrent sessions. Existing tables
// are left as they are: a column added to this text does not reach a database that already has the
// table.
const char* kSchema = R"(
SELECT pg_advisory_xact_lock(4747001);
CREATE TABLE IF NOT EXISTS comptes(
  client BIGSERIAL PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  hache TEXT NOT NULL,
  raison_sociale TEXT NOT NULL, contact TEXT NOT NULL, pays TEXT NOT NULL,
  siret TEXT NOT NULL, telephone TEXT NOT NULL,
  cree BIGINT NOT NULL,
  rev BIGINT NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS jetons(
  hache TEXT PRIMARY KEY,
  client BIGINT NOT NULL REFERENCES comptes(client),
  appareil TEXT NOT NULL, nom TEXT NOT NULL, plateforme TEXT NOT NULL,
  cree BIGINT NOT NULL,
  UNIQUE(client, appareil));
CREATE TABLE IF NOT EXISTS champs(
  client BIGINT NOT NULL REFERENCES comptes(client),
  doc TEXT NOT NULL, champ TEXT NOT NULL, valeur TEXT NOT NULL,
  rev BIGINT NOT NULL,
  PRIMARY KEY(client, doc, champ));
CREATE INDEX IF NOT EXISTS champs_rev ON champs(client, rev);
CREATE TABLE IF NOT EXISTS entreprise(
  client BIGINT PRIMARY KEY REFERENCES comptes(client),
  fiche TEXT NOT NULL, revision BIGINT NOT NULL);
CREATE TABLE IF NOT EXISTS idempotence(
  portee TEXT NOT NULL, cle TEXT NOT NULL, empreinte TEXT NOT NULL,
  resultat TEXT NOT NULL, cree BIGINT NOT NULL,
  PRIMARY KEY(portee, cle));
CREATE TABLE IF NOT EXISTS echecs(
  cle TEXT PRIMARY KEY, nombre BIGINT NOT NULL, dernier BIGINT NOT NULL);
-- Numbered documents: one counter per account, type and year, moved in the
-- transaction that stores the piece, so numbers have no gap and no double.
CREATE TABLE IF NOT EXISTS compteurs(
  client BIGINT NOT NULL REFERENCES comptes(client),
  type TEXT NOT NULL, annee BIGINT NOT NULL, dernier BIGINT NOT NULL,
  PRIMARY KEY(client, type, annee));
CREATE TABLE IF NOT EXISTS pieces(
  id BIGSERIAL PRIMARY KEY,
  client BIGINT NOT NULL REFERENCES comptes(client),
  numero TEXT NOT NULL, racine TEXT NOT NULL, indice TEXT NOT NULL, rang BIGINT NOT NULL,
  type TEXT NOT NULL, uid TEXT NOT NULL, contenu TEXT NOT NULL, emp TEXT NOT NULL,
  etat TEXT NOT NULL, etat_le TEXT NOT NULL, le TEXT NOT NULL,
  resume TEXT NOT NULL, donnees TEXT NOT NULL,
  UNIQUE(client, numero),
  UNIQUE(client, uid));
CREATE INDEX IF NOT EXISTS pieces_racine ON pieces(client, racine);
)";

// Drops server notices, such as the "already exists, skipping" of each CREATE IF NOT EXISTS, which
// libpq prints to stderr by default.
void silence(void*, const char*) {}

// One libpq session. Names of prepared statements belong to the session and survive a ROLLBACK, so
// preparees_ lives and dies with pg_ and needs no clean-up after a failed transaction.
class ConnexionPg : public Connexion {
 public:
  explicit ConnexionPg(const std::string& url) {
    pg_ = PQconnectdb(url.c_str());
    if (PQstatus(pg_) != CONNECTION_OK) {
      // libpq's message can quote the address and user, never the password;
      // it goes no further than the exception.
      std::string m = PQerrorMessage(pg_);
      // A failed attempt still leaves a PGconn to free, and the destructor does not run when the
      // constructor throws.
      PQfinish(pg_);
      pg_ = nullptr;
      throw ErreurBase("08006", true, m);
    }
    PQsetNoticeProcessor(pg_, silence, nullptr);
  }
  ~ConnexionPg() override { PQfinish(pg_); }

  Lignes executer(const std::string& sql, const std::vector<Param>& params) override {
    // Holds the digits that valeurs points to until the call is over. It gets its full size at
    // once because growing it would move short strings and leave those pointers dangling.
    std::vector<std::string> nombres(params.size());
    std::vector<const char*> valeurs(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
      if (params[i].entier) {
        nombres[i] = std::to_string(params[i].nombre);
        valeurs[i] = nombres[i].c_str();
      } else {
        valeurs[i] = params[i].texte.c_str();
      }
    }
    PGresult* r = nullptr;
    if (params.empty()) {
      // PQexec takes several statements in one text, which the schema needs; a prepared statement
      // holds a single one.
      r = PQexec(pg_, sql.c_str());
    } else {
      // Statements with parameters are prepared once per connection: the
      // server parses and plans each of them once instead of at every call.
      auto it = preparees_.find(sql);
      if (it == preparees_.end()) {
        // Entries are added and not removed, so the size gives a fresh name each time: q1, q2, q3
        // and so on.
        std::string nom = "q" + std::to_string(preparees_.size() + 1);
        // Throws before the name is stored, so a statement the server refused is prepared again at
        // the next call. The null type list lets the server infer each parameter's type from the
        // SQL.
        verifier(PQprepare(pg_, nom.c_str(), sql.c_str(), static_cast<int>(valeurs.size()), nullptr));
        it = preparees_.emplace(sql, std::move(nom)).first;
      }
      r = PQexecPrepared(pg_, it->second.c_str(), static_cast<int>(valeurs.size()), valeurs.data(), nullptr, nullptr, 0);
    }
    // The result is kept, since the rows are still to be read from it. A command that returns no
    // rows passes too and gives an empty Lignes.
    verifier(r, false);
    Lignes lignes;
    const int n = PQntuples(r), k = PQnfields(r);
    lignes.reserve(n);
    for (int i = 0; i < n; ++i) {
      Ligne l;
      l.reserve(k);
      for (int c = 0; c < k; ++c) {
        if (PQgetisnull(r, i, c)) {
          l.emplace_back(std::nullopt);
        } else {
          l.emplace_back(std::string(PQgetvalue(r, i, c), PQgetlength(r, i, c)));
        }
      }
      lignes.push_back(std::move(l));
    }
    PQclear(r);
    return lignes;
  }

  // REPEATABLE READ keeps the first query's snapshot for the whole transaction; under READ
  // COMMITTED each statement would take a new one.
  void debutLecture() override { executer("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", {}); }
  // Runs at the server's default level, normally READ COMMITTED: a statement that waited for a row
  // lock then works on the newly committed row, which the revision updates in Depot count on.
  void debutEcriture() override { executer("BEGIN", {}); }
  void valider() override { executer("COMMIT", {}); }
  void annuler() override {
    // Called from error handlers, so a failed ROLLBACK does not throw over the first error. On a
    // broken connection there is nothing to send: the server rolls back by itself.
    if (PQstatus(pg_) == CONNECTION_OK) PQclear(PQexec(pg_, "ROLLBACK"));
  }
  // A transaction-scoped advisory lock; keys that share a 32-bit remainder
  // merely wait for each other.
  void verrouiller(int domaine, long long cle) override {
    // The remainder lies strictly between -2147483647 and 2147483647, so the cast to int cannot
    // overflow; keys 1 and 2147483648 both give 1. Two-integer locks have a key space apart from
    // the single-number lock of the schema.
    executer("SELECT pg_advisory_xact_lock($1::int, ($2::bigint % 2147483647)::int)", {domaine, cle});
  }
  // Also true in a failed transaction, and on a broken connection, whose state is unknown rather
  // than idle.
  bool enTransaction() override { return PQtransactionStatus(pg_) != PQTRANS_IDLE; }
  bool saine() override { return PQstatus(pg_) == CONNECTION_OK && PQtransactionStatus(pg_) == PQTRANS_IDLE; }

 private:
  // Throws on a failed result (and frees it); frees a good one when `liberer`.
  void verifier(PGresult* r, bool liberer = true) {
    // A null result, which libpq returns when it could not send or allocate, reads as a fatal
    // error here and gets the connection code 08006 below.
    const auto st = PQresultStatus(r);
    if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
      const char* e = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
      // Copied because e points into the result, which is freed before the throw.
      std::string etat = e ? e : "08006";
      std::string m = PQerrorMessage(pg_);
      PQclear(r);
      // Worth another try: class 08 (connection), 40001 (serialization failure), 40P01 (deadlock)
      // and 57P01 (server shutting down). So 08003 is passing by its prefix, while 23505, a
      // duplicate key, is final unless the connection is lost as well.
      const bool passagere = etat.rfind("08", 0) == 0 || etat == "40001" || etat == "40P01" || etat == "57P01" ||
                             PQstatus(pg_) != CONNECTION_OK;
      throw ErreurBase(etat, passagere, m);
    }
    if (liberer) PQclear(r);
  }

  PGconn* pg_ = nullptr;
  std::unordered_map<std::string, std::string> preparees_;  // SQL -> name of its prepared statement
};

class BasePg : public Base {
 public:
  explicit BasePg(std::string url) : url_(std::move(url)) {}
  std::unique_ptr<Connexion> ouvrir() override { return std::make_unique<ConnexionPg>(url_); }
  void preparerSchema(Connexion& c) override {
    // DDL is transactional in PostgreSQL: a failure half way leaves no partial schema, and COMMIT
    // releases the advisory lock.
    c.debutEcriture();
    try {
      c.executer(kSchema, {});
      c.valider();
    } catch (...) {
      c.annuler();
      throw;
    }
  }
  std::string description() const override { return "PostgreSQL"; }

 private:
  std::string url_;
};

}  // namespace

std::unique_ptr<Base> basePostgres(const std::string& url) { return std::make_unique<BasePg>(url); }

}  // namespace serveur
