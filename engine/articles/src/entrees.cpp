// The entries over the article context. The context holds the article list
// and the supplier record as the page last stored them; every entry that
// changes one returns the record to store, and the context takes it only
// when the change succeeded.
#include "articles/entrees.hpp"

#include <algorithm>

#include "articles/articles.hpp"
#include "articles_interne.hpp"
#include "nombres.hpp"
#include "tableur/tableur.hpp"
#include "tableur_api.hpp"

namespace qv::articles {

namespace {

// Answers the page's calls on articles, suppliers and roll tariffs out of one process-wide
// context. Loading fills the context, searches and hints read it, and supplier edits change it in
// place and send the whole record back to be stored. The project's links are not kept here: they
// arrive with a call under "projet" and return in the answer of the calls that change them. The
// supplier record starts repaired, and the entries index its "liste" and "art" without testing for
// them. Nothing locks the context, so calls must come one at a time.
struct Contexte {
  Liste liste;
  Json fournisseurs = reparerFournisseurs(Json());
};

// The one context of the module, behind this function so that the engine's
// shared context can take it over.
Contexte& contexte() {
  static Contexte c;
  return c;
}

// Reads a field as text: a string as it is, a number through nombreJs. A missing field, null, a
// boolean or a non-object argument gives "", so callers cannot tell absent from empty.
std::string champ(const Json& a, const char* k) {
  if (!a.is_object() || !a.contains(k)) return "";
  if (a[k].is_string()) return a[k].get<std::string>();
  if (a[k].is_number()) return nombreJs(a[k].get<double>());
  return "";
}

Json paragraphesJson(const std::vector<Paragraphe>& r) {
  Json a = Json::array();
  for (const auto& p : r) {
    Json q = Json::array();
    for (const auto& s : p) q.push_back(s.donnee ? Json{{"d", s.texte}} : Json{{"t", s.texte}});
    a.push_back(std::move(q));
  }
  return a;
}

Json liensJson(const Liens& l) {
  return Json{{"codes", l.codes}, {"tarifs", l.tarifs}, {"libs", l.libs}, {"cunits", l.cunits}, {"cmdF", l.cmdF}};
}

Json etatListe(const Liste& l) {
  return Json{{"n", l.items.size()}, {"date", l.date}, {"fichier", l.fichier}, {"enc", l.enc}};
}

Json articleJson(const Article& a) {
  return Json{{"code", a.code}, {"lib", a.lib}, {"u", a.u}, {"pu", a.pu}, {"t", a.t}, {"fam", a.fam}};
}

// The records as objects, or as the texts stored ("catalogueTexte",
// "fournisseursTexte"), which the page hands over as it read them.
Json entreeCharger(const Json& a) {
  Contexte& c = contexte();
  // A stored text that is not a string becomes an empty Json rather than an error. The key must be
  // known to exist before the call, which the conditions below ensure.
  auto texte = [&a](const char* k) { return a[k].is_string() ? parseJson(a[k].get_ref<const std::string&>()) : Json(); };
  if (a.is_object() && a.contains("catalogue")) c.liste = lireListe(a["catalogue"]);
  // The text form is read after the object form and wins when both are sent. A half with neither
  // key keeps what the context already held.
  if (a.is_object() && a.contains("catalogueTexte")) c.liste = lireListe(texte("catalogueTexte"));
  if (a.is_object() && a.contains("fournisseurs")) c.fournisseurs = reparerFournisseurs(a["fournisseurs"]);
  if (a.is_object() && a.contains("fournisseursTexte")) c.fournisseurs = reparerFournisseurs(texte("fournisseursTexte"));
  return Json{{"liste", etatListe(c.liste)}, {"fournisseurs", c.fournisseurs["liste"].size()}};
}

Json entreeEtat(const Json&) {
  Contexte& c = contexte();
  return Json{{"liste", etatListe(c.liste)}, {"fournisseurs", c.fournisseurs}};
}

Json entreeVider(const Json& a) {
  // The list is emptied but the suppliers stay. In the links, libs and cunits are cleared while
  // codes, tarifs and cmdF are left alone.
  contexte().liste = Liste{};
  Liens l = liensDe(a.is_object() && a.contains("projet") ? a["projet"] : Json());
  l.libs = Json::object();
  l.cunits = Json::object();
  return liensJson(l);
}

Json entreeChercher(const Json& a) {
  const Liste& l = contexte().liste;
  std::string q = trim(champ(a, "q"));
  // The query is tested before the list, so an empty box answers "vide" even without a list.
  // "sansListe" and "aucun" then separate a missing list from a search without result.
  if (q.empty()) return Json{{"etat", "vide"}, {"articles", Json::array()}};
  if (l.items.empty()) return Json{{"etat", "sansListe"}, {"articles", Json::array()}};
  Json r = Json::array();
  for (const Article* x : chercher(l, q)) r.push_back(articleJson(*x));
  return Json{{"etat", r.empty() ? "aucun" : "ok"}, {"articles", std::move(r)}};
}

Json entreeArticle(const Json& a) {
  const Article* x = contexte().liste.trouver(champ(a, "code"));
  return x ? Json{{"article", articleJson(*x)}} : Json{{"article", nullptr}};
}

Json entreeSuggestions(const Json&) {
  const Liste& l = contexte().liste;
  Json r = Json::array();
  // The answer stops at 6000 articles, and each one is an array read by position: code, lib, pu,
  // u. Changing the order changes the meaning for the reader.
  for (std::size_t i = 0; i < l.items.size() && i < 6000; ++i)
    r.push_back(Json::array({l.items[i].code, l.items[i].lib, l.items[i].pu, l.items[i].u}));
  return Json{{"articles", std::move(r)}};
}

Json entreeLier(const Json& a) {
  Liens l = liensDe(a.is_object() && a.contains("projet") ? a["projet"] : Json());
  lierCode(contexte().liste, l, champ(a, "cle"), champ(a, "code"));
  return liensJson(l);
}

Json entreeIndices(const Json& a) {
  Liens l = liensDe(a.is_object() && a.contains("projet") ? a["projet"] : Json());
  Json r = Json::object();
  if (a.is_object() && a.contains("lignes") && a["lignes"].is_array())
    for (const auto& x : a["lignes"]) r[champ(x, "cle")] = indiceLien(contexte().liste, l, champ(x, "cle"), champ(x, "unite"));
  return Json{{"indices", std::move(r)}};
}

Json lignesJson(const Json& a) {
  const Json projet = a.is_object() && a.contains("projet") ? a["projet"] : Json();
  double tva = projet.is_object() && projet.contains("tva") ? lireNombre(projet["tva"]) : 20;
  // An explicit 0 is a valid rate and must survive, while a negative value or NaN becomes 20: 5.5
  // stays 5.5, 0 stays 0, -3 becomes 20. Writing !(tva > 0) rather than tva <= 0 is what catches
  // NaN.
  if (!(tva > 0) && !(projet.is_object() && projet.contains("tva") && lireNombre(projet["tva"]) == 0)) tva = 20;
  Json rows = Json::array();
  for (auto& r : lignesExport(contexte().liste, contexte().fournisseurs, liensDe(projet), tva)) rows.push_back(Json(r));
  return rows;
}

Json entreeLignes(const Json& a) { return Json{{"lignes", lignesJson(a)}}; }

Json entreeModele(const Json& a) {
  Json rows = lignesJson(a);
  qv::tableur::Table t;
  for (const auto& r : rows) {
    qv::tableur::Ligne l;
    for (const auto& c : r) {
      if (c.is_number()) l.emplace_back(c.get<double>());
      else l.emplace_back(c.is_string() ? c.get<std::string>() : std::string());
    }
    t.push_back(std::move(l));
  }
  // A workbook is binary, so it travels as base64 inside the JSON answer. Any other format, or
  // none, gives CSV.
  if (champ(a, "format") == "xlsx")
    return Json{{"base64", enBase64(qv::tableur::ecrireClasseur(t))}, {"type", qv::tableur::kTypeClasseur}, {"nom", "articles-tovelisk.xlsx"}};
  return Json{{"texte", qv::tableur::ecrireCsv(t, qv::tableur::Dialecte::Articles)}, {"type", qv::tableur::kTypeCsv}, {"nom", "articles-tovelisk.csv"}};
}

Json entreeCodes(const Json&) {
  Json r = Json::array();
  for (const auto& c : referentiel().codes)
    r.push_back(Json{{"code", c.code}, {"lib", c.lib}, {"unite", c.unite}, {"type", c.type}, {"famille", c.famille},
                     {"sousFamille", c.sousFamille}, {"codeGenere", c.codeGenere}, {"reference", c.reference}});
  return Json{{"codes", std::move(r)}};
}

Json entreeMembrane(const Json& a) { return Json{{"cle", membraneDe(champ(a, "texte"), champ(a, "codeFournisseur"), champ(a, "code"))}}; }
Json entreeUnite(const Json& a) { return Json{{"r", normaliserUnite(champ(a, "u"))}, {"type", normaliserType(champ(a, "u"))}}; }

// The article list or the supplier record of the context, as stored.
Json entreeEnregistrement(const Json& a) {
  std::string quoi = champ(a, "quoi");
  if (quoi == "catalogue") return ecrireListe(contexte().liste);
  if (quoi == "fournisseurs") return contexte().fournisseurs;
  return Json{{"erreur", "enregistrement inconnu : " + quoi}};
}

// ---- Suppliers ------------------------------------------------------------
Json recordJson() { return Json{{"fournisseurs", contexte().fournisseurs}}; }

Json entreeFournisseurAjouter(const Json& a) {
  const Json fiche = a.is_object() && a.contains("fiche") ? a["fiche"] : Json();
  std::string nom = trim(champ(fiche, "nom"));
  if (nom.empty()) return Json{{"erreur", "Indiquez au moins le nom du fournisseur."}};
  // The caller chooses the identifier, which has to be unique: changing or removing a supplier
  // acts on each one that carries it.
  Json s{{"id", champ(a, "id")}, {"nom", nom}};
  for (const char* k : {"contact", "adr", "ville", "tel", "mail", "client"}) s[k] = trim(champ(fiche, k));
  contexte().fournisseurs["liste"].push_back(std::move(s));
  return recordJson();
}

Json entreeFournisseurModifier(const Json& a) {
  std::string id = champ(a, "id"), k = champ(a, "champ");
  static const char* const permis[] = {"nom", "contact", "adr", "ville", "tel", "mail", "client"};
  // The list of allowed fields keeps "id" out of reach; changing it would cut the supplier off
  // from its entries under "art", which refer to it by "f".
  if (std::none_of(std::begin(permis), std::end(permis), [&k](const char* p) { return k == p; })) return Json{{"erreur", "champ inconnu"}};
  for (auto& s : contexte().fournisseurs["liste"])
    if (champ(s, "id") == id) s[k] = champ(a, "valeur");
  return recordJson();
}

Json entreeFournisseurSupprimer(const Json& a) {
  std::string id = champ(a, "id");
  Json& f = contexte().fournisseurs;
  Json liste = Json::array();
  for (auto& s : f["liste"])
    if (champ(s, "id") != id) liste.push_back(s);
  f["liste"] = std::move(liste);
  // The supplier's entries go with it, or they would refer to a supplier that no longer exists.
  // The object is rebuilt rather than erased from while iterating, and a key left without entries
  // disappears: removing A from {X: [A, B], Y: [A]} leaves {X: [B]}.
  Json art = Json::object();
  for (auto it = f["art"].begin(); it != f["art"].end(); ++it) {
    Json e = Json::array();
    if (it.value().is_array())
      for (auto& x : it.value())
        if (champ(x, "f") != id) e.push_back(x);
    if (!e.empty()) art[it.key()] = std::move(e);
  }
  f["art"] = std::move(art);
  return recordJson();
}

// ---- Roll tariffs ---------------------------------------------------------
Json prixJson(const PrixRouleau& p) {
  return Json{{"valide", p.valide}, {"membrane", p.membrane}, {"eco", p.eco}, {"total", p.total}};
}

Json entreeRouleauPrix(const Json& a) { return prixJson(prixRouleau(a.is_object() && a.contains("tarif") ? a["tarif"] : Json())); }

Json entreeRouleauLigne(const Json& a) {
  return prixLigneMembrane(a.is_object() && a.contains("entree") ? a["entree"] : Json(),
                           a.is_object() && a.contains("longueur") ? lireNombre(a["longueur"]) : 0,
                           a.is_object() && a.contains("surface") ? lireNombre(a["surface"]) : 0);
}

// The roll-tariff dialog: the membrane list of a supplier and, for one
// membrane, the form's starting values.
Json entreeRouleauMembranes(const Json& a) {
  std::string f = champ(a, "f");
  Json r = Json::array();
  const Json& art = contexte().fournisseurs["art"];
  // Ranges and anti-slip codes are offered whatever the supplier; the second loop adds the colour
  // keys for which this supplier already has an entry.
  for (const auto& c : referentiel().codes)
    if (c.sorte == Sorte::Gamme || c.sorte == Sorte::Antiderapant) r.push_back(Json{{"cle", c.code}, {"lib", c.lib}});
  for (auto it = art.begin(); it != art.end(); ++it) {
    const CodeInterne* c = referentiel().trouver(it.key());
    if (!c || c->sorte != Sorte::Coloris || !it.value().is_array()) continue;
    for (const auto& e : it.value())
      if (champ(e, "f") == f) r.push_back(Json{{"cle", it.key()}, {"lib", champ(e, "lib").empty() ? it.key() : champ(e, "lib")}});
  }
  return Json{{"membranes", std::move(r)}};
}

Json entreeRouleauForme(const Json& a) {
  std::string f = champ(a, "f"), cle = champ(a, "cle");
  const Json& art = contexte().fournisseurs["art"];
  Json forme{{"code", ""}, {"largeur", ""}, {"longueur", ""}, {"prix", ""}, {"unite", "rouleau"}, {"eco", ""}, {"ecoUnite", "rouleau"}};
  if (art.contains(cle) && art[cle].is_array())
    for (const auto& e : art[cle]) {
      if (champ(e, "f") != f) continue;
      forme["code"] = champ(e, "code");
      if (e.contains("tarifRouleau") && e["tarifRouleau"].is_object()) {
        for (const char* k : {"largeur", "longueur", "prix", "unite", "eco", "ecoUnite"}) forme[k] = champ(e["tarifRouleau"], k);
        // A stored roll tariff settles the form, so the search ends. Without one the loop goes on,
        // as a later entry of the same supplier may hold it.
        break;
      }
      std::string u = normaliserUnite(champ(e, "u"));
      forme["unite"] = u == "m²" ? "m2" : "rouleau";
      double pa = e.contains("pa") ? lireNombre(e["pa"]) : 0;
      double cd = e.contains("cd") ? lireNombre(e["cd"]) : 0;
      // pa is proposed when the unit is a roll, m² or blank and cd is at most 1; otherwise "prix"
      // is not filled from this entry. With pa 500, u "rouleau" and cd 10, nothing is proposed.
      if (pa > 0 && (u.empty() || u == "rouleau" || u == "m²") && cd <= 1) forme["prix"] = nombreJs(pa);
    }
  return Json{{"forme", std::move(forme)}};
}

Json entreeRouleauEnregistrer(const Json& a) {
  std::string f = champ(a, "f"), cle = champ(a, "cle");
  const Json t = a.is_object() && a.contains("tarif") ? a["tarif"] : Json();
  // The six fields are copied as text and nothing else is taken over, so what is checked is
  // exactly what will be stored.
  Json tr = Json::object();
  for (const char* k : {"largeur", "longueur", "prix", "unite", "eco", "ecoUnite"}) tr[k] = champ(t, k);
  PrixRouleau p = prixRouleau(tr);
  // The refusal comes before the first access to the context, so a bad tariff leaves it untouched.
  // It also stands before the std::stod below, which throws on text that is no number.
  if (!p.valide || cle.rfind("F_", 0) != 0) return Json{{"erreur", "Vérifiez les dimensions et les montants (4 décimales maximum)."}};
  Json& art = contexte().fournisseurs["art"];
  if (!art.contains(cle) || !art[cle].is_array()) art[cle] = Json::array();
  Json* e = nullptr;
  for (auto& x : art[cle])
    if (champ(x, "f") == f) e = &x;
  if (!e) {
    art[cle].push_back(Json{{"f", f}, {"code", ""}, {"lib", ""}});
    // The pointer is taken after the push, which may move the array's elements; one kept from
    // before could dangle.
    e = &art[cle].back();
  }
  (*e)["code"] = trim(champ(a, "code"));
  (*e)["u"] = "rouleau";
  (*e)["cd"] = "";
  (*e)["pa"] = std::stod(p.membrane);
  (*e)["tarifRouleau"] = std::move(tr);
  return recordJson();
}

// ---- Backups ----------------------------------------------------------------
Json entreeSauvegarde(const Json&) {
  std::string message;
  auto t = sauvegarde(contexte().fournisseurs, message);
  if (!t) return Json{{"erreur", message}};
  return Json{{"texte", *t}};
}

Json entreePlan(const Json& a) {
  std::string texte = champ(a, "texte");
  // This only computes: the record in the answer takes effect once the caller loads it, for
  // example with "articles-charger".
  PlanRestauration p = planRestauration(texte, contexte().fournisseurs);
  if (!p.erreur.empty()) return Json{{"erreur", p.erreur}};
  return Json{{"fournisseursAjoutes", p.fournisseursAjoutes}, {"tarifsAjoutes", p.tarifsAjoutes}, {"conflits", p.conflits},
              {"ambigus", p.ambigus}, {"record", std::move(p.record)}};
}

// The names are what callers use to reach an entry, so renaming one here breaks them.
// importerOctets is absent because its signature also takes bytes.
const Entree kEntrees[] = {
    {"articles-charger", entreeCharger},
    {"articles-etat", entreeEtat},
    {"articles-enregistrement", entreeEnregistrement},
    {"articles-vider", entreeVider},
    {"articles-chercher", entreeChercher},
    {"articles-article", entreeArticle},
    {"articles-suggestions", entreeSuggestions},
    {"articles-lier", entreeLier},
    {"articles-indices", entreeIndices},
    {"articles-lignes", entreeLignes},
    {"articles-modele", entreeModele},
    {"articles-codes", entreeCodes},
    {"articles-membrane", entreeMembrane},
    {"articles-unite", entreeUnite},
    {"fournisseur-ajouter", entreeFournisseurAjouter},
    {"fournisseur-modifier", entreeFournisseurModifier},
    {"fournisseur-supprimer", entreeFournisseurSupprimer},
    {"rouleau-prix", entreeRouleauPrix},
    {"rouleau-ligne", entreeRouleauLigne},
    {"rouleau-membranes", entreeRouleauMembranes},
    {"rouleau-forme", entreeRouleauForme},
    {"rouleau-enregistrer", entreeRouleauEnregistrer},
    {"fournisseurs-sauvegarde", entreeSauvegarde},
    {"fournisseurs-plan", entreePlan},
};

}  // namespace

const Entree* entreesArticles(std::size_t& n) {
  n = sizeof kEntrees / sizeof kEntrees[0];
  return kEntrees;
}

// Assigns a fresh value to the same object, so references obtained from contexte() stay valid. The
// new supplier record is the repaired empty one.
void viderContexte() { contexte() = Contexte{}; }

Json importerOctets(const Json& args, std::string_view octets) {
  Contexte& c = contexte();
  Fichier f;
  f.nom = champ(args, "nom");
  // This is a view, so the caller's bytes must stay alive until importer returns.
  f.octets = octets;
  f.date = champ(args, "date");
  if (args.is_object() && args.contains("ids") && args["ids"].is_array())
    for (const auto& i : args["ids"])
      if (i.is_string()) f.ids.push_back(i.get<std::string>());
  Liens liens = liensDe(args.is_object() && args.contains("projet") ? args["projet"] : Json());
  // importer gets the context's records as const and returns its result apart, so an import that
  // fails leaves the context as it was and answers with its report.
  ResultatImport r = importer(f, c.liste, c.fournisseurs, liens);
  Json out{{"ok", r.ok}, {"format", r.format}, {"rapport", paragraphesJson(r.rapport)}, {"placeStockage", r.placeStockage}};
  if (!r.ok) return out;
  out["liens"] = liensJson(r.liens);
  out["lies"] = r.lies;
  // The records themselves stay in the context: the caller stores what
  // "articles-enregistrement" writes of them, once, as text.
  Json enregistrer = Json::array();
  if (r.listeChangee) {
    c.liste = std::move(r.liste);
    out["liste"] = etatListe(c.liste);
    enregistrer.push_back("catalogue");
  }
  // A Json that was never set is no object, so an object here means that the import produced a
  // supplier record; otherwise the current one is kept.
  if (r.fournisseurs.is_object()) {
    c.fournisseurs = std::move(r.fournisseurs);
    enregistrer.push_back("fournisseurs");
  }
  out["enregistrer"] = std::move(enregistrer);
  return out;
}

}  // namespace qv::articles
