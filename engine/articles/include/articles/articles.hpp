// The installer's article list and supplier price lists: the built-in code
// set, the three import formats, automatic linking, the template rows, the
// search; roll tariffs priced exactly to the cent, and the backup and restore
// of supplier tariffs. Pure functions over the records; the article list and
// the supplier record are held in a context loaded once (ContexteArticles).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "json.hpp"

namespace qv::articles {

using qv::Json;

// ---- Built-in codes --------------------------------------------------------
enum class Sorte { MainOeuvre, Fourniture, Gamme, Antiderapant, Coloris };

struct CodeInterne {
  std::string code, lib, unite;
  Sorte sorte = Sorte::Fourniture;
  std::string gamme;        // range id (range codes and colour keys)
  std::string coloris;      // colour name (colour keys)
  std::string laize;        // width as the catalogue writes it, "" for the first
  int rangLaize = 0;        // 0 for the range's first width
  std::string reference;    // manufacturer reference of the colour in that width
  std::string codeGenere;   // "MB-..." of a colour key
  std::string type, famille, sousFamille;
};

struct ColorisReconnu {
  std::string nom, plie, synonyme;
};
struct GammeReconnue {
  std::string id, plie, marque1;  // folded name without the anti-slip mark, first word of the folded brand
  bool aqua = false;
  int nLaizes = 1;
  std::vector<ColorisReconnu> coloris;
};

// Every built-in code of the catalogue and the grids, with look-ups.
struct Referentiel {
  std::vector<CodeInterne> codes;  // labour, supplies, ranges, anti-slip, colour keys
  std::unordered_map<std::string, std::size_t> index;
  std::unordered_map<std::string, std::size_t> parCodeGenere;
  std::unordered_map<std::string, std::vector<std::size_t>> parReference;  // folded reference
  std::vector<GammeReconnue> gammes;
  const CodeInterne* trouver(const std::string& code) const;
  // Colour key of `gamme`/`coloris` in the given width rank (0 = first).
  const CodeInterne* coloris(const std::string& gamme, const std::string& coloris, int rang) const;
};

// The one set, built on first use from the compiled-in catalogue and grids.
const Referentiel& referentiel();

// ---- Normalisation ---------------------------------------------------------
std::string normaliserUnite(const std::string& u);
std::string normaliserType(const std::string& t);
std::string plierTexte(const std::string& t);
// Separator among ";", tab, "," and "|" of the lines with at least `n` fields.
char detecterSeparateur(const std::vector<std::string>& lignes, std::size_t n);
// Colour key named by a text, a supplier code and an article code; "" when none.
std::string membraneDe(const std::string& texte, const std::string& codeFournisseur, const std::string& codeArticle);
// Half-up rounding to 4 decimals, as the page rounds.
double arrondi4(double x);

// ---- Article list ----------------------------------------------------------
struct Article {
  std::string code, lib, u;
  double pu = 0;
  std::string t, fam;
};
struct Liste {
  std::string date, fichier, enc;
  std::vector<Article> items;
  std::unordered_map<std::string, std::size_t> index;
  std::vector<std::string> plies;  // folded search text of each article
  void indexer();
  const Article* trouver(const std::string& code) const;
};
Liste lireListe(const Json& stocke);
Json ecrireListe(const Liste& l);

// A supplier record as stored, repaired: {liste: [], art: {}}.
Json reparerFournisseurs(const Json& stocke);
Json reparerFournisseurs(Json&& stocke);

// ---- Import ----------------------------------------------------------------
// The project fields an import reads and writes.
struct Liens {
  Json codes = Json::object(), tarifs = Json::object(), libs = Json::object(), cunits = Json::object();
  std::string cmdF;
};
Liens liensDe(const Json& projet);

struct Segment {
  std::string texte;
  bool donnee = false;  // user data: shown as typed, never translated
};
using Paragraphe = std::vector<Segment>;

struct ResultatImport {
  bool ok = false;            // something changed: store what follows
  std::string format;         // "articles", "fournisseurs", "simple", "" (unreadable)
  std::vector<Paragraphe> rapport;
  int placeStockage = -1;     // where the storage-failure paragraph goes
  bool listeChangee = false;  // the article list was replaced
  Liste liste;
  Json fournisseurs;
  Liens liens;
  int lies = 0, protege = 0, rejets = 0, nouveaux = 0, entrees = 0;
};

struct Fichier {
  std::string nom;
  std::string_view octets;
  std::string date;                 // ISO date and time of the import
  std::vector<std::string> ids;     // identifiers for suppliers an import creates
};
ResultatImport importer(const Fichier& f, const Liste& liste, const Json& fournisseurs, const Liens& liens);

// Every built-in code linked to an article of the list takes its code, price,
// label and unit. Returns the number of codes linked.
int lierAutomatiquement(const Liste& l, Liens& liens);

// Link one built-in code by hand to `code`.
void lierCode(const Liste& l, Liens& liens, const std::string& cle, const std::string& code);
// The hint beside a linked line: {genre: "" | "absent" | "lie", texte}.
Json indiceLien(const Liste& l, const Liens& liens, const std::string& cle, const std::string& uniteLigne);

// Header and rows of the template/export.
std::vector<std::vector<Json>> lignesExport(const Liste& l, const Json& fournisseurs, const Liens& liens, double tva);

// Up to 12 articles matching every word of the query.
std::vector<const Article*> chercher(const Liste& l, const std::string& q, std::size_t max = 12);

// ---- Roll tariffs ----------------------------------------------------------
struct PrixRouleau {
  bool valide = false;
  std::string membrane, eco, total;  // euros with 2 decimals ("515.63"); eco "" when none
};
PrixRouleau prixRouleau(const Json& tarif);
// Price of a membrane order line from a purchase entry.
Json prixLigneMembrane(const Json& entree, double longueur, double surface);

// ---- Backups ---------------------------------------------------------------
inline constexpr std::size_t kTailleSauvegarde = 4194304;
extern const char* const kSauvegardeNonReconnue;
extern const char* const kSauvegardeInvalide;
extern const char* const kSauvegardeTropGrande;
extern const char* const kSauvegardeIllisible;
// The record reduced to its listed members, or the French message of the failure.
std::optional<Json> validerSauvegarde(const Json& v, std::string& message);
// The backup text of a supplier record, or the message.
std::optional<std::string> sauvegarde(const Json& fournisseurs, std::string& message);
// Plan of a restore against the current record, which it never modifies.
struct PlanRestauration {
  std::string erreur;
  Json record;  // the current record with what is added
  int fournisseursAjoutes = 0, tarifsAjoutes = 0, conflits = 0, ambigus = 0;
};
PlanRestauration planRestauration(std::string_view texte, const Json& actuel);

}  // namespace qv::articles
