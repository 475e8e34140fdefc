/*
 * Stores accounts, sessions, failure counts, synced fields, the company record and idempotent
 * answers, in SQL that runs on both engines. Writes are lambdas given to transaction; one sets
 * defaire when its work must be undone although its result is still returned. Most reads are a
 * single statement on a connection borrowed from reserve_. The row in comptes carries the
 * account's revision, and updating it is what puts the writes of one account in order. The answer
 * for an idempotency id is stored in the transaction of its write, so a repeat finds both or
 * neither.
 */
#include "depot.hpp"

#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace serveur {

namespace {

// NULL counts as 0. Other text must start with a number, or stoll throws.
long long entier(const Valeur& v) { return v ? std::stoll(*v) : 0; }

// Writes committed together at most: enough for every client of a busy
// server to be served by the next commit.
constexpr std::size_t kLotMax = 256;

// Takes the account's row lock (PostgreSQL) inside a write transaction, so
// that the writes of one account run one after the other in every process.
// Returns the revision, or nullopt when the account does not exist.
std::optional<long long> verrouillerCompte(Connexion& c, long long client) {
  // Setting rev to itself changes no value but locks the row, which a plain SELECT would not do.
  auto r = c.executer("UPDATE comptes SET rev = rev WHERE client = $1 RETURNING rev", {client});
  if (r.empty()) return std::nullopt;
  return entier(r[0][0]);
}

// A stored answer for an idempotency id, or nothing.
std::optional<std::pair<std::string, std::string>> idemLu(Connexion& c, const Idem& i) {
  // Callers compare the stored empreinte with their own: a difference means the same id came with
  // another request.
  auto r = c.executer("SELECT empreinte, resultat FROM idempotence WHERE portee = $1 AND cle = $2", {i.portee, i.cle});
  if (r.empty()) return std::nullopt;
  return std::make_pair(r[0][0].value_or(""), r[0][1].value_or(""));
}

// Fields stored under one revision, several rows to a statement (a few
// statement shapes only, so that each is prepared once per connection).
void ecrireChamps(Connexion& c, long long client, long long rev, const std::vector<ChampEcrit>& champs) {
  // Largest first and ending with 1, so that any count is used up: 150 fields go as 64, 64, 16, 4
  // and 2, in five statements. Without the 1, an odd last field would stay unwritten.
  static constexpr std::size_t kTailles[] = {64, 16, 4, 2, 1};
  static const auto kTextes = [] {
    std::vector<std::string> t;
    for (const std::size_t n : kTailles) {
      std::string sql = "INSERT INTO champs(client, doc, champ, valeur, rev) VALUES";
      for (std::size_t k = 0; k < n; ++k) {
        // $1 and $2, the account and the revision, are shared by all rows, so each row adds three
        // numbers: row 0 uses $3 to $5, row 1 uses $6 to $8, and the largest form ends at $194.
        // The loop below must push its parameters in this order.
        const std::size_t p = 3 + 3 * k;
        sql += (k ? ", ($1, $" : "($1, $") + std::to_string(p) + ", $" + std::to_string(p + 1) + ", $" +
               std::to_string(p + 2) + ", $2)";
      }
      sql += " ON CONFLICT(client, doc, champ) DO UPDATE SET valeur = excluded.valeur, rev = excluded.rev";
      t.push_back(std::move(sql));
    }
    return t;
  }();
  std::vector<Param> params;
  std::size_t i = 0;
  for (std::size_t forme = 0; forme < std::size(kTailles); ++forme) {
    const std::size_t n = kTailles[forme];
    // The inner loop moves i on by n, and this test keeps i from passing the size, so the unsigned
    // subtraction cannot wrap.
    while (champs.size() - i >= n) {
      params.clear();
      params.reserve(2 + 3 * n);
      params.emplace_back(client);
      params.emplace_back(rev);
      for (std::size_t k = 0; k < n; ++k, ++i) {
        params.emplace_back(champs[i].doc);
        params.emplace_back(champs[i].champ);
        params.emplace_back(champs[i].valeur);
      }
      c.executer(kTextes[forme], params);
    }
  }
}

void idemNote(Connexion& c, const Idem& i, const std::string& resultat, long long maintenant) {
  // No ON CONFLICT here on purpose of the key: a second copy of (portee, cle) makes the insert
  // throw, so two writes cannot both be recorded under one id.
  c.executer("INSERT INTO idempotence(portee, cle, empreinte, resultat, cree) VALUES($1, $2, $3, $4, $5)",
             {i.portee, i.cle, i.empreinte, resultat, maintenant});
}

}  // namespace

Depot::Depot(std::unique_ptr<Base> base, std::size_t connexions) : base_(std::move(base)), reserve_(*base_, connexions) {
  {
    // The block returns the connection to the pool as soon as the tables exist.
    auto c = reserve_.prendre();
    base_->preparerSchema(*c);
  }
  // Opened from base_ directly, so the writer does not use up one of the pool's places.
  if (base_->ecrivainUnique()) ecrivain_ = std::make_unique<Ecrivain>(base_->ouvrir(), kLotMax);
}

Inscription Depot::creerCompte(const NouveauCompte& n, long long maintenant, const std::optional<Idem>& idem) {
  return transaction(true, [&](Connexion& c, bool& defaire) {
    Inscription res;
    // Answers from the stored result, or with idemAutre when the id belongs to another request.
    // Either way this call has nothing to keep.
    auto rejouer = [&](const std::pair<std::string, std::string>& lu) {
      defaire = true;
      if (lu.first != idem->empreinte) {
        res.issue = Issue::idemAutre;
      } else {
        res.issue = Issue::rejeu;
        res.client = nlohmann::json::parse(lu.second).value("client", 0LL);
      }
      return res;
    };
    if (idem) {
      if (auto lu = idemLu(c, *idem)) return rejouer(*lu);
    }
    // A taken e-mail gives no row instead of an error. An error would abort the transaction on
    // PostgreSQL, and the second idemLu below could not run.
    auto r = c.executer(
        "INSERT INTO comptes(email, hache, raison_sociale, contact, pays, siret, telephone, cree, rev) "
        "VALUES($1, $2, $3, $4, $5, $6, $7, $8, 0) ON CONFLICT(email) DO NOTHING RETURNING client",
        {n.email, n.hache, n.raison_sociale, n.contact, n.pays, n.siret, n.telephone, maintenant});
    if (r.empty()) {
      // A concurrent copy of this very request may have created it.
      if (idem) {
        if (auto lu = idemLu(c, *idem)) return rejouer(*lu);
      }
      defaire = true;
      res.issue = Issue::emailPris;
      return res;
    }
    res.client = entier(r[0][0]);
    if (idem) idemNote(c, *idem, nlohmann::json{{"client", res.client}}.dump(), maintenant);
    return res;
  });
}

std::optional<std::pair<long long, std::string>> Depot::identifiants(const std::string& email) {
  auto c = reserve_.prendre();
  auto r = c->executer("SELECT client, hache FROM comptes WHERE email = $1", {email});
  if (r.empty()) return std::nullopt;
  return std::make_pair(entier(r[0][0]), r[0][1].value_or(""));
}

void Depot::ouvrirSession(const std::string& hacheJeton, long long client, const std::string& appareil,
                          const std::string& nom, const std::string& plateforme, long long maintenant) {
  transaction(true, [&](Connexion& c, bool&) {
    // One row per account and device: signing in again on a device replaces its token hash, and
    // the former token no longer finds a session.
    c.executer(
        "INSERT INTO jetons(hache, client, appareil, nom, plateforme, cree) VALUES($1, $2, $3, $4, $5, $6) "
        "ON CONFLICT(client, appareil) DO UPDATE SET hache = excluded.hache, nom = excluded.nom, "
        "plateforme = excluded.plateforme, cree = excluded.cree",
        {hacheJeton, client, appareil, nom, plateforme, maintenant});
    return 0;
  });
}

std::optional<Session> Depot::session(const std::string& hacheJeton) {
  auto c = reserve_.prendre();
  auto r = c->executer("SELECT client, appareil FROM jetons WHERE hache = $1", {hacheJeton});
  if (r.empty()) return std::nullopt;
  return Session{entier(r[0][0]), r[0][1].value_or("")};
}

void Depot::fermerSession(const std::string& hacheJeton) {
  transaction(true, [&](Connexion& c, bool&) {
    c.executer("DELETE FROM jetons WHERE hache = $1", {hacheJeton});
    return 0;
  });
}

std::pair<long long, long long> Depot::echecs(const std::string& cle) {
  auto c = reserve_.prendre();
  auto r = c->executer("SELECT nombre, dernier FROM echecs WHERE cle = $1", {cle});
  if (r.empty()) return {0, 0};
  return {entier(r[0][0]), entier(r[0][1])};
}

void Depot::noterEchec(const std::string& cle, long long maintenant) {
  transaction(true, [&](Connexion& c, bool&) {
    // The database does the counting, so failures noted at the same time all add up. The name
    // echecs.nombre means the stored row, as against excluded, the row being inserted.
    c.executer(
        "INSERT INTO echecs(cle, nombre, dernier) VALUES($1, 1, $2) "
        "ON CONFLICT(cle) DO UPDATE SET nombre = echecs.nombre + 1, dernier = excluded.dernier",
        {cle, maintenant});
    return 0;
  });
}

void Depot::oublierEchecs(const std::string& cle) {
  transaction(true, [&](Connexion& c, bool&) {
    c.executer("DELETE FROM echecs WHERE cle = $1", {cle});
    return 0;
  });
}

Issue Depot::lire(long long client, long long depuis, Lecture& sortie) {
  // One statement sees one snapshot on both engines: the account's revision
  // and the fields written after `depuis` always agree, with no transaction
  // to open and close around them.
  auto c = reserve_.prendre();
  // The LEFT JOIN returns the account's row even without newer fields, so the revision is known in
  // that case too.
  auto lignes = c->executer(
      "SELECT c.rev, f.doc, f.champ, f.valeur, f.rev FROM comptes c "
      "LEFT JOIN champs f ON f.client = c.client AND f.rev > $2 "
      "WHERE c.client = $1 ORDER BY f.rev, f.doc, f.champ",
      {client, depuis});
  // No row means no such account. It then reads as revision 0: depuis 0 gets an empty answer,
  // anything higher gets future.
  sortie.rev = lignes.empty() ? 0 : entier(lignes[0][0]);
  if (depuis > sortie.rev) return Issue::future;
  sortie.champs.reserve(lignes.size());
  for (auto& l : lignes) {
    if (!l[1]) continue;  // the account's row alone: no field after `depuis`
    sortie.champs.push_back({std::move(*l[1]), std::move(*l[2]), std::move(*l[3]), entier(l[4])});
  }
  return Issue::ok;
}

Ecriture Depot::ecrire(long long client, long long base, const std::vector<ChampEcrit>& champs,
                       const std::optional<Idem>& idem, long long maintenant) {
  return transaction(true, [&](Connexion& c, bool& defaire) {
    Ecriture res;
    // Taking the next revision takes the account's row lock too, so that the
    // writes of one account run one after the other in every process; a write
    // refused below rolls it back, and the revision stays free.
    auto pris = c.executer("UPDATE comptes SET rev = rev + 1 WHERE client = $1 RETURNING rev", {client});
    // The UPDATE returns the revision already raised: 8 means that the account stood at 7, the
    // value the checks below compare with.
    const std::optional<long long> actuelle =
        pris.empty() ? std::nullopt : std::optional<long long>(entier(pris[0][0]) - 1);
    res.rev = actuelle.value_or(0);
    const auto sansEcrire = [&](Issue i) {
      defaire = true;
      res.issue = i;
      return res;
    };
    if (idem) {
      // Looked up before the revision checks. A repeat whose first copy raised a field from 7 to 8
      // still says it read 7, and would be refused as a conflict with its own write.
      if (auto lu = idemLu(c, *idem)) {
        if (lu->first != idem->empreinte) return sansEcrire(Issue::idemAutre);
        auto j = nlohmann::json::parse(lu->second);
        res.rev = j.value("rev", 0LL);
        res.revs = j.value("revs", std::map<std::string, long long>{});
        return sansEcrire(Issue::rejeu);
      }
    }
    // An older base is accepted, as conflicts are judged field by field through revLue. Only a
    // base above the account's revision is refused here, as is an account that does not exist.
    if (!actuelle || base > *actuelle) return sansEcrire(Issue::future);
    for (const auto& ch : champs) {
      // A field without revLue overwrites whatever is stored. With revLue 5, a stored revision of
      // 6 is a conflict, while 5 or no row at all lets the write go on. The row lock taken above
      // keeps these answers true until the commit.
      if (!ch.revLue) continue;
      if (*ch.revLue > *actuelle) return sansEcrire(Issue::future);
      auto r = c.executer("SELECT rev FROM champs WHERE client = $1 AND doc = $2 AND champ = $3",
                          {client, ch.doc, ch.champ});
      if (!r.empty() && entier(r[0][0]) > *ch.revLue) return sansEcrire(Issue::conflit);
    }
    // An empty write succeeds but is rolled back, so it uses up no revision; res.rev stays the
    // current one and no idempotent answer is stored.
    if (champs.empty()) return sansEcrire(Issue::ok);
    // One new revision for the whole write: its fields appear together or not at all.
    const long long rev = *actuelle + 1;
    ecrireChamps(c, client, rev, champs);
    for (const auto& ch : champs) res.revs[ch.doc + "." + ch.champ] = rev;
    res.rev = rev;
    // The replay branch above reads these same keys, rev and revs.
    if (idem) idemNote(c, *idem, nlohmann::json{{"rev", rev}, {"revs", res.revs}}.dump(), maintenant);
    return res;
  });
}

long long Depot::effacer(long long client) {
  return transaction(true, [&](Connexion& c, bool&) {
    // Locks out other writes of the account while its fields go. The revision is returned
    // unchanged, not reset, so later writes still get higher numbers; an unknown account gives 0.
    const auto rev = verrouillerCompte(c, client);
    c.executer("DELETE FROM champs WHERE client = $1", {client});
    return rev.value_or(0);
  });
}

Fiche Depot::lireFiche(long long client) {
  return transaction(false, [&](Connexion& c, bool&) {
    Fiche f;
    auto r = c.executer("SELECT fiche, revision FROM entreprise WHERE client = $1", {client});
    if (!r.empty()) {
      f.fiche = r[0][0].value_or("{}");
      f.revision = entier(r[0][1]);
    }
    return f;
  });
}

Fiche Depot::ecrireFiche(long long client, long long revisionLue, const std::string& fiche) {
  return transaction(true, [&](Connexion& c, bool& defaire) {
    Fiche f;
    // The lock is on the account because a first record has no row in entreprise to lock. Without
    // it, two writers could read the same revision and both pass the test below.
    verrouillerCompte(c, client);
    auto r = c.executer("SELECT fiche, revision FROM entreprise WHERE client = $1", {client});
    if (!r.empty()) {
      f.fiche = r[0][0].value_or("{}");
      f.revision = entier(r[0][1]);
    }
    // A refusal returns the stored record and its revision. With 4 stored, revisionLue 3 is a
    // conflict, 5 is future, and 4 is accepted and saved as 5.
    if (revisionLue != f.revision) {
      defaire = true;
      f.issue = revisionLue > f.revision ? Issue::future : Issue::conflit;
      return f;
    }
    f.revision += 1;
    f.fiche = fiche;
    c.executer(
        "INSERT INTO entreprise(client, fiche, revision) VALUES($1, $2, $3) "
        "ON CONFLICT(client) DO UPDATE SET fiche = excluded.fiche, revision = excluded.revision",
        {client, fiche, f.revision});
    return f;
  });
}

void Depot::purgerIdempotence(long long avant) {
  transaction(true, [&](Connexion& c, bool&) {
    // Rows dated exactly avant are kept. Once its row is gone, a repeated id is handled as a new
    // request.
    c.executer("DELETE FROM idempotence WHERE cree < $1", {avant});
    return 0;
  });
}

}  // namespace serveur
