// SQLite in WAL mode: readers never wait for the writer. Every write of the
// process goes through one connection (Ecrivain), so writers never meet on
// the file lock; the busy time-out is for another process on the same file.
#include <sqlite3.h>

#include <map>

#include "base.hpp"

namespace serveur {

namespace {

// Same tables and columns as the PostgreSQL schema, since Depot sends the same SQL to both
// engines: a change here needs its twin there. The UNIQUE and PRIMARY KEY clauses are also the
// targets of the ON CONFLICT clauses in Depot, which fail without a matching one. AUTOINCREMENT
// keeps the number of a deleted row from being given out again.
const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS comptes(
  client INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL UNIQUE,
  hache TEXT NOT NULL,
  raison_sociale TEXT NOT NULL, contact TEXT NOT NULL, pays TEXT NOT NULL,
  siret TEXT NOT NULL, telephone TEXT NOT NULL,
  cree INTEGER NOT NULL,
  rev INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS jetons(
  hache TEXT PRIMARY KEY,
  client INTEGER NOT NULL REFERENCES comptes(client),
  appareil TEXT NOT NULL, nom TEXT NOT NULL, plateforme TEXT NOT NULL,
  cree INTEGER NOT NULL,
  UNIQUE(client, appareil));
CREATE TABLE IF NOT EXISTS champs(
  client INTEGER NOT NULL REFERENCES comptes(client),
  doc TEXT NOT NULL, champ TEXT NOT NULL, valeur TEXT NOT NULL,
  rev INTEGER NOT NULL,
  PRIMARY KEY(client, doc, champ));
CREATE INDEX IF NOT EXISTS champs_rev ON champs(client, rev);
CREATE TABLE IF NOT EXISTS entreprise(
  client INTEGER PRIMARY KEY REFERENCES comptes(client),
  fiche TEXT NOT NULL, revision INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS idempotence(
  portee TEXT NOT NULL, cle TEXT NOT NULL, empreinte TEXT NOT NULL,
  resultat TEXT NOT NULL, cree INTEGER NOT NULL,
  PRIMARY KEY(portee, cle));
CREATE TABLE IF NOT EXISTS echecs(
  cle TEXT PRIMARY KEY, nombre INTEGER NOT NULL, dernier INTEGER NOT NULL);
-- Numbered documents: one counter per account, type and year, moved in the
-- transaction that stores the piece, so numbers have no gap and no double.
CREATE TABLE IF NOT EXISTS compteurs(
  client INTEGER NOT NULL REFERENCES comptes(client),
  type TEXT NOT NULL, annee INTEGER NOT NULL, dernier INTEGER NOT NULL,
  PRIMARY KEY(client, type, annee));
CREATE TABLE IF NOT EXISTS pieces(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  client INTEGER NOT NULL REFERENCES comptes(client),
  numero TEXT NOT NULL, racine TEXT NOT NULL, indice TEXT NOT NULL, rang INTEGER NOT NULL,
  type TEXT NOT NULL, uid TEXT NOT NULL, contenu TEXT NOT NULL, emp TEXT NOT NULL,
  etat TEXT NOT NULL, etat_le TEXT NOT NULL, le TEXT NOT NULL,
  resume TEXT NOT NULL, donnees TEXT NOT NULL,
  UNIQUE(client, numero),
  UNIQUE(client, uid));
CREATE INDEX IF NOT EXISTS pieces_racine ON pieces(client, racine);
)";

class BaseSqlite : public Base {
 public:
  explicit BaseSqlite(std::string fichier) : fichier_(std::move(fichier)) {}
  std::unique_ptr<Connexion> ouvrir() override;
  void preparerSchema(Connexion& c) override;
  std::string description() const override { return "SQLite " + fichier_; }
  // Makes Depot open one more connection, outside the pool, for its Ecrivain.
  bool ecrivainUnique() const override { return true; }

 private:
  std::string fichier_;
};

class ConnexionSqlite : public Connexion {
 public:
  explicit ConnexionSqlite(const std::string& fichier) {
    // NOMUTEX leaves out SQLite's own locking of the connection, so two threads must not use one
    // at the same time; Reserve keeps to this by lending each to one request.
    if (sqlite3_open_v2(fichier.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // A failed open normally still yields a handle, which holds the message and must be closed.
      // It is null when memory ran out, and closing null does nothing.
      std::string m = db_ ? sqlite3_errmsg(db_) : "sqlite3_open";
      sqlite3_close(db_);
      db_ = nullptr;
      throw ErreurBase("ouverture", false, m);
    }
    // Another process on the same file (a second server by mistake, a backup
    // tool) makes us wait rather than fail at once.
    sqlite3_busy_timeout(db_, 10000);
    executer("PRAGMA journal_mode=WAL");
    // FULL: a commit returns once the log is flushed to the disk, so an
    // acknowledged write survives a power cut as well as a killed process
    // (NORMAL would lose the last commits to a power cut and hand their
    // revisions out again). The writer commits writes in batches, so one
    // flush serves many of them.
    executer("PRAGMA synchronous=FULL");
    executer("PRAGMA foreign_keys=ON");
  }
  ~ConnexionSqlite() override {
    // Statements go first: sqlite3_close refuses to close a connection that still has unfinalized
    // ones.
    for (auto& [_, s] : instructions_) sqlite3_finalize(s);
    sqlite3_close(db_);
  }

  // Runs a cached statement from its start and copies the rows out. Values come back as text,
  // numbers too, so callers read the same Lignes as from PostgreSQL.
  Lignes executer(const std::string& sql, const std::vector<Param>& params) override {
    sqlite3_stmt* s = preparer(sql);
    // The statement may have served before: reset rewinds it, and the bindings of the last call
    // have to be cleared apart, as reset keeps them.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    for (std::size_t i = 0; i < params.size(); ++i) {
      const std::string nom = "$" + std::to_string(i + 1);
      // SQLite treats $1 as a name and numbers parameters by first appearance. In the query of
      // Depot::lire, $2 comes before $1 and so has index 1: binding by position would swap the two
      // values. A name used several times has one index and is bound once.
      const int idx = sqlite3_bind_parameter_index(s, nom.c_str());
      if (idx == 0) continue;
      const Param& p = params[i];
      if (p.entier) {
        sqlite3_bind_int64(s, idx, p.nombre);
      } else {
        // TRANSIENT makes SQLite copy the text, because the cached statement outlives the caller's
        // parameters.
        sqlite3_bind_text(s, idx, p.texte.data(), static_cast<int>(p.texte.size()), SQLITE_TRANSIENT);
      }
    }
    Lignes lignes;
    for (;;) {
      const int rc = sqlite3_step(s);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) {
        // Code and message are taken before the reset, which is a call on the same connection.
        const int code = sqlite3_extended_errcode(db_);
        std::string m = sqlite3_errmsg(db_);
        sqlite3_reset(s);
        // The low byte of an extended code is its primary code: SQLITE_BUSY_SNAPSHOT, 517, gives
        // 5, SQLITE_BUSY, and so counts as passing. Duplicate keys are reported as 23505,
        // PostgreSQL's code, so that callers test one value for both engines.
        const int primaire = code & 0xff;
        throw ErreurBase(code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY
                             ? "23505"
                             : "sqlite " + std::to_string(code),
                         primaire == SQLITE_BUSY || primaire == SQLITE_LOCKED, m);
      }
      const int n = sqlite3_column_count(s);
      Ligne l;
      l.reserve(n);
      for (int c = 0; c < n; ++c) {
        if (sqlite3_column_type(s, c) == SQLITE_NULL) {
          l.emplace_back(std::nullopt);
        } else {
          const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
          // The length is asked for after the text, since sqlite3_column_text may convert the
          // value, as it does for integers.
          l.emplace_back(std::string(t, sqlite3_column_bytes(s, c)));
        }
      }
      lignes.push_back(std::move(l));
    }
    sqlite3_reset(s);
    return lignes;
  }
  // The override above declares no default argument and hides the base's, so calls made through
  // this class need this form.
  Lignes executer(const std::string& sql) { return executer(sql, {}); }

  // A plain BEGIN locks nothing yet; the snapshot is taken by the first read.
  void debutLecture() override { executer("BEGIN"); }
  // Taking the write lock at the start avoids a transaction that reads first and then fails to
  // become a writer because another one committed in between.
  void debutEcriture() override { executer("BEGIN IMMEDIATE"); }
  bool enTransaction() override { return !sqlite3_get_autocommit(db_); }
  void valider() override {
    try {
      executer("COMMIT");
    } catch (...) {
      // A COMMIT that fails, when busy for example, can leave the transaction open. SQLite may
      // also have rolled back by itself, hence the test.
      if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
  void annuler() override {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
  void verrouiller(int, long long) override {}
  // Autocommit is off inside a transaction, so a connection given back with one open is closed
  // instead of lent again.
  bool saine() override { return db_ && sqlite3_get_autocommit(db_); }

  // sqlite3_exec runs the whole script; sqlite3_prepare_v2, behind executer, would compile its
  // first statement and ignore the rest.
  void executerScript(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
      std::string m = err ? err : "schema";
      sqlite3_free(err);
      throw ErreurBase("schema", false, m);
    }
  }

 private:
  // Statements are kept by exact SQL text until the connection closes. Values belong in
  // parameters: SQL with values written into it would add an entry for each new text.
  sqlite3_stmt* preparer(const std::string& sql) {
    auto it = instructions_.find(sql);
    if (it != instructions_.end()) return it->second;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
      throw ErreurBase("sqlite " + std::to_string(sqlite3_extended_errcode(db_)), false, sqlite3_errmsg(db_));
    }
    instructions_.emplace(sql, s);
    return s;
  }

  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*> instructions_;
};

std::unique_ptr<Connexion> BaseSqlite::ouvrir() { return std::make_unique<ConnexionSqlite>(fichier_); }

void BaseSqlite::preparerSchema(Connexion& c) {
  // The connection must come from this class's ouvrir; the cast is not checked.
  auto& s = static_cast<ConnexionSqlite&>(c);
  // Holds the write lock during creation, so a second process starting now waits and then finds
  // the tables made.
  c.debutEcriture();
  try {
    s.executerScript(kSchema);
    c.valider();
  } catch (...) {
    c.annuler();
    throw;
  }
}

}  // namespace

std::unique_ptr<Base> baseSqlite(const std::string& fichier) { return std::make_unique<BaseSqlite>(fichier); }

}  // namespace serveur
