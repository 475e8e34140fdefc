// Numbered documents of an account: numbers "DEV-AAAA-NNNN" per account and
// year, versions "-B", "-C"... of one root, and the states of each version.
//
// Every change of an account's register takes one lock for that account, then
// reads and writes in the same transaction: the number counter moves with the
// insertion of the piece (no gap, no double, across processes and crashes),
// and a repeated uid is seen by the second request once the first committed.
#include <cstdio>

#include "depot.hpp"

namespace serveur {

namespace {

// Lock domain of the pieces register in Connexion::verrouiller.
constexpr int kVerrouRegistre = 4747100;

long long entier(const Valeur& v) { return v ? std::stoll(*v) : 0; }

const char* kColonnes = "numero, racine, indice, type, etat, etat_le, le, resume";

Piece lirePiece(const Ligne& l, bool avecDonnees) {
  Piece p{l[0].value_or(""), l[1].value_or(""), l[2].value_or(""), l[3].value_or(""),
          l[4].value_or(""), l[5].value_or(""), l[6].value_or(""), l[7].value_or("{}"), ""};
  if (avecDonnees) p.donnees = l[8].value_or("null");
  return p;
}

std::optional<Piece> pieceDe(Connexion& c, long long client, const std::string& numero, bool avecDonnees) {
  auto r = c.executer(std::string("SELECT ") + kColonnes + (avecDonnees ? ", donnees" : "") +
                          " FROM pieces WHERE client = $1 AND numero = $2",
                      {client, numero});
  if (r.empty()) return std::nullopt;
  return lirePiece(r[0], avecDonnees);
}

// Version mark of the k-th version of a quote (k >= 1): "" for the first, then
// "B" to "Z", then "ZB" to "ZZ", "ZZB"... so that sorting the marks as text
// keeps the order in which the versions were made.
std::string indiceVersion(long long rang) {
  if (rang <= 1) return "";
  const long long k = rang - 2;
  return std::string(static_cast<std::size_t>(k / 25), 'Z') + static_cast<char>('B' + k % 25);
}

}  // namespace

PieceIssue Depot::creerPiece(long long client, const NouvellePiece& n) {
  return transaction(true, [&](Connexion& c, bool& defaire) {
    PieceIssue res;
    c.verrouiller(kVerrouRegistre, client);
    auto deja = c.executer("SELECT numero, contenu FROM pieces WHERE client = $1 AND uid = $2", {client, n.uid});
    if (!deja.empty()) {
      defaire = true;
      if (deja[0][1].value_or("") != n.contenu) {
        res.issue = Issue::idemAutre;
        return res;
      }
      res.issue = Issue::rejeu;
      res.piece = *pieceDe(c, client, deja[0][0].value_or(""), false);
      return res;
    }

    std::string racine;
    long long rang = 1;
    if (!n.parent.empty()) {
      auto p = c.executer("SELECT racine FROM pieces WHERE client = $1 AND numero = $2 AND type = $3",
                          {client, n.parent, n.type});
      if (p.empty()) {
        defaire = true;
        res.issue = Issue::inconnue;
        return res;
      }
      racine = p[0][0].value_or("");
      auto versions = c.executer("SELECT numero, etat, rang FROM pieces WHERE client = $1 AND racine = $2 ORDER BY rang",
                                 {client, racine});
      for (const auto& v : versions) {
        if (v[1] == "signe") {
          defaire = true;
          res.issue = Issue::signee;
          res.autre = v[0].value_or("");
          return res;
        }
        rang = std::max(rang, entier(v[2]) + 1);
      }
    } else {
      const long long suivant = entier(c.executer(
          "INSERT INTO compteurs(client, type, annee, dernier) VALUES($1, $2, $3, 1) "
          "ON CONFLICT(client, type, annee) DO UPDATE SET dernier = compteurs.dernier + 1 RETURNING dernier",
          {client, n.type, n.annee})[0][0]);
      char num[48];
      std::snprintf(num, sizeof num, "%s-%04lld-%04lld", n.type.c_str(), n.annee, suivant);
      racine = num;
    }
    const std::string indice = indiceVersion(rang);
    Piece p{indice.empty() ? racine : racine + "-" + indice, racine, indice, n.type, "emis", n.le, n.le, n.resume, ""};
    c.executer(
        "INSERT INTO pieces(client, numero, racine, indice, rang, type, uid, contenu, emp, etat, etat_le, le, resume, "
        "donnees) VALUES($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13, $14)",
        {client, p.numero, p.racine, p.indice, rang, p.type, n.uid, n.contenu, n.emp, p.etat, p.etat_le, p.le, p.resume,
         n.donnees});
    res.piece = std::move(p);
    return res;
  });
}

std::vector<Piece> Depot::pieces(long long client) {
  return transaction(false, [&](Connexion& c, bool&) {
    std::vector<Piece> liste;
    auto r = c.executer(std::string("SELECT ") + kColonnes + " FROM pieces WHERE client = $1 ORDER BY id", {client});
    liste.reserve(r.size());
    for (const auto& l : r) liste.push_back(lirePiece(l, false));
    return liste;
  });
}

std::optional<Piece> Depot::piece(long long client, const std::string& numero) {
  return transaction(false, [&](Connexion& c, bool&) { return pieceDe(c, client, numero, true); });
}

PieceIssue Depot::changerEtat(long long client, const std::string& numero, const std::string& etat,
                              const std::string& le) {
  return transaction(true, [&](Connexion& c, bool& defaire) {
    PieceIssue res;
    c.verrouiller(kVerrouRegistre, client);
    auto lu = c.executer("SELECT racine, etat, etat_le, rang FROM pieces WHERE client = $1 AND numero = $2",
                         {client, numero});
    if (lu.empty()) {
      defaire = true;
      res.issue = Issue::inconnue;
      return res;
    }
    const std::string racine = lu[0][0].value_or("");
    const std::string actuel = lu[0][1].value_or("");
    // The same answer sent again (a retry after a lost reply) changes nothing.
    if (actuel == etat && (etat != "signe" || lu[0][2].value_or("") == le)) {
      defaire = true;
      res.issue = Issue::rejeu;
      res.piece = *pieceDe(c, client, numero, false);
      return res;
    }
    if (etat == "emis") {
      // From "signe" or "refuse": always allowed.
    } else {
      if (actuel != "emis") {
        defaire = true;
        res.issue = Issue::transition;
        return res;
      }
      long long dernier = 0;
      for (const auto& v :
           c.executer("SELECT numero, etat, rang FROM pieces WHERE client = $1 AND racine = $2", {client, racine})) {
        if (v[1] == "signe") {
          defaire = true;
          res.issue = Issue::signee;
          res.autre = v[0].value_or("");
          return res;
        }
        dernier = std::max(dernier, entier(v[2]));
      }
      if (entier(lu[0][3]) != dernier) {
        defaire = true;
        res.issue = Issue::remplacee;
        return res;
      }
    }
    c.executer("UPDATE pieces SET etat = $3, etat_le = $4 WHERE client = $1 AND numero = $2",
               {client, numero, etat, le});
    res.piece = *pieceDe(c, client, numero, false);
    return res;
  });
}

}  // namespace serveur
